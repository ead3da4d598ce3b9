// AudioClip: WAV and Ogg Vorbis decoding, and the errors bad files give.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <numbers>

#include <unistd.h>

#include "engine/audio/AudioClip.h"
#include "tests/engine/audio/AudioTestSupport.h"

namespace {

using audio_test::WavBuilder;
using engine::AudioClip;

// [SECTION] WAV encodings

struct WavCase {
  // Doubles as the clip's name and as the suffix of the generated test name, so it has to be
  // unique in the table and made of letters and digits only.
  const char* name;
  std::vector<uint8_t> file;
  int channels;
  int sampleRate;
  // The sample count divided by `channels` is the frame count the test expects, so a partial frame
  // at the end of the input must not appear here.
  std::vector<int16_t> expected;  // interleaved
};

// Expected values follow from scaling to 16 bits. An unsigned 8-bit sample is centred on 128 and
// multiplied by 256: 255 gives 127 * 256 = 32512, and 64 gives -16384. Wider integers keep their
// upper 16 bits: 0x012345 becomes 0x0123. Floats are multiplied by 32767 and rounded: 0.5 gives
// 16383.5, so 16384, and -1 gives -32767, not -32768.
std::vector<WavCase> WavCases() {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  return {
      {"Pcm8MonoIsUnsigned",
       WavBuilder().Fmt(1, 1, 11025, 8).Data({0, 128, 255, 64}).Bytes(),
       1,
       11025,
       {-32768, 0, 32512, -16384}},
      {"Pcm16Stereo",
       WavBuilder().Fmt(1, 2, 44100, 16).Data(audio_test::Pcm16Bytes({1000, -1000, 32767, -32768})).Bytes(),
       2,
       44100,
       {1000, -1000, 32767, -32768}},
      {"Pcm24KeepsTopBits",
       WavBuilder().Fmt(1, 1, 48000, 24).Data(audio_test::Pcm24Bytes({0x7FFFFF, -0x800000, 0x012345})).Bytes(),
       1,
       48000,
       {32767, -32768, 0x0123}},
      {"Pcm32KeepsTopBits",
       WavBuilder()
           .Fmt(1, 1, 22050, 32)
           .Data(audio_test::Pcm32Bytes({0x7FFFFFFF, std::numeric_limits<int32_t>::min(), 5 << 16}))
           .Bytes(),
       1,
       22050,
       {32767, -32768, 5}},
      {"Float32IsClampedAndNanIsSilence",
       WavBuilder().Fmt(3, 1, 44100, 32).Data(audio_test::FloatBytes({1.0f, -1.0f, 0.5f, 2.0f, nan})).Bytes(),
       1,
       44100,
       {32767, -32767, 16384, 32767, 0}},
      {"ExtensiblePcm16Stereo",
       WavBuilder().FmtExtensible(1, 2, 32000, 16).Data(audio_test::Pcm16Bytes({7, -7, 300, -300})).Bytes(),
       2,
       32000,
       {7, -7, 300, -300}},
      {"ExtensibleFloat",
       WavBuilder().FmtExtensible(3, 1, 16000, 32).Data(audio_test::FloatBytes({-0.5f, 0.25f})).Bytes(),
       1,
       16000,
       {-16384, 8192}},
      // Unknown chunks, one odd-sized (so padded), around the ones that matter; "data" before "fmt ".
      {"SkipsOtherChunksAndTheirPadding",
       WavBuilder()
           .Chunk("LIST", {1, 2, 3})
           .Data(audio_test::Pcm16Bytes({11, 22, 33}))
           .Chunk("cue ", {9})
           .Fmt(1, 1, 8000, 16)
           .Bytes(),
       1,
       8000,
       {11, 22, 33}},
      // A trailing half frame is dropped, not read past.
      {"DropsTrailingPartialFrame", WavBuilder().Fmt(1, 2, 8000, 16).Data({1, 0, 2, 0, 3}).Bytes(), 2, 8000, {1, 2}},
  };
}

class WavDecoding : public testing::TestWithParam<WavCase> {};

TEST_P(WavDecoding, DecodesTo16BitPcm) {
  const WavCase& c = GetParam();
  const AudioClip::LoadResult result = AudioClip::LoadMemory(c.name, c.file);
  // Has to be an ASSERT: the next lines dereference `result.clip`, which is null after a failed
  // load.
  ASSERT_TRUE(result) << result.error;
  EXPECT_TRUE(result.error.empty());
  const AudioClip& clip = *result.clip;
  EXPECT_EQ(clip.name(), c.name);
  EXPECT_EQ(clip.channels(), c.channels);
  EXPECT_EQ(clip.sampleRate(), c.sampleRate);
  EXPECT_EQ(clip.samples(), c.expected);
  // Samples are interleaved, so a frame is one sample per channel: the four values of Pcm16Stereo
  // make 2 frames, and its length is 2 / 44100 s.
  const size_t frames = c.expected.size() / static_cast<size_t>(c.channels);
  EXPECT_EQ(clip.frameCount(), frames);
  EXPECT_FLOAT_EQ(clip.length(), static_cast<float>(frames) / static_cast<float>(c.sampleRate));
}

// The last argument names each test after its case instead of its index, so a failure reads as
// AudioClip/WavDecoding.DecodesTo16BitPcm/Pcm16Stereo.
INSTANTIATE_TEST_SUITE_P(AudioClip, WavDecoding, testing::ValuesIn(WavCases()),
                         [](const testing::TestParamInfo<WavCase>& p) { return p.param.name; });

// [SECTION] Ogg Vorbis (shipped assets: 0.25 s of a 440 Hz tone at half scale, see data/README.md)

struct ToneStats {
  // In units of 16-bit sample values, the same scale as kToneRms.
  double rms = 0.0;
  int zeroCrossings = 0;
};

// Measures one channel, counted from 0, of an interleaved clip. The clip needs at least one frame,
// since the mean divides by the frame count.
ToneStats ChannelStats(const AudioClip& clip, int channel) {
  ToneStats stats;
  double sum = 0.0;
  int16_t previous = 0;
  for (size_t frame = 0; frame < clip.frameCount(); ++frame) {
    // Frame 3 of channel 1 in a stereo clip is sample 3 * 2 + 1 = 7.
    const int16_t s = clip.samples()[frame * clip.channels() + channel];
    // Summed as double because a few full-scale squares, each about 1e9, would already overflow a
    // 32-bit integer.
    sum += static_cast<double>(s) * s;
    // Zero counts as positive, so the run 5, 0, -5 is one crossing, not two. The first frame has
    // no predecessor to compare with.
    if (frame > 0 && ((previous < 0) != (s < 0))) ++stats.zeroCrossings;
    previous = s;
  }
  stats.rms = std::sqrt(sum / static_cast<double>(clip.frameCount()));
  return stats;
}

// About 11585. The tests allow 10% either way, because Vorbis is lossy and never gives back the
// exact samples.
constexpr double kToneRms = 0.5 * 32767.0 / std::numbers::sqrt2;  // a half-scale sine

TEST(AudioClipOgg, DecodesMonoTone) {
  const AudioClip::LoadResult result = AudioClip::LoadFile(audio_test::DataPath("tone_mono_22050.ogg"));
  ASSERT_TRUE(result) << result.error;
  const AudioClip& clip = *result.clip;
  // The name is the file name without its directory and extension.
  EXPECT_EQ(clip.name(), "tone_mono_22050");
  EXPECT_EQ(clip.channels(), 1);
  EXPECT_EQ(clip.sampleRate(), 22050);
  EXPECT_NEAR(clip.length(), 0.25f, 0.002f);
  const ToneStats stats = ChannelStats(clip, 0);
  EXPECT_NEAR(stats.rms, kToneRms, kToneRms * 0.1);
  EXPECT_NEAR(stats.zeroCrossings, 220, 6);  // 440 Hz for 0.25 s: 110 periods, two crossings each
}

TEST(AudioClipOgg, DecodesStereoWithChannelsInOrder) {
  // Left carries the tone, right is silent: a swapped or mixed-down decode shows at once.
  const AudioClip::LoadResult result = AudioClip::LoadFile(audio_test::DataPath("tone_stereo_44100.ogg"));
  ASSERT_TRUE(result) << result.error;
  const AudioClip& clip = *result.clip;
  EXPECT_EQ(clip.channels(), 2);
  EXPECT_EQ(clip.sampleRate(), 44100);
  EXPECT_NEAR(clip.length(), 0.25f, 0.002f);
  EXPECT_NEAR(ChannelStats(clip, 0).rms, kToneRms, kToneRms * 0.1);
  // Silence may pick up a little coding noise, so the limit is 2% of the tone's level, about 232,
  // rather than zero.
  EXPECT_LT(ChannelStats(clip, 1).rms, kToneRms * 0.02);
}

// [SECTION] Bad data

std::vector<uint8_t> ReadFile(const std::string& path) {
  // A file that can't be opened gives an empty vector, not an error.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct BadCase {
  const char* name;
  // A function rather than the bytes themselves, so the input is built, and the Ogg asset read,
  // only when the test body calls it.
  std::function<std::vector<uint8_t>()> file;
  // A fragment that must occur somewhere in the error, not the whole message.
  const char* errorMentions;
};

std::vector<BadCase> BadCases() {
  // Four samples, so 8 bytes, the figure the TruncatedData message reports. The lambdas capture it
  // by value because they run after this function has returned.
  const auto pcm16 = audio_test::Pcm16Bytes({1, 2, 3, 4});
  return {
      {"Empty", [] { return std::vector<uint8_t>{}; }, "file is empty"},
      {"Text", [] { return std::vector<uint8_t>{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'}; },
       "not a WAV or Ogg Vorbis file"},
      {"RiffButNotWave", [] { return std::vector<uint8_t>{'R', 'I', 'F', 'F', 4, 0, 0, 0, 'A', 'V', 'I', ' '}; },
       "not a WAV or Ogg Vorbis file"},
      {"NoFmtChunk", [=] { return WavBuilder().Data(pcm16).Bytes(); }, "no 'fmt ' chunk"},
      {"NoDataChunk", [] { return WavBuilder().Fmt(1, 1, 8000, 16).Bytes(); }, "no 'data' chunk"},
      {"TruncatedData", [=] { return WavBuilder().Fmt(1, 1, 8000, 16).ChunkDeclaring("data", 1000, pcm16).Bytes(); },
       "'data' chunk declares 1000 bytes but only 8 follow"},
      {"SixChannels", [=] { return WavBuilder().Fmt(1, 6, 8000, 16).Data(pcm16).Bytes(); },
       "unsupported channel count 6"},
      {"TwelveBits", [=] { return WavBuilder().FmtRaw(1, 1, 8000, 2, 12).Data(pcm16).Bytes(); }, "12 bits"},
      {"Float64", [=] { return WavBuilder().Fmt(3, 1, 8000, 64).Data(pcm16).Bytes(); }, "64 bits"},
      {"Adpcm", [=] { return WavBuilder().Fmt(2, 1, 8000, 4).Data(pcm16).Bytes(); }, "format tag 2"},
      {"BlockAlignMismatch", [=] { return WavBuilder().FmtRaw(1, 2, 8000, 2, 16).Data(pcm16).Bytes(); },
       "block align 2"},
      {"ZeroSampleRate", [=] { return WavBuilder().Fmt(1, 1, 0, 16).Data(pcm16).Bytes(); }, "sample rate of 0"},
      {"ShortFmt",
       [=] {
         // Four bytes hold just the format tag and the channel count; a PCM 'fmt ' chunk needs 16.
         return WavBuilder().Chunk("fmt ", {1, 0, 1, 0}).Data(pcm16).Bytes();
       },
       "'fmt ' chunk is too short"},
      {"NoWholeFrame", [] { return WavBuilder().Fmt(1, 1, 8000, 16).Data({7}).Bytes(); }, "holds no samples"},
      {"OggHeaderThenGarbage",
       [] {
         // The Ogg page signature gets the data recognised as Ogg, so the error has to come from
         // the Vorbis decoder and not from the format check.
         std::vector<uint8_t> bytes = {'O', 'g', 'g', 'S'};
         // Repeatable filler: the cast keeps the low 8 bits, so i = 7 gives 259 - 256 = 3.
         for (int i = 0; i < 200; ++i) bytes.push_back(static_cast<uint8_t>(i * 37));
         return bytes;
       },
       "Ogg Vorbis:"},
      {"OggTruncated",
       [] {
         std::vector<uint8_t> bytes = ReadFile(audio_test::DataPath("tone_mono_22050.ogg"));
         // Keeps a genuine start but ends long before the Vorbis setup header is complete.
         bytes.resize(100);
         return bytes;
       },
       "Ogg Vorbis:"},
  };
}

class BadClipData : public testing::TestWithParam<BadCase> {};

TEST_P(BadClipData, GivesAnErrorNamingTheClip) {
  const BadCase& c = GetParam();
  const AudioClip::LoadResult result = AudioClip::LoadMemory("Broken", c.file());
  EXPECT_FALSE(result);
  EXPECT_EQ(result.clip, nullptr);
  // The clip's name is part of the prefix, so a log line tells which sound failed.
  EXPECT_NE(result.error.find("AudioClip: Broken: "), std::string::npos) << result.error;
  EXPECT_NE(result.error.find(c.errorMentions), std::string::npos) << result.error;
}

INSTANTIATE_TEST_SUITE_P(AudioClip, BadClipData, testing::ValuesIn(BadCases()),
                         [](const testing::TestParamInfo<BadCase>& p) { return p.param.name; });

// Each case breaks one rule: three samples in 3 channels are a whole frame, so only the channel
// count can be refused. Unlike the WAV decoder, which drops a trailing partial frame, FromPcm
// rejects 3 samples for 2 channels.
TEST(AudioClipFromPcm, RefusesMalformedSamples) {
  struct Case {
    int channels;
    int sampleRate;
    std::vector<int16_t> samples;
    const char* errorMentions;
  };
  const Case cases[] = {
      {3, 8000, {1, 2, 3}, "channel count 3"},
      {0, 8000, {1}, "channel count 0"},
      {1, 0, {1}, "sample rate"},
      {1, 8000, {}, "no samples"},
      {2, 8000, {1, 2, 3}, "not a multiple"},
  };
  for (const Case& c : cases) {
    // The braces take samples, channels, rate, in a different order from the fields of `Case`.
    const auto result = AudioClip::FromPcm("Synth", {c.samples, c.channels, c.sampleRate});
    EXPECT_FALSE(result) << c.errorMentions;
    EXPECT_NE(result.error.find(c.errorMentions), std::string::npos) << result.error;
  }
}

// [SECTION] Files

class AudioClipFile : public testing::Test {
 protected:
  void SetUp() override {
    // Process id plus test name keeps tests that run in parallel processes out of each other's
    // directory, which TearDown deletes whole.
    dir_ = std::filesystem::temp_directory_path() / ("brawl_audio_" + std::to_string(::getpid()) + "_" +
                                                     testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Write(const std::string& file, const std::vector<uint8_t>& bytes) {
    const std::string path = (dir_ / file).string();
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before its path is handed back. Empty `bytes` still creates the file, with length 0.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
  }
  std::filesystem::path dir_;
};

TEST_F(AudioClipFile, LoadsByContentNotExtensionAndNamesClipAfterFile) {
  const std::vector<int16_t> samples = {100, -100, 200, -200};
  // WAV content under an .ogg name: a loader that chose its decoder by extension would fail here.
  const std::string path =
      Write("Hit.ogg", WavBuilder().Fmt(1, 1, 8000, 16).Data(audio_test::Pcm16Bytes(samples)).Bytes());
  const AudioClip::LoadResult result = AudioClip::LoadFile(path);
  ASSERT_TRUE(result) << result.error;
  EXPECT_EQ(result.clip->name(), "Hit");
  EXPECT_EQ(result.clip->samples(), samples);
}

TEST_F(AudioClipFile, ErrorsNameThePath) {
  // Only the path is made; nothing is written there.
  const std::string missing = (dir_ / "Missing.wav").string();
  const std::string empty = Write("Empty.wav", {});
  const std::string bad = Write("Bad.wav", WavBuilder().Fmt(1, 5, 8000, 16).Data({0, 0}).Bytes());
  const struct {
    std::string path;
    const char* errorMentions;
  } cases[] = {
      {missing, "no such file"},
      {dir_.string(), "not a regular file"},
      {empty, "file is empty"},
      {bad, "unsupported channel count 5"},
  };
  for (const auto& c : cases) {
    const AudioClip::LoadResult result = AudioClip::LoadFile(c.path);
    EXPECT_FALSE(result) << c.path;
    // rfind with position 0 can match only at the start, so this checks a prefix. Load errors
    // carry the full path here, while a loaded clip is named by the bare file name.
    EXPECT_EQ(result.error.rfind("AudioClip: " + c.path + ": ", 0), 0u) << result.error;
    EXPECT_NE(result.error.find(c.errorMentions), std::string::npos) << result.error;
  }
}

}  // namespace
