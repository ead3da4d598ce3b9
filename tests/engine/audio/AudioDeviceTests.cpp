// AudioDevice: opening in each mode, the silent fallback when no device opens, one OpenAL device at
// a time, and the listener.

#include <AL/al.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <limits>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioVoice.h"
#include "engine/audio/OpenALErrors.h"
#include "tests/engine/audio/AudioTestSupport.h"

namespace {

using engine::AudioDevice;
using engine::AudioMode;
using engine::AudioVoice;

// OpenAL Soft fixes its backend list at the first AL call of a process, so the case "no device
// opens" runs in a fresh child process (death-test machinery) with a driver list naming no real
// backend, which is what a machine without a sound card gives: alcOpenDevice returns NULL.
int RunWithoutAnyDevice() {
  setenv("ALSOFT_DRIVERS", "no-such-driver", 1);
  audio_test::LogCapture log;
  auto device = AudioDevice::Open(AudioMode::Default);
  const auto warnings = log.Lines(spdlog::level::warn);
  auto fail = [](const char* why) {
    std::fprintf(stderr, "%s\n", why);
    return 1;
  };
  if (device->hasOpenAL()) return fail("a device opened with no backend available");
  if (warnings.size() != 1) return fail("expected exactly one warning line");
  if (warnings[0].find("no audio device could be opened") == std::string::npos) {
    return fail(("unexpected warning: " + warnings[0]).c_str());
  }
  // The game carries on: voices keep their state as on a None device.
  AudioVoice voice(*device);
  voice.SetClip(audio_test::ToneClip("Blip", 0.05f));
  voice.Play();
  if (!voice.isPlaying()) return fail("voice did not report playing");
  device->Update(0.1f);
  if (voice.isPlaying()) return fail("simulated playhead did not reach the end");
  return 0;
}

TEST(AudioDevice, DefaultCarriesOnSilentlyWhenNoDeviceOpens) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // re-executes the binary: a fresh OpenAL
  EXPECT_EXIT(std::exit(RunWithoutAnyDevice()), testing::ExitedWithCode(0), "");
}

TEST(AudioDevice, NoneModeMakesNoOpenALDevice) {
  auto device = AudioDevice::Open(AudioMode::None, 16);
  EXPECT_EQ(device->mode(), AudioMode::None);
  EXPECT_FALSE(device->hasOpenAL());
  EXPECT_TRUE(device->deviceName().empty());
  EXPECT_EQ(device->maxChannels(), 16);
  AudioVoice voice(*device);
  voice.SetClip(audio_test::ToneClip("Tone", 0.5f));
  voice.Play();
  EXPECT_EQ(device->stats().sourcesCreated, 0);
  EXPECT_EQ(device->stats().buffersUploaded, 0);
}

TEST(AudioDevice, OnlyOneDeviceAtATimeUsesOpenAL) {
  const int errorsBefore = engine::OpenALErrors::count();
  auto first = AudioDevice::Open(AudioMode::Null);
  ASSERT_TRUE(first->hasOpenAL());
  EXPECT_FALSE(first->deviceName().empty());
  {
    audio_test::LogCapture log;
    auto second = AudioDevice::Open(AudioMode::Null);
    EXPECT_FALSE(second->hasOpenAL());
    ASSERT_EQ(log.Lines(spdlog::level::warn).size(), 1u);
    AudioVoice silent(*second);
    silent.SetClip(audio_test::ToneClip("Tone", 0.5f));
    silent.Play();
    EXPECT_TRUE(silent.isPlaying());
  }
  // Closing the silent one left the first one's context alone.
  AudioVoice voice(*first);
  voice.SetClip(audio_test::ToneClip("Tone", 0.5f));
  voice.Play();
  EXPECT_TRUE(voice.isPlaying());
  EXPECT_NE(voice.mainSource(), 0u);
  first.reset();
  auto again = AudioDevice::Open(AudioMode::Null);
  EXPECT_TRUE(again->hasOpenAL()) << "a closed device hands OpenAL on";
  EXPECT_EQ(engine::OpenALErrors::count(), errorsBefore);
}

class SoundListenerTest : public testing::TestWithParam<AudioMode> {};

TEST_P(SoundListenerTest, KeepsPoseAndMasterVolume) {
  auto device = AudioDevice::Open(GetParam());
  engine::SoundListener& listener = device->listener();
  EXPECT_EQ(listener.forward(), glm::vec3(0.0f, 0.0f, 1.0f)) << "objects face +Z";
  EXPECT_EQ(listener.up(), glm::vec3(0.0f, 1.0f, 0.0f));
  EXPECT_FLOAT_EQ(listener.masterVolume(), 1.0f);

  listener.SetPosition({2.0f, 1.5f, -3.0f});
  EXPECT_TRUE(listener.SetOrientation({3.0f, 0.0f, 4.0f}, {0.0f, 2.0f, 0.0f}));
  EXPECT_FALSE(listener.SetOrientation({0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}));
  EXPECT_FALSE(listener.SetOrientation({0.0f, 1.0f, 0.0f}, {0.0f, -3.0f, 0.0f}));
  listener.SetMasterVolume(1.7f);
  listener.SetMasterVolume(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(listener.position(), glm::vec3(2.0f, 1.5f, -3.0f));
  EXPECT_EQ(listener.forward(), glm::vec3(0.6f, 0.0f, 0.8f));
  EXPECT_EQ(listener.up(), glm::vec3(0.0f, 1.0f, 0.0f));
  EXPECT_FLOAT_EQ(listener.masterVolume(), 1.0f);
  listener.SetMasterVolume(0.4f);
  EXPECT_FLOAT_EQ(listener.masterVolume(), 0.4f);

  if (device->hasOpenAL()) {
    ALfloat position[3], orientation[6], gain = 0.0f;
    alGetListenerfv(AL_POSITION, position);
    alGetListenerfv(AL_ORIENTATION, orientation);
    alGetListenerf(AL_GAIN, &gain);
    EXPECT_FLOAT_EQ(position[2], -3.0f);
    EXPECT_FLOAT_EQ(orientation[0], 0.6f);
    EXPECT_FLOAT_EQ(orientation[2], 0.8f);
    EXPECT_FLOAT_EQ(orientation[4], 1.0f);
    EXPECT_FLOAT_EQ(gain, 0.4f);
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, SoundListenerTest, testing::Values(AudioMode::None, AudioMode::Null),
                         [](const testing::TestParamInfo<AudioMode>& p) {
                           return p.param == AudioMode::None ? "None" : "Null";
                         });

}  // namespace
