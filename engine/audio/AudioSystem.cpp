#include "engine/audio/AudioSystem.h"

#include <algorithm>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioVoice.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {

AudioSystem::AudioSystem(Scene& scene) : scene_(&scene), device_(AudioDevice::Open(AudioMode::None)) {
  device_->listener().SetMasterVolume(AudioListener::volume());
}

AudioSystem::~AudioSystem() {
  // Sources normally die before their scene's systems; any left over fall silent with the device.
  for (auto& handle : sources_)
    if (AudioSource* source = handle.Get()) source->ReleaseVoice();
}

AudioSystem& AudioSystem::Of(Scene& scene) { return scene.GetOrAddSystem<AudioSystem>(scene); }

AudioSystem& AudioSystem::Open(Scene& scene, AudioMode mode, int maxChannels) {
  AudioSystem& system = Of(scene);
  system.Reopen(mode, maxChannels);
  return system;
}

void AudioSystem::Reopen(AudioMode mode, int maxChannels) {
  // What each source was playing, so it goes on from there on the new device.
  struct Carried {
    Handle<AudioSource> source;
    PlaybackState state;
    float time;
  };
  std::vector<Carried> carried;
  for (auto& handle : sources_) {
    AudioSource* source = handle.Get();
    if (!source || !source->voice_) continue;
    carried.push_back({handle, source->voice_->state(), source->voice_->time()});
    source->ReleaseVoice();
  }
  sources_.clear();

  // The old device closes before the new one opens: only one at a time may hold OpenAL.
  device_.reset();
  device_ = AudioDevice::Open(mode, maxChannels);
  opened_ = true;
  SyncListener();

  for (const Carried& c : carried) {
    AudioSource* source = c.source.Get();
    if (!source) continue;
    AddSource(*source);
    if (c.state == PlaybackState::Stopped) continue;
    source->voice_->Play();
    source->voice_->SetTime(c.time);
    if (c.state == PlaybackState::Paused) source->voice_->Pause();
  }
}

void AudioSystem::AddSource(AudioSource& source) {
  source.AttachVoice(*device_);
  sources_.emplace_back(&source);
}

void AudioSystem::AddListener(AudioListener& listener) {
  RemoveListener(listener);
  listeners_.emplace_back(&listener);
  SyncListener();
}

void AudioSystem::RemoveListener(AudioListener& listener) {
  std::erase_if(listeners_, [&](const Handle<AudioListener>& h) { return h.Get() == &listener || !h; });
}

AudioListener* AudioSystem::activeListener() const {
  for (auto it = listeners_.rbegin(); it != listeners_.rend(); ++it)
    if (AudioListener* listener = it->Get()) return listener;
  return nullptr;
}

std::vector<AudioSource*> AudioSystem::GetSources() const {
  std::vector<AudioSource*> out;
  for (auto& handle : sources_)
    if (AudioSource* source = handle.Get(); source && source->voice_) out.push_back(source);
  return out;
}

// [SECTION] The frame

void AudioSystem::Render() {
  device_->Update(scene_->clock().unscaledDeltaTime());

  // Drop the handles of destroyed sources as we go; the others follow their objects while heard.
  std::erase_if(sources_, [](const Handle<AudioSource>& h) {
    const AudioSource* source = h.Get();
    return !source || !source->voice_;
  });
  // Every source's voice is on this device (AddSource), so one walk over its channels tells which
  // voices have an overlay sounding.
  oneShotOwners_.clear();
  device_->CollectOneShotOwners(oneShotOwners_);
  for (auto& handle : sources_) {
    AudioSource* source = handle.Get();
    const AudioVoice& voice = *source->voice_;
    if (voice.isPlaying() || std::ranges::find(oneShotOwners_, &voice) != oneShotOwners_.end()) source->SyncPosition();
  }
  SyncListener();
}

void AudioSystem::SyncListener() {
  SoundListener& ear = device_->listener();
  if (ear.masterVolume() != AudioListener::volume()) ear.SetMasterVolume(AudioListener::volume());
  AudioListener* listener = activeListener();
  if (!listener) return;
  const Transform& t = listener->transform();
  ear.SetPosition(t.position());
  ear.SetOrientation(t.forward(), t.up());
}

}  // namespace engine
