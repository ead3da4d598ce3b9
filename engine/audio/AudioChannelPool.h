#pragma once
// AudioChannelPool: the fixed set of playback channels every sound of a device plays on.
//
// A channel is one OpenAL source (on a device with OpenAL) or a simulated playhead (without). A
// voice's main sound holds one channel from Play() until it stops; each one-shot overlay holds one
// until it ends. OpenAL Soft mixes at most 256 sources per device, and a game that made one source
// per object would run out, so sources are created lazily up to the pool's capacity, reused when a
// sound ends, and deleted only with the pool: the count of AL sources never exceeds the capacity.
//
// Who gets a channel when all are busy (Acquire):
//   1. a free channel, else one whose sound has finished but was not yet reclaimed;
//   2. else the oldest one-shot overlay of the whole device is cut short;
//   3. else (every channel carries a main sound) the request fails and the sound is dropped.
// A voice never holds more than kMaxOneShotsPerVoice overlays: its next one-shot replaces its oldest.
//
// Without OpenAL the pool keeps the same books: each channel has a playhead advanced by Update(dt)
// at the channel's pitch, so a headless run sees sounds start, loop and end as they would with sound.
//
// Owned by AudioDevice; AudioVoice drives it. Main thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/AudioTypes.h"

namespace engine {

class AudioClip;
class AudioVoice;

class AudioChannelPool {
 public:
  /// One-shot overlays one voice may have sounding at once.
  static constexpr int kMaxOneShotsPerVoice = 8;

  /// `capacity`: channels, [Limit: 1..256]. `useOpenAL`: back channels with AL sources (an AL
  /// context must be current for the pool's whole life).
  AudioChannelPool(int capacity, bool useOpenAL);
  /// Stops every sound (telling the voices whose main sound it was) and deletes the AL sources.
  ~AudioChannelPool();
  AudioChannelPool(const AudioChannelPool&) = delete;
  AudioChannelPool& operator=(const AudioChannelPool&) = delete;

  /// Reserves a channel for `owner` by the rules above (cutting short whatever it took over).
  /// Returns its index, or -1 when none can be had. Call Start or Release on it straight away: a
  /// reserved channel that never started reads as finished and is reclaimed by the next Update.
  int Acquire(AudioVoice* owner, bool oneShot);

  /// Plays `clip` from its start on a reserved channel. `buffer` is the clip's AL buffer (ignored
  /// without OpenAL). `volumeScale` [0..1] multiplies params.volume (one-shots; 1 for a main sound).
  void Start(int channel, std::shared_ptr<const AudioClip> clip, unsigned int buffer, const VoiceParams& params,
             float volumeScale);
  /// Re-applies a voice's parameters to one channel (one-shots never loop whatever params.loop says).
  void Apply(int channel, const VoiceParams& params);
  void Pause(int channel);
  void Resume(int channel);
  /// Stops the sound and frees the channel. When it was a main sound, its voice is told.
  void Release(int channel);

  /// Playing, Paused, or Stopped once the sound has ended (even before the channel is reclaimed).
  PlaybackState State(int channel) const;
  /// Seconds into the clip.
  float Time(int channel) const;
  /// Seeks, [Limit: 0..clip length); ignored on a stopped channel.
  void SetTime(int channel, float seconds);

  /// Advances simulated playheads by `deltaSeconds` of real clock (no effect with OpenAL, whose
  /// mixer keeps its own time) and frees the channels whose sound has ended.
  void Update(float deltaSeconds);

  /// What one voice holds: apply to, pause, resume or stop all of its channels at once.
  void ApplyAllOf(const AudioVoice* owner, const VoiceParams& params);
  void PauseAllOf(const AudioVoice* owner);
  void ResumeAllOf(const AudioVoice* owner);  // only channels that are paused
  void ReleaseAllOf(const AudioVoice* owner);
  void ReleaseOneShotsOf(const AudioVoice* owner);
  /// Overlays of `owner` still sounding (finished ones not yet reclaimed are not counted).
  int OneShotCountOf(const AudioVoice* owner) const;
  /// Appends the owner of every overlay still sounding (an owner once per overlay), for asking of
  /// many voices at once with one walk over the channels.
  void CollectOneShotOwners(std::vector<const AudioVoice*>& owners) const;
  void ReleaseAll();

  /// The channel's AL source (0 without OpenAL), for tests and the debug overlay to read AL state.
  unsigned int SourceOf(int channel) const { return channels_[channel].source; }

  int capacity() const { return static_cast<int>(channels_.size()); }
  int inUse() const;
  int oneShotsInUse() const;
  /// AL sources alive (0 without OpenAL); at most capacity().
  int sourcesCreated() const { return sourcesCreated_; }

 private:
  struct Channel {
    unsigned int source = 0;      // the ALuint; 0 when not created yet or without OpenAL
    bool sourceFailed = false;    // OpenAL refused to create a source for this slot
    AudioVoice* owner = nullptr;  // null while the channel is free
    bool oneShot = false;
    std::shared_ptr<const AudioClip> clip;  // keeps the clip (and its AL buffer) alive while bound
    VoiceParams params;                     // as last applied
    float volumeScale = 1.0f;
    uint64_t startOrder = 0;  // larger = started later; picks the oldest one-shot to cut
    // Simulated playback, used without OpenAL.
    PlaybackState simState = PlaybackState::Stopped;
    float simTime = 0.0f;  // seconds into the clip
  };

  bool Finished(int index) const;  // busy, but its sound has ended
  bool EnsureSource(Channel& channel);
  int Reserve(int index, AudioVoice* owner, bool oneShot);
  void ApplyToSource(const Channel& channel) const;

  std::vector<Channel> channels_;
  bool useOpenAL_;
  int sourcesCreated_ = 0;
  uint64_t nextStartOrder_ = 1;
};

}  // namespace engine
