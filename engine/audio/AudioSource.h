#pragma once
// AudioSource: a component that plays clips from its object — the main sound (Play, Pause, UnPause,
// Stop) and one-shot overlays on top of it (PlayOneShot), flat or positional at the object.
//
//   auto* source = object->AddComponent<engine::AudioSource>();
//   source->SetClip(music);  source->SetLoop(true);  source->Play();
//   source->PlayOneShot(hit, 0.8f);                  // the music keeps on
//
// In content:
//   {"type": "AudioSource", "fields": {"clip": {"asset": "Sounds/Effects/Win"}, "volume": 0.8,
//    "loop": false, "playOnAwake": true, "spatialBlend": 1, "maxDistance": 12}}
//
// Voice. The source owns one AudioVoice (AudioVoice.h has the playback rules) on the device of its
// scene's AudioSystem: made when the source is first enabled in a scene, freed when it is
// destroyed. Setters store the value (clamped to the voice's limits) and pass it straight to the
// voice; getters read it back. Sources on detached templates hold no voice: their setters only
// store, and their play calls do nothing.
//
// Lifecycle, as players expect:
//   enable   with playOnAwake and a clip, Play() runs (every time the source is enabled again);
//   disable  (enabled = false, the object deactivated, or destroyed) stops the main sound and the
//            overlays; the voice is kept for the next enable;
//   destroy  frees the voice and its channels;
//   copy     Instantiate copies the fields (clip, volume, ...) but not what is playing: the copy
//            plays nothing until told, unless playOnAwake.
// Playing needs the source to be active and enabled: Play/PlayOneShot on a disabled source log a
// warning and do nothing.
//
// Position. A positional source sounds at its object's world position: Play and PlayOneShot take
// it at once, and AudioSystem copies it every frame while something plays.
// Main thread only.

#include <memory>

#include "engine/audio/AudioTypes.h"
#include "engine/core/Component.h"

namespace engine {

class AudioClip;
class AudioDevice;
class AudioVoice;

class AudioSource final : public Component {
  ENGINE_COMPONENT(AudioSource, Component)

 public:
  /// Reach of a positional source that content does not set [Units: m].
  static constexpr float kDefaultMaxDistance = 500.0f;
  /// spatialBlend above this plays positional (3D); at or below it, flat (2D). OpenAL has no blend
  /// between the two, so the value picks one.
  static constexpr float kPositionalBlend = 0.5f;

  AudioSource();
  ~AudioSource() override;

  // [SECTION] Fields — each setter clamps like AudioVoice, stores, and reaches the voice at once

  /// The clip Play() plays; changing it stops the main sound (overlays play on). Null clears it.
  void SetClip(std::shared_ptr<AudioClip> clip);
  const std::shared_ptr<AudioClip>& clip() const { return clip_; }
  /// Gain of the main sound and base of the overlays' gain [Limit: 0..1].
  void SetVolume(float volume);
  float volume() const { return volume_; }
  /// Playback speed factor [Limit: AudioVoice::kMinPitch..kMaxPitch]; 2 is an octave up.
  void SetPitch(float pitch);
  float pitch() const { return pitch_; }
  /// Whether the main sound starts over at its end (overlays never loop).
  void SetLoop(bool loop);
  bool loop() const { return loop_; }
  /// Whether enabling the source plays its clip (true unless set, so a source placed in content
  /// with a clip sounds by itself).
  void SetPlayOnAwake(bool playOnAwake) { playOnAwake_ = playOnAwake; }
  bool playOnAwake() const { return playOnAwake_; }
  /// 0 flat (2D: music, interface sounds) .. 1 positional (3D at the object, faded by distance)
  /// [Limit: 0..1]; above kPositionalBlend plays positional. Positional needs a mono clip.
  void SetSpatialBlend(float blend);
  float spatialBlend() const { return spatialBlend_; }
  /// The mode spatialBlend picks.
  SpatialMode spatialMode() const;
  /// Distance at which a positional source falls silent; full volume up to
  /// kAudioReferenceDistance, linear fade between [Units: m]
  /// [Limit: AudioVoice::kMinMaxDistance..kMaxMaxDistance].
  void SetMaxDistance(float metres);
  float maxDistance() const { return maxDistance_; }
  /// Silences the source without stopping it; volume() keeps its value.
  void SetMute(bool mute);
  bool mute() const { return mute_; }

  // [SECTION] Playback

  /// Starts the clip from its beginning (restarting it when playing or paused).
  void Play();
  /// Ends the main sound and the overlays.
  void Stop();
  /// Holds the main sound and the overlays where they are.
  void Pause();
  /// Resumes what Pause held; nothing for a stopped source.
  void UnPause();
  /// Plays `clip` once over whatever plays, at volume() * volumeScale [Limit: 0..1].
  void PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1.0f);

  /// The main sound is playing (false while paused, after it ended, or stopped).
  bool isPlaying() const;
  /// Seconds into the main sound's clip; 0 when stopped.
  float time() const;
  /// Seeks the main sound [Limit: 0..clip length]; ignored while stopped.
  void SetTime(float seconds);

  /// The voice, once the source was enabled in a scene (null before, and on templates). For tests
  /// and the inspector: change the source through its own setters.
  const AudioVoice* voice() const { return voice_.get(); }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class AudioSystem;

  /// Makes the voice on the scene's device when there is none yet; false on a detached object.
  bool EnsureVoice();
  /// Creates the voice on `device` and gives it every field (AudioSystem calls this).
  void AttachVoice(AudioDevice& device);
  void ReleaseVoice();
  /// Clamps fields written by the content loader or a clone to the voice's limits.
  void NormaliseFields();
  /// Copies the object's world position into the voice.
  void SyncPosition();
  /// True when the source may play now; otherwise logs why not, naming `operation`.
  bool CanPlay(const char* operation) const;

  std::shared_ptr<AudioClip> clip_;
  float volume_ = 1.0f;
  float pitch_ = 1.0f;
  bool loop_ = false;
  bool playOnAwake_ = true;
  float spatialBlend_ = 0.0f;
  float maxDistance_ = kDefaultMaxDistance;
  bool mute_ = false;

  std::unique_ptr<AudioVoice> voice_;  // runtime state: never copied by Instantiate
};

}  // namespace engine
