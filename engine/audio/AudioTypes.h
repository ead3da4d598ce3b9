#pragma once
// Small value types shared by the audio classes (AudioDevice, AudioChannelPool, AudioVoice).
//
// Conventions of the sound world, stated once: positions are in metres in the engine's world frame
// (right-handed, Y up); the listener faces its forward vector; times are seconds of clip (a clip
// played at pitch 2 advances two seconds of clip per second of real clock).
//
// RegisterAudioTypes (AudioTypes.cpp) makes the audio components known to the content loader.

#include <glm/vec3.hpp>

namespace engine {

/// Positional sound: distance in metres up to which a voice plays at full volume. Beyond it the gain
/// falls linearly, reaching 0 at the voice's max distance (OpenAL's AL_LINEAR_DISTANCE_CLAMPED
/// model with this reference distance and roll-off factor 1):
///   gain = 1 - (clamp(d, ref, max) - ref) / (max - ref)
inline constexpr float kAudioReferenceDistance = 1.0f;

/// How AudioDevice::Open reaches the sound hardware.
enum class AudioMode {
  Default,  ///< The system's default output device; falls back to silence when none opens.
  Null,     ///< OpenAL Soft's silent null backend: real AL sources and mixing, no sound card needed.
  None,     ///< No OpenAL at all (headless runs): operations only track state, playheads are simulated.
};

/// Where a voice's sound comes from.
enum class SpatialMode {
  Flat,        ///< 2D: at the listener's position, full volume at any distance (music, UI sounds).
  Positional,  ///< 3D: at the voice's world position, fading linearly to silence at the max distance.
};

/// The state of one playing sound (a voice's main sound or a one-shot overlay).
enum class PlaybackState { Stopped, Playing, Paused };

/// Everything a voice applies to the AL source(s) it plays on. Values are already clamped to the
/// limits documented on AudioVoice.
struct VoiceParams {
  float volume = 1.0f;                      ///< Gain, 0..1.
  float pitch = 1.0f;                       ///< Playback speed factor, 0.01..10.
  bool loop = false;                        ///< Main sound only; one-shots never loop.
  SpatialMode spatial = SpatialMode::Flat;  ///< Flat (2D) or positional (3D).
  float maxDistance = 20.0f;                ///< Metres; positional only; silent beyond it.
  glm::vec3 position{0.0f, 0.0f, 0.0f};     ///< Metres, world frame; positional only.
};

/// Makes the components AudioSource and AudioListener known to the content loader by name, and
/// registers clips as content assets (RegisterAudioAssets). Call once at start-up, after
/// RegisterCoreTypes; calling it again changes nothing.
void RegisterAudioTypes();

}  // namespace engine
