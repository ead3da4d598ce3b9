/*
 * Turns play calls into channels borrowed from the device's pool. mainChannel_ remembers the main
 * sound's channel, with -1 meaning stopped, while overlays are not tracked here: the pool finds
 * them by their owner. Setters store into params_ and push the whole set to the channels the voice
 * holds, so a silent voice keeps its values for the next start. Once device_ is null, setters
 * still store but playback calls do nothing.
 */
#include "engine/audio/AudioVoice.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"

namespace engine {

AudioVoice::AudioVoice(AudioDevice& device) : device_(&device) { device.RegisterVoice(this); }

AudioVoice::~AudioVoice() {
  // A device that closed first has already cleared this pointer through DetachFromDevice, and its
  // pool must not be touched.
  if (device_ == nullptr) return;
  device_->pool().ReleaseAllOf(this);
  device_->UnregisterVoice(this);
}

void AudioVoice::OnMainChannelReleased(int channel) {
  // Only the main sound's own index clears the field; a notice about another channel must not make
  // the voice read as stopped.
  if (mainChannel_ == channel) mainChannel_ = -1;
}

void AudioVoice::DetachFromDevice() {
  mainChannel_ = -1;
  device_ = nullptr;
}

// [SECTION] Clip and parameters

void AudioVoice::SetClip(std::shared_ptr<const AudioClip> clip) {
  // Setting the same clip again returns early, so it does not cut off the sound in progress.
  if (clip == clip_) return;
  if (device_ != nullptr && mainChannel_ >= 0) device_->pool().Release(mainChannel_);
  clip_ = std::move(clip);
}

void AudioVoice::SetVolume(float volume) {
  if (!std::isfinite(volume)) return;
  params_.volume = std::clamp(volume, 0.0f, 1.0f);
  ApplyParams();
}

void AudioVoice::SetPitch(float pitch) {
  if (!std::isfinite(pitch)) return;
  params_.pitch = std::clamp(pitch, kMinPitch, kMaxPitch);
  ApplyParams();
}

void AudioVoice::SetLoop(bool loop) {
  params_.loop = loop;
  ApplyParams();
}

void AudioVoice::SetSpatialMode(SpatialMode mode) {
  params_.spatial = mode;
  ApplyParams();
}

void AudioVoice::SetMaxDistance(float metres) {
  if (!std::isfinite(metres)) return;
  params_.maxDistance = std::clamp(metres, kMinMaxDistance, kMaxMaxDistance);
  ApplyParams();
}

void AudioVoice::SetPosition(glm::vec3 position) {
  // One bad component rejects the whole vector, keeping the last good position rather than a mix
  // of old and new.
  if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z)) return;
  params_.position = position;
  ApplyParams();
}

void AudioVoice::ApplyParams() {
  if (device_ != nullptr) device_->pool().ApplyAllOf(this, params_);
}

// [SECTION] Playback

void AudioVoice::Play() {
  if (device_ == nullptr || clip_ == nullptr) return;
  AudioChannelPool& pool = device_->pool();
  // A restart reuses the channel already held, so it cannot be dropped for lack of a free one.
  if (mainChannel_ < 0) {
    const int channel = pool.Acquire(this, /*oneShot=*/false);
    if (channel < 0) {
      device_->NoteDroppedSound(*clip_);
      return;
    }
    mainChannel_ = channel;
  }
  const unsigned int buffer = device_->BufferFor(*clip_);
  // Without OpenAL a buffer of 0 is no failure, and the channel still starts to track state and
  // time.
  if (device_->hasOpenAL() && buffer == 0) {  // upload failed (logged): nothing to play
    pool.Release(mainChannel_);
    return;
  }
  pool.Start(mainChannel_, clip_, buffer, params_, 1.0f);
}

void AudioVoice::PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale) {
  if (device_ == nullptr || clip == nullptr) return;
  // Unlike the setters, a non-finite scale does not cancel the call: the overlay plays at full
  // scale.
  if (!std::isfinite(volumeScale)) volumeScale = 1.0f;
  volumeScale = std::clamp(volumeScale, 0.0f, 1.0f);
  AudioChannelPool& pool = device_->pool();
  const int channel = pool.Acquire(this, /*oneShot=*/true);
  if (channel < 0) {
    device_->NoteDroppedSound(*clip);
    return;
  }
  const unsigned int buffer = device_->BufferFor(*clip);
  if (device_->hasOpenAL() && buffer == 0) {
    pool.Release(channel);
    return;
  }
  pool.Start(channel, std::move(clip), buffer, params_, volumeScale);
}

void AudioVoice::Pause() {
  if (device_ != nullptr) device_->pool().PauseAllOf(this);
}

void AudioVoice::UnPause() {
  if (device_ != nullptr) device_->pool().ResumeAllOf(this);
}

void AudioVoice::Stop() {
  if (device_ != nullptr) device_->pool().ReleaseAllOf(this);
}

PlaybackState AudioVoice::state() const {
  // Holding no channel is what stopped means, so no separate state is stored that could disagree
  // with the pool.
  if (device_ == nullptr || mainChannel_ < 0) return PlaybackState::Stopped;
  return device_->pool().State(mainChannel_);
}

float AudioVoice::time() const {
  if (device_ == nullptr || mainChannel_ < 0) return 0.0f;
  return device_->pool().Time(mainChannel_);
}

void AudioVoice::SetTime(float seconds) {
  if (device_ != nullptr && mainChannel_ >= 0) device_->pool().SetTime(mainChannel_, seconds);
}

unsigned int AudioVoice::mainSource() const {
  return (device_ != nullptr && mainChannel_ >= 0) ? device_->pool().SourceOf(mainChannel_) : 0;
}

int AudioVoice::oneShotCount() const { return device_ != nullptr ? device_->pool().OneShotCountOf(this) : 0; }

}  // namespace engine
