/*
 * Checks the WAV encoder and decoder at byte level, through a real file, and on damaged input. The
 * header test reads fields at fixed offsets with the small little-endian helpers, the round trip
 * compares samples after Write and Read, and the rejection test alters a valid encoding one way at
 * a time. Error texts are compared exactly, so rewording one in the decoder means changing it here
 * too.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "tools/synth/WavFile.h"

namespace {

using synth::WavFile;

// Neither helper checks bounds, so the caller must know that the bytes exist.
std::uint32_t Le16(const std::vector<std::uint8_t>& b, std::size_t at) { return b[at] | b[at + 1] << 8; }
// Le16 returns an unsigned 32-bit value, so shifting the high half by 16 cannot overflow a signed
// int.
std::uint32_t Le32(const std::vector<std::uint8_t>& b, std::size_t at) { return Le16(b, at) | Le16(b, at + 2) << 16; }
std::string Tag(const std::vector<std::uint8_t>& b, std::size_t at) {
  return std::string(b.begin() + at, b.begin() + at + 4);
}

TEST(WavFile, HeaderIsCanonical16BitMonoPcm) {
  const std::vector<std::uint8_t> bytes = WavFile::Encode({0.f, 0.5f, -0.5f}, 44100);
  // An ASSERT, since the fixed offsets below would read past the end of a shorter result. Three
  // samples take six bytes after the 44-byte header.
  ASSERT_EQ(bytes.size(), 44u + 6u);
  EXPECT_EQ(Tag(bytes, 0), "RIFF");
  // The RIFF size leaves out its own tag and size field: 50 - 8 = 42.
  EXPECT_EQ(Le32(bytes, 4), bytes.size() - 8);
  EXPECT_EQ(Tag(bytes, 8), "WAVE");
  EXPECT_EQ(Tag(bytes, 12), "fmt ");
  EXPECT_EQ(Le32(bytes, 16), 16u);     // fmt chunk size
  EXPECT_EQ(Le16(bytes, 20), 1u);      // PCM
  EXPECT_EQ(Le16(bytes, 22), 1u);      // mono
  EXPECT_EQ(Le32(bytes, 24), 44100u);  // sample rate
  EXPECT_EQ(Le32(bytes, 28), 88200u);  // bytes per second
  EXPECT_EQ(Le16(bytes, 32), 2u);      // block align
  EXPECT_EQ(Le16(bytes, 34), 16u);     // bits per sample
  EXPECT_EQ(Tag(bytes, 36), "data");
  EXPECT_EQ(Le32(bytes, 40), 6u);
  // 0.5 x 32767 = 16383.5, which rounds away from zero.
  EXPECT_EQ(Le16(bytes, 46), 16384u);             // +0.5, little-endian
  EXPECT_EQ(Le16(bytes, 48), 0x10000u - 16384u);  // -0.5 as two's complement
}

TEST(WavFile, RoundTripsThroughAFileAndClampsOutOfRangeSamples) {
  const std::vector<float> in = {0.f, 1.f, -1.f, 0.25f, -0.25f, 1.5f, -3.f};
  // Full scale is symmetric: -1 and anything below it become -32767, not -32768.
  const std::vector<std::int16_t> expected = {0, 32767, -32767, 8192, -8192, 32767, -32767};
  const auto path =
      std::filesystem::temp_directory_path() / ("synth_wav_roundtrip_" + std::to_string(::getpid()) + ".wav");
  std::string error;
  ASSERT_TRUE(WavFile::Write(path, in, 22050, error)) << error;
  auto clip = WavFile::Read(path, error);
  // Removed before the assertions, so a failed read leaves no file behind.
  std::filesystem::remove(path);
  ASSERT_TRUE(clip) << error;
  EXPECT_EQ(clip->sampleRate, 22050);
  EXPECT_EQ(clip->samples, expected);
}

TEST(WavFile, DecodeRejectsWhatTheGameCannotPlay) {
  const std::vector<std::uint8_t> good = WavFile::Encode({0.1f, 0.2f}, 44100);
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    const char* error;
  };
  std::vector<Case> cases;
  cases.push_back({"empty", {}, "not a RIFF WAVE file"});
  auto stereo = good;
  // Byte 22 is the low byte of the channel count, and byte 34 below is that of the bits per
  // sample.
  stereo[22] = 2;
  cases.push_back({"stereo", stereo, "not 16-bit mono PCM"});
  auto eightBit = good;
  eightBit[34] = 8;
  cases.push_back({"8-bit", eightBit, "not 16-bit mono PCM"});
  auto truncated = good;
  // The data chunk still announces four bytes but only three remain.
  truncated.resize(truncated.size() - 1);
  cases.push_back({"truncated data", truncated, "chunk runs past the end of the file"});
  // The first 36 bytes are the 12-byte RIFF header and the 24-byte fmt chunk. The RIFF size keeps
  // its old value, and the expected error is still the missing chunk.
  auto noData = std::vector<std::uint8_t>(good.begin(), good.begin() + 36);
  cases.push_back({"no data chunk", noData, "no data chunk"});
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(WavFile::Decode(c.bytes, error)) << c.what;
    EXPECT_EQ(error, c.error) << c.what;
  }
}

}  // namespace
