// AudioVoice on device-less runs: mode None (no OpenAL, simulated playheads) and mode Null (OpenAL
// Soft's null backend, real sources mixed in real time). Every behaviour test runs on both.

#include <AL/al.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <thread>

#include "engine/audio/AudioChannelPool.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioVoice.h"
#include "engine/audio/OpenALErrors.h"
#include "tests/engine/audio/AudioTestSupport.h"

namespace {

using engine::AudioDevice;
using engine::AudioMode;
using engine::AudioVoice;
using engine::PlaybackState;
using engine::SpatialMode;

// gtest appends this string to the test name, so it must be unique per mode and hold just letters,
// digits or underscores. Whatever is not None reads as "Null", so a third mode added to the suite
// needs a name of its own here.
std::string ModeName(const testing::TestParamInfo<AudioMode>& p) {
  return p.param == AudioMode::None ? "None" : "Null";
}

class AudioVoiceTest : public testing::TestWithParam<AudioMode> {
 protected:
  // The error count belongs to the process, not to this device, so TearDown compares it with a
  // starting value instead of zero. The value is taken after the device opens. Voices local to a
  // test body are destroyed before TearDown, so errors from their cleanup count against the test.
  void SetUp() override {
    OpenDevice(AudioDevice::kDefaultMaxChannels);
    alErrorsBefore_ = engine::OpenALErrors::count();
  }
  void TearDown() override { EXPECT_EQ(engine::OpenALErrors::count(), alErrorsBefore_); }

  void OpenDevice(int maxChannels) {
    // The old device goes first. Assigning straight over it would run Open while the old device
    // was still alive.
    device_.reset();
    device_ = AudioDevice::Open(GetParam(), maxChannels);
    // A failed ASSERT returns from this helper alone. Called from SetUp, it still makes gtest skip
    // the test body.
    ASSERT_EQ(device_->hasOpenAL(), GetParam() == AudioMode::Null) << "the null backend did not open";
  }

  bool Simulated() const { return GetParam() == AudioMode::None; }

  /// Lets `seconds` of real clock pass: simulated at once without OpenAL, slept through with it.
  void Advance(float seconds) {
    // With OpenAL the mixer runs on the real clock and Update cannot push it forward, so the time
    // has to be slept through before Update looks at the result.
    if (!Simulated()) std::this_thread::sleep_for(std::chrono::duration<float>(seconds));
    device_->Update(seconds);
  }

  /// Advances in small steps until `done` holds; false after `limitSeconds`.
  bool AdvanceUntil(const std::function<bool()>& done, float limitSeconds = 3.0f) {
    constexpr float kStep = 0.005f;
    // The default limit is about 600 steps of 5 ms. The condition is tested before each step and
    // once more after the last, so a change on the final step still counts. The limit adds up the
    // requested time, and real sleeps may take longer.
    for (float waited = 0.0f; waited < limitSeconds; waited += kStep) {
      if (done()) return true;
      Advance(kStep);
    }
    return done();
  }

  // Members are destroyed in reverse order, so the clips below release their references while the
  // device still exists. A voice local to a test body is gone before either.
  std::unique_ptr<AudioDevice> device_;
  std::shared_ptr<const engine::AudioClip> long_ = audio_test::ToneClip("Long", 4.0f);
  std::shared_ptr<const engine::AudioClip> blip_ = audio_test::ToneClip("Blip", 0.05f);
  int alErrorsBefore_ = 0;
};

INSTANTIATE_TEST_SUITE_P(Modes, AudioVoiceTest, testing::Values(AudioMode::None, AudioMode::Null), ModeName);

// [SECTION] Parameters

TEST_P(AudioVoiceTest, ParametersReadBackClampedWhilePlaying) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  using Set = void (AudioVoice::*)(float);
  using Get = float (AudioVoice::*)() const;
  // Setter and getter are member pointers, so one loop serves every row. The rows with NaN and
  // infinity expect 1.0, the value a new voice starts with: an ignored input must leave that value
  // alone.
  const struct {
    const char* what;
    Set set;
    Get get;
    float input;
    float expected;
  } cases[] = {
      {"volume", &AudioVoice::SetVolume, &AudioVoice::volume, 0.25f, 0.25f},
      {"volume above 1", &AudioVoice::SetVolume, &AudioVoice::volume, 1.5f, 1.0f},
      {"negative volume", &AudioVoice::SetVolume, &AudioVoice::volume, -0.2f, 0.0f},
      {"NaN volume is ignored", &AudioVoice::SetVolume, &AudioVoice::volume, nan, 1.0f},
      {"pitch", &AudioVoice::SetPitch, &AudioVoice::pitch, 1.5f, 1.5f},
      {"zero pitch", &AudioVoice::SetPitch, &AudioVoice::pitch, 0.0f, AudioVoice::kMinPitch},
      {"huge pitch", &AudioVoice::SetPitch, &AudioVoice::pitch, 50.0f, AudioVoice::kMaxPitch},
      {"infinite pitch is ignored", &AudioVoice::SetPitch, &AudioVoice::pitch, inf, 1.0f},
      {"max distance", &AudioVoice::SetMaxDistance, &AudioVoice::maxDistance, 15.0f, 15.0f},
      {"max distance inside the full-volume radius", &AudioVoice::SetMaxDistance, &AudioVoice::maxDistance, 0.5f,
       AudioVoice::kMinMaxDistance},
      {"huge max distance", &AudioVoice::SetMaxDistance, &AudioVoice::maxDistance, 1e9f, AudioVoice::kMaxMaxDistance},
  };
  for (const auto& c : cases) {
    // A fresh voice per row keeps one row's value out of the next. It is already playing when the
    // setter runs, and isPlaying afterwards shows that even an extreme input, such as pitch 0
    // raised to kMinPitch, does not end the sound.
    AudioVoice voice(*device_);
    voice.SetClip(long_);
    voice.Play();
    voice.PlayOneShot(long_);  // changes reach the overlays' channels too
    (voice.*c.set)(c.input);
    EXPECT_FLOAT_EQ((voice.*c.get)(), c.expected) << c.what;
    EXPECT_TRUE(voice.isPlaying()) << c.what;
  }

  // This voice has no clip and is not played, so its settings must be kept without a sound to
  // apply them to.
  AudioVoice voice(*device_);
  EXPECT_FALSE(voice.loop());
  EXPECT_EQ(voice.spatialMode(), SpatialMode::Flat);
  voice.SetLoop(true);
  voice.SetSpatialMode(SpatialMode::Positional);
  voice.SetPosition({1.0f, 2.0f, -3.0f});
  voice.SetPosition({nan, 0.0f, 0.0f});  // ignored
  EXPECT_TRUE(voice.loop());
  EXPECT_EQ(voice.spatialMode(), SpatialMode::Positional);
  EXPECT_EQ(voice.position(), glm::vec3(1.0f, 2.0f, -3.0f));
  EXPECT_EQ(voice.params().position, voice.position());
}

// [SECTION] Playback state

TEST_P(AudioVoiceTest, PlayPauseUnPauseStop) {
  AudioVoice voice(*device_);
  voice.Play();  // no clip: nothing to play
  EXPECT_EQ(voice.state(), PlaybackState::Stopped);

  voice.SetClip(long_);
  EXPECT_EQ(voice.state(), PlaybackState::Stopped);
  voice.UnPause();  // nothing paused
  EXPECT_EQ(voice.state(), PlaybackState::Stopped);

  voice.Play();
  EXPECT_EQ(voice.state(), PlaybackState::Playing);
  EXPECT_TRUE(voice.isPlaying());
  EXPECT_EQ(device_->stats().channelsInUse, 1);

  voice.Pause();
  EXPECT_EQ(voice.state(), PlaybackState::Paused);
  EXPECT_FALSE(voice.isPlaying());
  // A second Pause must leave the sound paused; it does not toggle.
  voice.Pause();
  EXPECT_EQ(voice.state(), PlaybackState::Paused);
  EXPECT_EQ(device_->stats().channelsInUse, 1) << "a paused sound keeps its channel";

  voice.UnPause();
  EXPECT_EQ(voice.state(), PlaybackState::Playing);

  voice.Stop();
  EXPECT_EQ(voice.state(), PlaybackState::Stopped);
  EXPECT_FLOAT_EQ(voice.time(), 0.0f);
  EXPECT_EQ(device_->stats().channelsInUse, 0) << "a stopped voice holds no channel";

  voice.Play();
  voice.Pause();
  voice.Play();  // Play restarts even a paused sound
  EXPECT_EQ(voice.state(), PlaybackState::Playing);
  EXPECT_EQ(device_->stats().channelsInUse, 1) << "restarting reuses the voice's channel";
}

TEST_P(AudioVoiceTest, TimeAdvancesWhilePlayingAndHoldsWhilePaused) {
  AudioVoice voice(*device_);
  voice.SetClip(long_);
  voice.SetPitch(2.0f);
  voice.Play();
  // At pitch 2, 0.2 s of clip takes about 0.1 s of clock, some 20 steps. Waiting for it proves the
  // sound is moving before the finer checks start.
  ASSERT_TRUE(AdvanceUntil([&] { return voice.time() >= 0.2f; }));
  // The exact rate is checked on simulated playheads alone, where 0.1 s at pitch 2 gives exactly
  // 0.2 s of clip. A sleeping thread cannot time a real source that closely.
  if (Simulated()) {
    device_->Update(0.1f);
    const float before = voice.time();
    device_->Update(0.1f);
    EXPECT_NEAR(voice.time() - before, 0.2f, 1e-4f) << "pitch 2 plays two seconds of clip per second";
  }

  voice.Pause();
  const float held = voice.time();
  Advance(0.1f);
  EXPECT_FLOAT_EQ(voice.time(), held);

  // Seeking while paused moves the held position and does not resume the sound. The check after
  // UnPause is a lower bound because a real source may have moved on by then.
  voice.SetTime(1.5f);
  EXPECT_NEAR(voice.time(), 1.5f, 0.01f);
  voice.UnPause();
  EXPECT_GE(voice.time(), 1.5f - 0.01f) << "UnPause resumes where the sound was";

  voice.Play();
  EXPECT_LT(voice.time(), 0.1f) << "Play starts over";
}

TEST_P(AudioVoiceTest, NonLoopingClipEndsAndFreesItsChannel) {
  AudioVoice voice(*device_);
  voice.SetClip(blip_);
  voice.Play();
  ASSERT_TRUE(voice.isPlaying());
  ASSERT_TRUE(AdvanceUntil([&] { return !voice.isPlaying(); }));
  // A real source can end between the last Update and the isPlaying test that stopped the wait.
  // This extra Update passes no time, but it lets the device take the channel back before the
  // stats are read.
  device_->Update(0.0f);
  EXPECT_EQ(voice.state(), PlaybackState::Stopped);
  EXPECT_FLOAT_EQ(voice.time(), 0.0f);
  EXPECT_EQ(device_->stats().channelsInUse, 0);

  voice.Play();  // and it plays again from a fresh channel
  EXPECT_TRUE(voice.isPlaying());
}

TEST_P(AudioVoiceTest, LoopingClipPlaysOnPastItsEnd) {
  AudioVoice voice(*device_);
  voice.SetClip(blip_);
  voice.SetLoop(true);
  voice.Play();
  // 5.5 lengths of the 0.05 s blip are 0.275 s: five full passes and half of a sixth. The time
  // wraps at each end, so the simulated playhead must stand at 0.025 s.
  Advance(blip_->length() * 5.5f);
  EXPECT_TRUE(voice.isPlaying());
  EXPECT_LT(voice.time(), blip_->length());
  if (Simulated()) {
    EXPECT_NEAR(voice.time(), blip_->length() * 0.5f, 1e-3f);
  }

  voice.SetLoop(false);  // the running sound now ends at its next end
  ASSERT_TRUE(AdvanceUntil([&] { return !voice.isPlaying(); }, 1.0f));
}

// [SECTION] One-shot overlays

TEST_P(AudioVoiceTest, OneShotsOverlayWithoutStoppingTheMainSound) {
  AudioVoice voice(*device_);
  voice.SetClip(long_);
  voice.SetLoop(true);
  voice.Play();
  for (int i = 0; i < 3; ++i) voice.PlayOneShot(blip_, 0.5f);
  EXPECT_TRUE(voice.isPlaying());
  EXPECT_EQ(voice.oneShotCount(), 3);
  // One channel for the main sound and three for the overlays. oneShotsInUse leaves the main sound
  // out.
  EXPECT_EQ(device_->stats().channelsInUse, 4);
  EXPECT_EQ(device_->stats().oneShotsInUse, 3);

  ASSERT_TRUE(AdvanceUntil([&] { return voice.oneShotCount() == 0; }));
  device_->Update(0.0f);
  EXPECT_TRUE(voice.isPlaying()) << "the overlays ending must not end the main sound";
  EXPECT_GT(voice.time(), 0.0f);
  EXPECT_EQ(device_->stats().channelsInUse, 1);

  // The long clip is used here because a blip could end by itself between these calls and spoil
  // the counts.
  voice.PlayOneShot(long_);
  voice.PlayOneShot(long_);
  voice.Pause();
  EXPECT_EQ(voice.state(), PlaybackState::Paused);
  EXPECT_EQ(voice.oneShotCount(), 2) << "paused overlays are held, not ended";
  voice.UnPause();
  EXPECT_TRUE(voice.isPlaying());

  voice.SetClip(blip_);  // a new clip stops the main sound only
  EXPECT_FALSE(voice.isPlaying());
  EXPECT_EQ(voice.oneShotCount(), 2);

  voice.Stop();
  EXPECT_EQ(voice.oneShotCount(), 0);
  EXPECT_EQ(device_->stats().channelsInUse, 0);
}

TEST_P(AudioVoiceTest, EachVoiceKeepsAtMostItsOverlayCap) {
  AudioVoice voice(*device_);
  // These sounds last 4 s, so the calls pile up against the cap. The voice has no main sound,
  // which is why the channels in use equal the overlay count exactly.
  for (int i = 0; i < 20; ++i) voice.PlayOneShot(long_);
  EXPECT_EQ(voice.oneShotCount(), engine::AudioChannelPool::kMaxOneShotsPerVoice);
  EXPECT_EQ(device_->stats().channelsInUse, engine::AudioChannelPool::kMaxOneShotsPerVoice);
  EXPECT_EQ(device_->stats().droppedSounds, 0) << "the newest replaces the oldest; none is dropped";
}

TEST_P(AudioVoiceTest, ManyOneShotsReuseChannelsAndLeakNothing) {
  constexpr int kVoices = 3;
  constexpr int kRounds = 400;
  constexpr int kMostAtOnce = kVoices * engine::AudioChannelPool::kMaxOneShotsPerVoice;
  {
    std::vector<std::unique_ptr<AudioVoice>> voices;
    for (int i = 0; i < kVoices; ++i) voices.push_back(std::make_unique<AudioVoice>(*device_));
    auto tick = audio_test::ToneClip("Tick", 0.01f);
    for (int round = 0; round < kRounds; ++round) {
      for (auto& voice : voices) voice->PlayOneShot(round % 2 == 0 ? blip_ : tick);
      // Update runs once in 20 rounds, so up to 60 one-shots start in between. The bounds below
      // must therefore hold by replacing old overlays, without waiting for Update to collect the
      // ended ones.
      if (round % 20 == 0) Advance(0.01f);
      const AudioDevice::Stats stats = device_->stats();
      ASSERT_LE(stats.channelsInUse, kMostAtOnce) << "round " << round;
      ASSERT_LE(stats.sourcesCreated, kMostAtOnce) << "round " << round;
    }
    // Every overlay ends by itself, and Update hands its channel back.
    ASSERT_TRUE(AdvanceUntil([&] { return device_->stats().oneShotsInUse == 0; }));
    EXPECT_EQ(device_->stats().droppedSounds, 0);
    if (device_->hasOpenAL()) {
      EXPECT_EQ(device_->stats().buffersUploaded, 2) << "one per clip";
    }
  }
  // The voices are gone, and with them the last references to the clips.
  long_.reset();
  blip_.reset();
  const AudioDevice::Stats stats = device_->stats();
  EXPECT_EQ(stats.channelsInUse, 0);
  EXPECT_EQ(stats.voices, 0);
  EXPECT_EQ(stats.buffersUploaded, 0);
  EXPECT_LE(stats.sourcesCreated, kMostAtOnce) << "sources live on in the pool for reuse";
}

// [SECTION] Running out of channels

TEST_P(AudioVoiceTest, WhenEveryChannelCarriesAMainSoundPlaysAreDropped) {
  audio_test::LogCapture log;
  // This replaces the fixture's device with one of four channels. The voices must be made after
  // it, because they bind to the device they are given.
  OpenDevice(4);
  std::vector<std::unique_ptr<AudioVoice>> voices;
  for (int i = 0; i < 5; ++i) {
    voices.push_back(std::make_unique<AudioVoice>(*device_));
    voices.back()->SetClip(long_);
  }
  for (int i = 0; i < 4; ++i) voices[i]->Play();
  voices[4]->Play();
  EXPECT_FALSE(voices[4]->isPlaying());
  // Overlays are turned away too when no channel is free, which makes this the second drop after
  // the fifth voice's Play.
  voices[0]->PlayOneShot(blip_);
  EXPECT_EQ(voices[0]->oneShotCount(), 0);
  EXPECT_EQ(device_->stats().droppedSounds, 2);
  const auto warnings = log.Lines(spdlog::level::warn);
  ASSERT_EQ(warnings.size(), 1u) << "a drop is logged once, then only counted";
  EXPECT_NE(warnings[0].find("all 4 channels are busy"), std::string::npos) << warnings[0];

  // A main sound may cut an overlay short; the overlay's voice plays on.
  voices[3]->Stop();
  voices[0]->PlayOneShot(long_);
  EXPECT_EQ(voices[0]->oneShotCount(), 1);
  voices[3]->Play();
  EXPECT_TRUE(voices[3]->isPlaying());
  EXPECT_EQ(voices[0]->oneShotCount(), 0);
  EXPECT_TRUE(voices[0]->isPlaying());
  EXPECT_LE(device_->stats().sourcesCreated, 4);
}

// [SECTION] Lifetimes

TEST_P(AudioVoiceTest, VoiceOutlivingItsDeviceFallsSilent) {
  AudioVoice voice(*device_);
  auto clip = audio_test::ToneClip("Own", 1.0f);
  voice.SetClip(clip);
  voice.Play();
  voice.PlayOneShot(clip);
  // The device goes while a main sound and an overlay are running. From here on calls that start
  // sounds must do nothing, while plain settings such as the volume are still stored.
  device_.reset();

  EXPECT_FALSE(voice.hasDevice());
  EXPECT_EQ(voice.state(), PlaybackState::Stopped);
  EXPECT_EQ(voice.oneShotCount(), 0);
  voice.Play();
  voice.PlayOneShot(clip);
  EXPECT_FALSE(voice.isPlaying());
  voice.SetVolume(0.5f);
  EXPECT_FLOAT_EQ(voice.volume(), 0.5f);
  voice.SetClip(nullptr);
  clip.reset();  // the clip dies after its device: nothing left to free
}

// [SECTION] What reaches OpenAL (null backend only)

class AudioVoiceOpenAL : public testing::Test {
 protected:
  struct SourceState {
    ALfloat gain, pitch, referenceDistance, maxDistance, rolloff;
    ALint relative, looping;
    ALfloat position[3];
  };
  // The struct starts zeroed, so a query that fails leaves zeros instead of stray values. The al
  // calls work on the current context, so a device has to be open.
  static SourceState Read(ALuint source) {
    SourceState s{};
    alGetSourcef(source, AL_GAIN, &s.gain);
    alGetSourcef(source, AL_PITCH, &s.pitch);
    alGetSourcef(source, AL_REFERENCE_DISTANCE, &s.referenceDistance);
    alGetSourcef(source, AL_MAX_DISTANCE, &s.maxDistance);
    alGetSourcef(source, AL_ROLLOFF_FACTOR, &s.rolloff);
    alGetSourcei(source, AL_SOURCE_RELATIVE, &s.relative);
    alGetSourcei(source, AL_LOOPING, &s.looping);
    alGetSourcefv(source, AL_POSITION, s.position);
    return s;
  }
  std::unique_ptr<AudioDevice> device_ = AudioDevice::Open(AudioMode::Null);
};

TEST_F(AudioVoiceOpenAL, PositionalAndFlatSettingsReachTheSource) {
  ASSERT_TRUE(device_->hasOpenAL());
  // With this model and rolloff 1, sound fades in a straight line from the reference distance to
  // silence at the maximum distance. Rolloff 0, checked further down for flat sound, switches the
  // fading off.
  EXPECT_EQ(alGetInteger(AL_DISTANCE_MODEL), AL_LINEAR_DISTANCE_CLAMPED);

  AudioVoice voice(*device_);
  voice.SetClip(audio_test::ToneClip("Tone", 2.0f));
  voice.SetSpatialMode(SpatialMode::Positional);
  voice.SetMaxDistance(12.0f);
  voice.SetPosition({3.0f, 0.5f, -4.0f});
  voice.SetVolume(0.7f);
  voice.Play();
  const ALuint source = voice.mainSource();
  // 0 means there is no source; reading its settings would tell nothing.
  ASSERT_NE(source, 0u);

  SourceState s = Read(source);
  EXPECT_EQ(s.relative, AL_FALSE);
  EXPECT_FLOAT_EQ(s.position[0], 3.0f);
  EXPECT_FLOAT_EQ(s.position[1], 0.5f);
  EXPECT_FLOAT_EQ(s.position[2], -4.0f);
  EXPECT_FLOAT_EQ(s.referenceDistance, engine::kAudioReferenceDistance);
  EXPECT_FLOAT_EQ(s.maxDistance, 12.0f);
  EXPECT_FLOAT_EQ(s.rolloff, 1.0f);
  EXPECT_FLOAT_EQ(s.gain, 0.7f);

  // Changes while playing apply at once.
  voice.SetPitch(1.25f);
  voice.SetLoop(true);
  voice.SetPosition({-1.0f, 0.0f, 2.0f});
  // Read returns a copy, so the source has to be queried again after each change.
  s = Read(source);
  EXPECT_FLOAT_EQ(s.pitch, 1.25f);
  EXPECT_EQ(s.looping, AL_TRUE);
  EXPECT_FLOAT_EQ(s.position[0], -1.0f);

  voice.SetSpatialMode(SpatialMode::Flat);
  s = Read(source);
  // Flat sound is a source placed relative to the listener at the origin. The world position set
  // above must be replaced by zero, or the sound would still be panned to one side.
  EXPECT_EQ(s.relative, AL_TRUE);
  EXPECT_FLOAT_EQ(s.position[0], 0.0f);
  EXPECT_FLOAT_EQ(s.position[2], 0.0f);
  EXPECT_FLOAT_EQ(s.rolloff, 0.0f) << "flat sound is never faded by distance";
  EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

}  // namespace
