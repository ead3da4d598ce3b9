/*
 * Turns float samples into a 16-bit mono PCM WAV image and back. Encode and Decode work purely on
 * byte vectors, while Write and Read add the file access around them. Encode emits a fixed layout
 * of one fmt and one data chunk; Decode walks whatever chunks it meets, skips those it does not
 * know and returns at the first data chunk, which must come after fmt. Failures come back as false
 * or an empty optional, with the reason in error.
 */
#include "tools/synth/WavFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

namespace synth {

namespace {

// WAV is little-endian whatever the machine is; write and read byte by byte.
void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xFF));
  out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}
void PutTag(std::vector<std::uint8_t>& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}

// No bounds check here or in Get32 and IsTag: the caller must know that the bytes exist.
std::uint32_t Get16(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8;
}
std::uint32_t Get32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return Get16(b, at) | Get16(b, at + 2) << 16;
}
bool IsTag(const std::vector<std::uint8_t>& b, std::size_t at, const char* tag) {
  return std::memcmp(b.data() + at, tag, 4) == 0;
}

}  // namespace

std::vector<std::uint8_t> WavFile::Encode(const std::vector<float>& samples, int sampleRate) {
  const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  std::vector<std::uint8_t> out;
  out.reserve(44 + dataBytes);
  PutTag(out, "RIFF");
  // The RIFF size leaves out its own 8-byte tag and size, hence 44 - 8 = 36. Three samples make 6
  // data bytes, a size of 42 and a file of 50 bytes.
  Put32(out, 36 + dataBytes);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  Put32(out, 16);  // fmt chunk size
  Put16(out, 1);   // PCM
  Put16(out, 1);   // mono
  Put32(out, static_cast<std::uint32_t>(sampleRate));
  Put32(out, static_cast<std::uint32_t>(sampleRate) * 2);  // bytes per second
  Put16(out, 2);                                           // bytes per frame
  Put16(out, 16);                                          // bits per sample
  PutTag(out, "data");
  Put32(out, dataBytes);
  for (float s : samples) {
    // Without the clamp, a mix peak of 2.0 would become 65534, which does not fit 16 bits. Scaling
    // by 32767 keeps both signs symmetric, so -1.0 gives -32767 and -32768 is never written.
    double v = std::clamp(static_cast<double>(s), -1.0, 1.0);
    auto q = static_cast<std::int16_t>(std::lround(v * 32767.0));
    Put16(out, static_cast<std::uint16_t>(q));
  }
  return out;
}

std::optional<WavFile::Clip> WavFile::Decode(const std::vector<std::uint8_t>& bytes, std::string& error) {
  if (bytes.size() < 12 || !IsTag(bytes, 0, "RIFF") || !IsTag(bytes, 8, "WAVE")) {
    error = "not a RIFF WAVE file";
    return std::nullopt;
  }
  Clip clip;
  bool haveFormat = false;
  std::size_t at = 12;
  while (at + 8 <= bytes.size()) {
    const std::uint32_t size = Get32(bytes, at + 4);
    const std::size_t body = at + 8;
    // The loop condition guarantees body <= bytes.size(), so this subtraction cannot wrap, whereas
    // adding a huge size to body might on a 32-bit size_t.
    if (size > bytes.size() - body) {
      error = "chunk runs past the end of the file";
      return std::nullopt;
    }
    if (IsTag(bytes, at, "fmt ")) {
      if (size < 16) {
        error = "fmt chunk too short";
        return std::nullopt;
      }
      const std::uint32_t format = Get16(bytes, body), channels = Get16(bytes, body + 2);
      const std::uint32_t bits = Get16(bytes, body + 14);
      if (format != 1 || channels != 1 || bits != 16) {
        error = "not 16-bit mono PCM";
        return std::nullopt;
      }
      clip.sampleRate = static_cast<int>(Get32(bytes, body + 4));
      haveFormat = true;
    } else if (IsTag(bytes, at, "data")) {
      if (!haveFormat) {
        error = "data chunk before fmt chunk";
        return std::nullopt;
      }
      clip.samples.resize(size / 2);
      for (std::size_t i = 0; i < clip.samples.size(); ++i) {
        // Going through uint16_t to int16_t restores the sign: 0xFFFF becomes -1. Values stay in
        // the 16-bit range and are not scaled back to -1..1.
        clip.samples[i] = static_cast<std::int16_t>(static_cast<std::uint16_t>(Get16(bytes, body + 2 * i)));
      }
      return clip;
    }
    // A 5-byte chunk with its body at 20 puts the next header at 26, not 25.
    at = body + size + (size & 1);  // chunks are padded to even sizes
  }
  error = "no data chunk";
  return std::nullopt;
}

bool WavFile::Write(const std::filesystem::path& path, const std::vector<float>& samples, int sampleRate,
                    std::string& error) {
  const std::vector<std::uint8_t> bytes = Encode(samples, sampleRate);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // One check also covers a failed open, since writing to an unopened stream leaves it failed.
  if (!out) {
    error = "cannot write " + path.string();
    return false;
  }
  return true;
}

std::optional<WavFile::Clip> WavFile::Read(const std::filesystem::path& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open " + path.string();
    return std::nullopt;
  }
  // The extra parentheses around the first argument stop this from being parsed as a function
  // declaration.
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return Decode(bytes, error);
}

}  // namespace synth
