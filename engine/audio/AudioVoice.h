#pragma once
// AudioVoice: one playback channel of the game — a clip, how it is played (volume, pitch, loop,
// flat or positional), and its own one-shot overlays. The AudioSource component is a thin wrapper:
// it owns one voice, forwards its fields to the setters below, and copies its object's world
// position into SetPosition every frame.
//
//   AudioVoice voice(device);
//   voice.SetClip(music);  voice.SetLoop(true);  voice.Play();   // the main sound
//   voice.PlayOneShot(hitClip, 0.8f);                            // an overlay; music keeps on
//
// Main sound and overlays. Play() (re)starts the clip from its beginning; Pause()/UnPause() hold
// and resume it where it was; Stop() ends it. PlayOneShot() plays a clip once on a channel of its
// own, at the voice's volume times volumeScale and with the voice's pitch and placement, without
// touching the main sound; isPlaying() and time() describe the main sound only. Pause, UnPause and
// Stop act on the overlays too; Play does not. Parameter changes reach the main sound and the
// overlays at once.
//
// Channels come from the device's AudioChannelPool: a voice holds none while silent, so a scene may
// have more voices than the device has channels. When every channel carries a main sound, Play()
// is dropped (the voice stays stopped; AudioDevice counts and logs it) and a one-shot cuts the
// oldest overlay short.
//
// Everything is readable back on any device, including mode None, where playheads advance with
// AudioDevice::Update. A voice whose device was closed keeps its parameters but stays stopped.
// Not copyable or movable: the device keeps a pointer to it. Main thread only.

#include <memory>

#include "engine/audio/AudioTypes.h"

namespace engine {

class AudioClip;
class AudioDevice;

class AudioVoice {
 public:
  /// Pitch limits (factor of playback speed).
  static constexpr float kMinPitch = 0.01f;
  static constexpr float kMaxPitch = 10.0f;
  /// Max distance limits in metres: above the reference distance, so the fade has room.
  static constexpr float kMinMaxDistance = kAudioReferenceDistance + 0.01f;
  static constexpr float kMaxMaxDistance = 10000.0f;

  /// Attaches the voice to `device`. No reference dangles if the device is destroyed first: it
  /// detaches its voices, which then stay silent.
  explicit AudioVoice(AudioDevice& device);
  /// Stops the main sound and the overlays and frees their channels.
  ~AudioVoice();
  AudioVoice(const AudioVoice&) = delete;
  AudioVoice& operator=(const AudioVoice&) = delete;

  // [SECTION] Clip

  /// The clip Play() plays. Changing it stops the main sound (overlays play on). Null clears it.
  void SetClip(std::shared_ptr<const AudioClip> clip);
  const std::shared_ptr<const AudioClip>& clip() const { return clip_; }

  // [SECTION] Parameters — clamped to their limits; non-finite values are ignored

  /// Gain of the main sound and the base of the overlays' gain, 0..1.
  void SetVolume(float volume);
  float volume() const { return params_.volume; }
  /// Playback speed factor, kMinPitch..kMaxPitch (2 = an octave up, twice as fast).
  void SetPitch(float pitch);
  float pitch() const { return params_.pitch; }
  /// Whether the main sound starts over when it reaches its end. Overlays never loop.
  void SetLoop(bool loop);
  bool loop() const { return params_.loop; }
  /// Flat (2D, at the listener, never faded) or Positional (3D, at position(), faded by distance).
  /// Positional needs a mono clip: OpenAL plays stereo clips flat whatever this says.
  void SetSpatialMode(SpatialMode mode);
  SpatialMode spatialMode() const { return params_.spatial; }
  /// Metres at which a positional voice becomes silent, kMinMaxDistance..kMaxMaxDistance. Up to
  /// kAudioReferenceDistance (1 m) it plays at full volume; between the two the gain falls linearly.
  void SetMaxDistance(float metres);
  float maxDistance() const { return params_.maxDistance; }
  /// World position in metres; used while positional.
  void SetPosition(glm::vec3 position);
  glm::vec3 position() const { return params_.position; }
  /// All of the above at once, as applied to the channels.
  const VoiceParams& params() const { return params_; }

  // [SECTION] Playback

  /// Starts the clip from its beginning (restarting it if it was playing or paused). Nothing
  /// happens without a clip.
  void Play();
  /// Plays `clip` once over whatever the voice is playing. `volumeScale` 0..1 multiplies volume().
  /// A null clip is ignored. At most AudioChannelPool::kMaxOneShotsPerVoice overlays sound at once;
  /// the next replaces the oldest.
  void PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1.0f);
  /// Holds the main sound and the overlays where they are.
  void Pause();
  /// Resumes what Pause held. Does nothing to a stopped main sound.
  void UnPause();
  /// Ends the main sound and the overlays.
  void Stop();

  /// Playing, Paused or Stopped (the main sound; it reads Stopped as soon as a non-looping clip
  /// has played to its end).
  PlaybackState state() const;
  bool isPlaying() const { return state() == PlaybackState::Playing; }
  /// Seconds into the main sound's clip; 0 when stopped.
  float time() const;
  /// Seeks the main sound, 0..clip length; ignored while stopped.
  void SetTime(float seconds);
  /// Overlays still sounding.
  int oneShotCount() const;
  /// The AL source the main sound plays on; 0 while stopped or without OpenAL. For tests and the
  /// debug overlay, which read AL's state back; never change the source through it.
  unsigned int mainSource() const;
  /// False once the device this voice was made with has closed.
  bool hasDevice() const { return device_ != nullptr; }

 private:
  friend class AudioChannelPool;
  friend class AudioDevice;
  void OnMainChannelReleased(int channel);
  void DetachFromDevice();
  void ApplyParams();

  AudioDevice* device_;
  std::shared_ptr<const AudioClip> clip_;
  VoiceParams params_;
  int mainChannel_ = -1;  // index in the device's pool while the main sound holds a channel
};

}  // namespace engine
