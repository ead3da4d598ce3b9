/*
 * Plays named clips on audio sources made on demand and runs one looping music source. Both
 * PlayEffect forms fill a setup and meet in Play, which checks the switches, finds the clip, then
 * picks or creates the channel in _effects that holds the source and the time it is free again.
 * Awake finds the catalogue and Start needs it to build the music source, so the music calls do
 * nothing before that or when the track is missing.
 */
#include "game/services/SoundManager.h"

#include <spdlog/spdlog.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "game/core/VDManager.h"
#include "game/services/SoundResourcesManager.h"
#include "game/services/VDDataManager.h"

namespace Vandrel::GameUtils {

ENGINE_REFLECT(SoundManager) {
  t.Field("catalogue", &SoundManager::catalogue);
  t.Field("music", &SoundManager::music);
  t.Field("musicVolume", &SoundManager::musicVolume);
  t.Operation("PauseMusic", &SoundManager::PauseMusic);
  t.Operation("UnPauseMusic", &SoundManager::UnPauseMusic);
  t.Operation("CheckStartStopMusic", &SoundManager::CheckStartStopMusic);
}

engine::AudioSource* SoundManager::musicSource() const { return _audioSourceMusics.Get(); }

void SoundManager::Awake() {
  BaseManager::Awake();
  // A catalogue already set is kept; otherwise the search starts at the publisher root, or at this
  // object's own topmost parent when there is no root.
  if (!catalogue) {
    engine::GameObject& root = vdManager() ? vdManager()->gameObject() : gameObject().root();
    catalogue = root.GetComponentInChildren<SoundResourcesManager>(true);
  }
}

void SoundManager::Start() {
  // The music channel: one looping source on this object, started when music is allowed.
  if (!catalogue) return;
  auto it = catalogue->musics.find(music);
  if (it == catalogue->musics.end()) return;
  engine::GameObject* channel = engine::GameObject::Create("AudioSourceMusics");
  channel->transform().SetParent(&transform(), false);
  engine::AudioSource* source = channel->AddComponent<engine::AudioSource>();
  source->SetClip(it->second);
  source->SetLoop(true);
  source->SetVolume(musicVolume);
  source->SetSpatialBlend(0);
  _audioSourceMusics = source;
  // With music off the source is still created, only silent, so CheckStartStopMusic can start it
  // later.
  if (MusicAllowed()) source->Play();
}

// Either switch turned off silences effects; a missing root or data manager counts as on.
// MusicAllowed follows the same rule.
bool SoundManager::EffectsAllowed() const {
  VDManager* root = vdManager();
  if (root && !root->vdConfig.SoundEffect) return false;
  if (root && root->dataManager() && !root->dataManager()->GetSoundEffect()) return false;
  return true;
}

bool SoundManager::MusicAllowed() const {
  VDManager* root = vdManager();
  if (root && !root->vdConfig.SoundMusic) return false;
  if (root && root->dataManager() && !root->dataManager()->GetSoundMusic()) return false;
  return true;
}

void SoundManager::PlayEffect(const std::string& song, float volume, float pitch, engine::Transform* spacialParent,
                              float spacialMaxDistance, bool loop, const std::string& key, float delta) {
  SoundEffectSetup setup;
  setup.volume = volume;
  setup.pitch = pitch;
  setup.spacialParent = spacialParent;
  setup.spacialMaxDistance = spacialMaxDistance;
  setup.loop = loop;
  setup.key = key;
  setup.delta = delta;
  Play(song, setup);
}

void SoundManager::PlayEffect(const std::string& song, float volume, const std::string& key, float delta) {
  SoundEffectSetup setup;
  setup.volume = volume;
  setup.key = key;
  setup.delta = delta;
  Play(song, setup);
}

// Entries are never erased and a std::map does not move them, so the returned pointer stays valid
// while further channels are added.
const SoundManager::SoundElement* SoundManager::FindChannel(const std::string& channelKey) const {
  auto it = _effects.find(channelKey);
  return it == _effects.end() ? nullptr : &it->second;
}

void SoundManager::Play(const std::string& song, const SoundEffectSetup& setup) {
  if (onEffectRequested) onEffectRequested(song, setup);
  if (!EffectsAllowed()) return;
  std::shared_ptr<engine::AudioClip> clip;
  if (catalogue) {
    auto it = catalogue->effects.find(song);
    if (it != catalogue->effects.end()) clip = it->second;
  }
  if (!clip) {
    spdlog::error("[SOUNDMANAGER] EFFECT NOT FOUND {}", song);
    return;
  }
  const std::string channelKey = song + setup.key;
  const float now = engine::Time::time();
  auto found = _effects.find(channelKey);
  // With a delta of 0.03, a play at 10.00 sets the time to 10.03: a request at 10.02 is dropped,
  // one at 10.05 plays.
  if (found != _effects.end() && found->second.audioSource && now < found->second.time) return;
  if (found == _effects.end() || !found->second.audioSource) {
    // A channel attached to an emitter dies with it; a new request makes a new one.
    engine::GameObject* object = engine::GameObject::Create("AudioSourceEffects-" + song);
    object->transform().SetParent(&transform(), false);
    SoundElement element;
    element.audioSource = object->AddComponent<engine::AudioSource>();
    // Overwrites the entry whose source has died, so a key never holds more than one channel.
    found = _effects.insert_or_assign(channelKey, element).first;
  }
  SoundElement& channel = found->second;
  engine::AudioSource* source = channel.audioSource.Get();
  channel.time = now + setup.delta;
  source->SetVolume(setup.volume);
  source->SetPitch(setup.pitch);
  if (engine::Transform* parent = setup.spacialParent.Get()) {
    source->transform().SetParent(parent, false);
    source->transform().SetLocalPosition({0, 0, 0});
    source->SetMaxDistance(setup.spacialMaxDistance);
    source->SetSpatialBlend(1);
  }
  if (setup.loop) {
    source->SetClip(clip);
    source->SetLoop(true);
    source->Play();
  } else {
    source->PlayOneShot(clip, 1);
  }
}

void SoundManager::PauseMusic() {
  if (engine::AudioSource* m = _audioSourceMusics.Get()) m->Pause();
}

void SoundManager::UnPauseMusic() {
  engine::AudioSource* m = _audioSourceMusics.Get();
  // The switch is checked again here because it may have been turned off while the music was
  // paused.
  if (m && MusicAllowed()) m->UnPause();
}

void SoundManager::CheckStartStopMusic() {
  engine::AudioSource* m = _audioSourceMusics.Get();
  if (!m) return;
  VDManager* root = vdManager();
  // Without a data manager there is no stored choice, and music counts as on.
  bool on = !(root && root->dataManager()) || root->dataManager()->GetSoundMusic();
  if (on) {
    // A paused track is resumed first; only a source that is still not playing, such as one Start
    // left silent, is started with Play.
    if (!m->isPlaying()) m->UnPause();
    if (!m->isPlaying()) m->Play();
  } else {
    m->Pause();
  }
}

}  // namespace Vandrel::GameUtils
