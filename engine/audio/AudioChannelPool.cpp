/*
 * Shares a fixed set of channels among voices, each channel backed by an OpenAL source or, without
 * OpenAL, by a simulated state and clock. A voice takes an index from Acquire and passes it to
 * Start; Update later reclaims channels whose sound has ended. A null owner marks a free channel,
 * and Release is where a channel becomes free. A reserved channel that has not started counts as
 * finished, so Start must come before the next Update or Acquire.
 */
#include "engine/audio/AudioChannelPool.h"

#include <AL/al.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioVoice.h"
#include "engine/audio/OpenALErrors.h"

namespace engine {

// Only the slots are made here; AL sources are created when Acquire first needs them.
AudioChannelPool::AudioChannelPool(int capacity, bool useOpenAL)
    : channels_(static_cast<size_t>(std::clamp(capacity, 1, 256))), useOpenAL_(useOpenAL) {}

AudioChannelPool::~AudioChannelPool() {
  // Comes first so that buffers are detached while the sources still exist. It calls back the
  // owners of main sounds, so those voices must still be alive.
  ReleaseAll();
  if (!useOpenAL_) return;
  for (Channel& channel : channels_) {
    if (channel.source != 0) alDeleteSources(1, &channel.source);
    channel.source = 0;
  }
  OpenALErrors::Check("AudioChannelPool::~AudioChannelPool");
  sourcesCreated_ = 0;
}

// [SECTION] Finding a channel

int AudioChannelPool::Acquire(AudioVoice* owner, bool oneShot) {
  // Finds the one-shot with the lowest start order, among one voice's channels or, given null,
  // among all of them.
  auto oldestOneShot = [this](const AudioVoice* of) {
    int oldest = -1;
    for (int i = 0; i < capacity(); ++i) {
      const Channel& c = channels_[i];
      if (c.owner == nullptr || !c.oneShot || (of != nullptr && c.owner != of)) continue;
      if (oldest < 0 || c.startOrder < channels_[oldest].startOrder) oldest = i;
    }
    return oldest;
  };

  // A voice at its limit replaces its own oldest one-shot even while other channels are free, so
  // one voice cannot fill the pool with overlays.
  if (oneShot && OneShotCountOf(owner) >= kMaxOneShotsPerVoice) {
    const int own = oldestOneShot(owner);
    if (own >= 0) return Reserve(own, owner, oneShot);
  }

  // 1. A free channel, preferring one whose AL source already exists.
  for (int i = 0; i < capacity(); ++i) {
    const Channel& c = channels_[i];
    if (c.owner == nullptr && (!useOpenAL_ || c.source != 0)) return Reserve(i, owner, oneShot);
  }
  //    A finished sound not yet reclaimed (Update has not run since it ended).
  for (int i = 0; i < capacity(); ++i) {
    if (Finished(i)) return Reserve(i, owner, oneShot);
  }
  //    A free slot that still needs its AL source.
  for (int i = 0; i < capacity(); ++i) {
    Channel& c = channels_[i];
    // A slot whose source could not be created is passed over from then on. A later call tries the
    // next slot, so each call makes at most one failing request.
    if (c.owner != nullptr || c.sourceFailed) continue;
    if (EnsureSource(c)) return Reserve(i, owner, oneShot);
    break;  // OpenAL is out of sources: no point asking again for the other slots
  }
  // 2. Cut the oldest overlay short.
  const int oldest = oldestOneShot(nullptr);
  // The new sound may be a main one and the victim may belong to another voice, but a main sound
  // that is still active is not taken.
  if (oldest >= 0) return Reserve(oldest, owner, oneShot);
  // 3. Every channel carries a main sound.
  return -1;
}

int AudioChannelPool::Reserve(int index, AudioVoice* owner, bool oneShot) {
  // Ends the previous use first, so an old main owner is told before the new owner is written. On
  // a free channel this does nothing.
  Release(index);
  Channel& c = channels_[index];
  c.owner = owner;
  c.oneShot = oneShot;
  return index;
}

bool AudioChannelPool::EnsureSource(Channel& channel) {
  if (!useOpenAL_ || channel.source != 0) return true;
  if (channel.sourceFailed) return false;
  // Reading the error also clears it, so the check below sees only what alGenSources raised.
  alGetError();  // running out of sources is expected here, not an error worth counting
  ALuint source = 0;
  alGenSources(1, &source);
  if (alGetError() != AL_NO_ERROR || source == 0) {
    channel.sourceFailed = true;
    return false;
  }
  channel.source = source;
  ++sourcesCreated_;
  return true;
}

// [SECTION] One channel

void AudioChannelPool::Start(int index, std::shared_ptr<const AudioClip> clip, unsigned int buffer,
                             const VoiceParams& params, float volumeScale) {
  Channel& c = channels_[index];
  // Keep the previous clip alive until its buffer is detached: its destructor deletes the buffer.
  std::shared_ptr<const AudioClip> previous = std::move(c.clip);
  c.params = params;
  c.volumeScale = volumeScale;
  // Restarting a channel takes a new number, which makes it the youngest again when a one-shot has
  // to be cut.
  c.startOrder = nextStartOrder_++;
  if (useOpenAL_) {
    // OpenAL refuses to change the buffer of a playing or paused source, so the stop has to come
    // first.
    alSourceStop(c.source);
    alSourcei(c.source, AL_BUFFER, static_cast<ALint>(buffer));
    ApplyToSource(c);
    alSourcePlay(c.source);
    OpenALErrors::Check("AudioChannelPool::Start");
  } else {
    c.simState = PlaybackState::Playing;
    c.simTime = 0.0f;
  }
  c.clip = std::move(clip);
}

void AudioChannelPool::Apply(int index, const VoiceParams& params) {
  Channel& c = channels_[index];
  if (c.owner == nullptr) return;
  // Stored in both modes, because the simulated clock in Update reads the pitch and loop flag from
  // here. The volume scale given to Start stays as it was.
  c.params = params;
  if (useOpenAL_) {
    ApplyToSource(c);
    OpenALErrors::Check("AudioChannelPool::Apply");
  }
}

void AudioChannelPool::ApplyToSource(const Channel& c) const {
  const ALuint s = c.source;
  // A volume of 0.8 with a scale of 0.5 plays at a gain of 0.4.
  alSourcef(s, AL_GAIN, c.params.volume * c.volumeScale);
  alSourcef(s, AL_PITCH, c.params.pitch);
  // A one-shot ignores the loop flag; looping, it would never finish and Update could not reclaim
  // its channel.
  alSourcei(s, AL_LOOPING, (!c.oneShot && c.params.loop) ? AL_TRUE : AL_FALSE);
  if (c.params.spatial == SpatialMode::Flat) {
    // At the listener, wherever it is, and never faded by distance.
    alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(s, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcef(s, AL_ROLLOFF_FACTOR, 0.0f);
  } else {
    // Sources are reused and a sound can change its mode, so what the flat branch set has to be
    // undone here.
    alSourcei(s, AL_SOURCE_RELATIVE, AL_FALSE);
    alSource3f(s, AL_POSITION, c.params.position.x, c.params.position.y, c.params.position.z);
    alSourcef(s, AL_REFERENCE_DISTANCE, kAudioReferenceDistance);
    alSourcef(s, AL_MAX_DISTANCE, c.params.maxDistance);
    alSourcef(s, AL_ROLLOFF_FACTOR, 1.0f);
  }
}

void AudioChannelPool::Pause(int index) {
  Channel& c = channels_[index];
  if (c.owner == nullptr || State(index) != PlaybackState::Playing) return;
  if (useOpenAL_) {
    alSourcePause(c.source);
    OpenALErrors::Check("AudioChannelPool::Pause");
  } else {
    c.simState = PlaybackState::Paused;
  }
}

void AudioChannelPool::Resume(int index) {
  Channel& c = channels_[index];
  // Only a paused sound may pass: alSourcePlay on a stopped source would start it again from the
  // beginning.
  if (c.owner == nullptr || State(index) != PlaybackState::Paused) return;
  if (useOpenAL_) {
    alSourcePlay(c.source);
    OpenALErrors::Check("AudioChannelPool::Resume");
  } else {
    c.simState = PlaybackState::Playing;
  }
}

// Returns a channel to the free state, whether its sound ended or is being cut short. Calling it
// on a free channel has no effect, which lets Reserve and ReleaseAll call it without checking.
void AudioChannelPool::Release(int index) {
  Channel& c = channels_[index];
  if (c.owner == nullptr) return;
  if (useOpenAL_ && c.source != 0) {
    alSourceStop(c.source);
    alSourcei(c.source, AL_BUFFER, 0);  // before the clip can go: its destructor deletes the buffer
    OpenALErrors::Check("AudioChannelPool::Release");
  }
  // Copied because the field is cleared before the callback. The voice then finds the channel
  // already free, and releasing the same index again from there does nothing. One-shots end
  // without a callback.
  AudioVoice* owner = c.owner;
  const bool wasMain = !c.oneShot;
  c.owner = nullptr;
  c.oneShot = false;
  c.startOrder = 0;
  c.simState = PlaybackState::Stopped;
  c.simTime = 0.0f;
  c.clip.reset();
  if (wasMain) owner->OnMainChannelReleased(index);
}

PlaybackState AudioChannelPool::State(int index) const {
  const Channel& c = channels_[index];
  if (c.owner == nullptr) return PlaybackState::Stopped;
  if (!useOpenAL_) return c.simState;
  ALint state = AL_STOPPED;
  alGetSourcei(c.source, AL_SOURCE_STATE, &state);
  if (state == AL_PLAYING) return PlaybackState::Playing;
  if (state == AL_PAUSED) return PlaybackState::Paused;
  // Covers a source that has never played as well, so a channel that is reserved but not started
  // reads as stopped.
  return PlaybackState::Stopped;
}

bool AudioChannelPool::Finished(int index) const {
  return channels_[index].owner != nullptr && State(index) == PlaybackState::Stopped;
}

float AudioChannelPool::Time(int index) const {
  const Channel& c = channels_[index];
  if (State(index) == PlaybackState::Stopped) return 0.0f;
  if (!useOpenAL_) return c.simTime;
  ALfloat seconds = 0.0f;
  alGetSourcef(c.source, AL_SEC_OFFSET, &seconds);
  return seconds;
}

void AudioChannelPool::SetTime(int index, float seconds) {
  Channel& c = channels_[index];
  if (State(index) == PlaybackState::Stopped || !std::isfinite(seconds)) return;
  const float length = c.clip->length();
  // Stays just below the length, because a position at the end would count as finished in Update
  // and lies outside what OpenAL accepts. In a clip of 2 seconds, a request for 5 lands just
  // before 2.
  seconds = std::clamp(seconds, 0.0f, std::nextafter(length, 0.0f));
  if (useOpenAL_) {
    alSourcef(c.source, AL_SEC_OFFSET, seconds);
    OpenALErrors::Check("AudioChannelPool::SetTime");
  } else {
    c.simTime = seconds;
  }
}

// [SECTION] Every channel

void AudioChannelPool::Update(float deltaSeconds) {
  // A negative or non-finite step becomes zero: simulated clocks stand still, but ended sounds are
  // still reclaimed below.
  if (!std::isfinite(deltaSeconds) || deltaSeconds < 0.0f) deltaSeconds = 0.0f;
  for (int i = 0; i < capacity(); ++i) {
    Channel& c = channels_[i];
    if (c.owner == nullptr) continue;
    if (!useOpenAL_ && c.simState == PlaybackState::Playing) {
      const float length = c.clip->length();
      // Pitch scales the clock as it scales playback: half a second at pitch 2 advances the clip
      // by one second.
      c.simTime += deltaSeconds * c.params.pitch;
      if (c.simTime >= length) {
        if (!c.oneShot && c.params.loop) {
          // Keeps the overshoot, so the loop does not drift: 4.5 in a clip of 2 seconds becomes
          // 0.5.
          c.simTime = std::fmod(c.simTime, length);
        } else {
          c.simState = PlaybackState::Stopped;
        }
      }
    }
    // With OpenAL this is the only work done per channel. Paused sounds are not finished and keep
    // theirs.
    if (Finished(i)) Release(i);
  }
}

void AudioChannelPool::ApplyAllOf(const AudioVoice* owner, const VoiceParams& params) {
  for (int i = 0; i < capacity(); ++i) {
    // Reaches the voice's one-shots as well as its main sound; each keeps its own volume scale.
    if (channels_[i].owner == owner) Apply(i, params);
  }
}

void AudioChannelPool::PauseAllOf(const AudioVoice* owner) {
  for (int i = 0; i < capacity(); ++i) {
    if (channels_[i].owner == owner) Pause(i);
  }
}

void AudioChannelPool::ResumeAllOf(const AudioVoice* owner) {
  for (int i = 0; i < capacity(); ++i) {
    if (channels_[i].owner == owner) Resume(i);
  }
}

void AudioChannelPool::ReleaseAllOf(const AudioVoice* owner) {
  for (int i = 0; i < capacity(); ++i) {
    // A main sound among them still triggers the owner's callback, so the voice must be alive
    // during this call.
    if (channels_[i].owner == owner) Release(i);
  }
}

void AudioChannelPool::ReleaseOneShotsOf(const AudioVoice* owner) {
  for (int i = 0; i < capacity(); ++i) {
    if (channels_[i].owner == owner && channels_[i].oneShot) Release(i);
  }
}

int AudioChannelPool::OneShotCountOf(const AudioVoice* owner) const {
  int count = 0;
  for (int i = 0; i < capacity(); ++i) {
    // Finished one-shots are left out even before Update reclaims them, so they do not use up the
    // voice's limit in Acquire.
    if (channels_[i].owner == owner && channels_[i].oneShot && !Finished(i)) ++count;
  }
  return count;
}

void AudioChannelPool::CollectOneShotOwners(std::vector<const AudioVoice*>& owners) const {
  for (int i = 0; i < capacity(); ++i) {
    // Appends one entry per active one-shot without clearing the list, so a voice with three
    // overlays appears three times.
    if (channels_[i].owner != nullptr && channels_[i].oneShot && !Finished(i)) owners.push_back(channels_[i].owner);
  }
}

void AudioChannelPool::ReleaseAll() {
  for (int i = 0; i < capacity(); ++i) Release(i);
}

int AudioChannelPool::inUse() const {
  return static_cast<int>(
      std::count_if(channels_.begin(), channels_.end(), [](const Channel& c) { return c.owner != nullptr; }));
}

// Counts reserved channels, including finished ones that Update has not reclaimed, so it can
// exceed the sum of OneShotCountOf over the voices.
int AudioChannelPool::oneShotsInUse() const {
  return static_cast<int>(std::count_if(channels_.begin(), channels_.end(),
                                        [](const Channel& c) { return c.owner != nullptr && c.oneShot; }));
}

}  // namespace engine
