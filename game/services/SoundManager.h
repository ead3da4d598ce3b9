#pragma once
// SoundManager: the publisher library's named sound effects and the music channel.
//
// PlayEffect(song, ...): nothing when the configuration's or the user's effect switch is off; one
// error line "[SOUNDMANAGER] EFFECT NOT FOUND <song>" when the catalogue has no such clip; otherwise
// the request goes to the channel keyed song + key (created on first use as a child object
// "AudioSourceEffects-<song>" carrying an audio source, and kept). A channel drops requests until
// its `time` (game clock) has passed; each play sets time = now + delta. With a spatial parent the
// channel object moves under it at its local origin and becomes fully positional with the given
// maximum distance, and stays there. Looped requests restart the channel's own clip; others play as
// one-shot overlays, so plays on one channel may overlap.
//
// Game callers pass the emitter's instance id as the key and 0.03 s as delta: every emitter gets its
// own channels, and one emitter plays the same effect at most once per 0.03 s.

#include <functional>
#include <map>
#include <string>

#include "engine/core/Handle.h"
#include "engine/core/Transform.h"
#include "game/core/BaseManager.h"

namespace engine {
class AudioSource;
}
class SoundResourcesManager;

namespace Vandrel::GameUtils {

class SoundManager : public BaseManager {
  ENGINE_COMPONENT(SoundManager, BaseManager)

 public:
  struct SoundEffectSetup {
    float delta = 0.03f;
    std::string key;
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    engine::Handle<engine::Transform> spacialParent;
    float spacialMaxDistance = 10;
  };
  struct SoundElement {
    engine::Handle<engine::AudioSource> audioSource;
    float time = 0;
  };

  /// The sound catalogue (found below the publisher root when not set).
  engine::Handle<SoundResourcesManager> catalogue;
  /// The music track started when music is allowed.
  std::string music = "Music";
  /// Music volume [Limit: 0..1].
  float musicVolume = 0.5f;
  /// Sees every effect request as it arrives, by name and setup, before the switches and the
  /// catalogue are consulted: what the game asked to hear, whether or not a clip plays. Unset by
  /// default; tests and the inspector listen here.
  std::function<void(const std::string& song, const SoundEffectSetup& setup)> onEffectRequested;

  void PlayEffect(const std::string& song, float volume, float pitch, engine::Transform* spacialParent,
                  float spacialMaxDistance, bool loop, const std::string& key, float delta);
  /// The flat (non-positional) form, pitch 1.
  void PlayEffect(const std::string& song, float volume, const std::string& key, float delta);
  void PauseMusic();
  void UnPauseMusic();
  void CheckStartStopMusic();

  /// The channel of a key (song + key), or nullptr (tests and the inspector read it).
  const SoundElement* FindChannel(const std::string& channelKey) const;
  size_t channelCount() const { return _effects.size(); }
  engine::AudioSource* musicSource() const;

 protected:
  void Awake() override;
  void Start() override;

 private:
  void Play(const std::string& song, const SoundEffectSetup& setup);
  bool EffectsAllowed() const;
  bool MusicAllowed() const;

  engine::Handle<engine::AudioSource> _audioSourceMusics;
  std::map<std::string, SoundElement> _effects;
};

}  // namespace Vandrel::GameUtils
