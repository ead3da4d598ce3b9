/*
 * Parses a RIFF/WAVE file in memory and converts its samples to signed 16-bit. Decode first walks
 * the whole chunk list, noting the format fields and where the sample data lies, so the two chunks
 * may come in either order. Only then does CheckFormat validate the fields, and the conversion
 * loop relies on the sizes it has approved. The output is filled after the last check, so a
 * failure leaves it empty.
 */
#include "engine/audio/WavDecoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;
constexpr uint32_t kMaxSampleRate = 768000;  // Hz; above any real recording, below int overflow

// WAV numbers are little-endian; building them byte by byte works at unaligned addresses and on
// any host byte order.
uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t ReadU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

struct Format {
  uint16_t tag = 0;  // after resolving WAVE_FORMAT_EXTENSIBLE to its sub-format
  uint16_t channels = 0;
  uint32_t sampleRate = 0;
  uint16_t blockAlign = 0;
  uint16_t bits = 0;
};

// "'LIST'": the chunk id in quotes, unprintable bytes shown as '?'.
std::string QuotedChunkName(const uint8_t* id) {
  std::string name = "'";
  for (int i = 0; i < 4; ++i) name += (id[i] >= 32 && id[i] < 127) ? static_cast<char>(id[i]) : '?';
  return name + "'";
}

// Converts one sample of the file's encoding to signed 16-bit.
int16_t ToPcm16(const uint8_t* p, const Format& format) {
  if (format.tag == kFormatFloat) {
    float value;
    std::memcpy(&value, p, sizeof value);  // IEEE little-endian, as on every platform we ship
    // NaN passes through clamp unchanged and has no meaningful integer value, so it becomes
    // silence first.
    if (std::isnan(value)) value = 0.0f;
    value = std::clamp(value, -1.0f, 1.0f);
    // Scaling by 32767 keeps +1.0 in range; -1.0 gives -32767, and 0.5 gives 16383.5, which rounds
    // to 16384.
    return static_cast<int16_t>(std::lround(value * 32767.0f));
  }
  switch (format.bits) {
    case 8:
      // Silence is 128 in the file: 128 becomes 0, 0 becomes -32768 and 255 becomes 32512.
      return static_cast<int16_t>((p[0] - 128) * 256);  // 8-bit WAV is unsigned
    case 16:
      return static_cast<int16_t>(ReadU16(p));
    case 24:
      // The lowest byte comes first, so skipping one byte leaves the upper two, sign included.
      return static_cast<int16_t>(ReadU16(p + 1));  // keep the top 16 bits
    default:
      return static_cast<int16_t>(ReadU16(p + 2));  // 32-bit: top 16 bits
  }
}

// Passing these checks guarantees a block align of at least 1 and a whole number of bytes per
// sample, which Decode needs for its division and its read offsets. The tag is tested first
// because the allowed bit depths depend on it.
bool CheckFormat(const Format& format, std::string& error) {
  if (format.tag != kFormatPcm && format.tag != kFormatFloat) {
    error = "unsupported WAV encoding (format tag " + std::to_string(format.tag) + "); use integer PCM or 32-bit float";
    return false;
  }
  if (format.channels < 1 || format.channels > 2) {
    error = "unsupported channel count " + std::to_string(format.channels) + " (mono or stereo only)";
    return false;
  }
  if (format.sampleRate == 0 || format.sampleRate > kMaxSampleRate) {
    error = "implausible sample rate of " + std::to_string(format.sampleRate) + " Hz";
    return false;
  }
  const bool bitsOk = format.tag == kFormatFloat
                          ? format.bits == 32
                          : (format.bits == 8 || format.bits == 16 || format.bits == 24 || format.bits == 32);
  if (!bitsOk) {
    error = "unsupported sample size of " + std::to_string(format.bits) + " bits for " +
            (format.tag == kFormatFloat ? "float (32 only)" : "PCM (8, 16, 24 or 32)");
    return false;
  }
  // For example, 16-bit stereo must declare 2 * (16 / 8) = 4 bytes per frame.
  if (format.blockAlign != format.channels * (format.bits / 8)) {
    error = "block align " + std::to_string(format.blockAlign) + " does not match " + std::to_string(format.channels) +
            " channel(s) of " + std::to_string(format.bits) + " bits";
    return false;
  }
  return true;
}

}  // namespace

bool WavDecoder::LooksLikeWav(std::span<const uint8_t> bytes) {
  return bytes.size() >= 12 && std::memcmp(bytes.data(), "RIFF", 4) == 0 &&
         std::memcmp(bytes.data() + 8, "WAVE", 4) == 0;
}

bool WavDecoder::Decode(std::span<const uint8_t> bytes, PcmBuffer& out, std::string& error) {
  out = PcmBuffer{};
  if (!LooksLikeWav(bytes)) {
    error = "not a WAV file (no RIFF/WAVE header)";
    return false;
  }

  Format format;
  bool haveFormat = false;
  const uint8_t* data = nullptr;
  size_t dataSize = 0;

  // Walk the chunk list. Every chunk is: 4-byte id, 32-bit size, body, one pad byte if size is odd.
  const size_t size = bytes.size();
  // The chunks start after the 12-byte header: "RIFF", a 32-bit size and "WAVE". That size is not
  // consulted; the span's length bounds the walk.
  size_t pos = 12;
  while (pos + 8 <= size) {
    const uint8_t* id = bytes.data() + pos;
    const size_t chunkSize = ReadU32(id + 4);
    const size_t body = pos + 8;
    // The loop condition ensures body <= size, so the subtraction cannot wrap. Comparing this way
    // also avoids adding an untrusted size to an offset.
    if (chunkSize > size - body) {
      error = QuotedChunkName(id) + " chunk declares " + std::to_string(chunkSize) + " bytes but only " +
              std::to_string(size - body) + " follow (truncated file?)";
      return false;
    }
    const uint8_t* p = bytes.data() + body;
    if (std::memcmp(id, "fmt ", 4) == 0) {
      if (chunkSize < 16) {
        error = "'fmt ' chunk is too short (" + std::to_string(chunkSize) + " bytes)";
        return false;
      }
      // The 16 bytes required above cover every field read here, the last being bits at offsets 14
      // and 15.
      format.tag = ReadU16(p);
      format.channels = ReadU16(p + 2);
      format.sampleRate = ReadU32(p + 4);
      format.blockAlign = ReadU16(p + 12);
      format.bits = ReadU16(p + 14);
      if (format.tag == kFormatExtensible) {
        // The real encoding is the first two bytes of the sub-format GUID at offset 24.
        if (chunkSize < 40) {
          error = "extensible 'fmt ' chunk is too short (" + std::to_string(chunkSize) + " bytes)";
          return false;
        }
        // From here on an extensible file is treated like a plain one, and CheckFormat judges the
        // resolved tag.
        format.tag = ReadU16(p + 24);
      }
      haveFormat = true;
    } else if (std::memcmp(id, "data", 4) == 0) {
      data = p;
      dataSize = chunkSize;
    }
    // A 5-byte body advances by 6. If the final pad byte is absent, pos ends up past size and the
    // loop simply stops.
    pos = body + chunkSize + (chunkSize & 1);
  }

  if (!haveFormat) {
    error = "no 'fmt ' chunk";
    return false;
  }
  if (data == nullptr) {
    error = "no 'data' chunk";
    return false;
  }
  if (!CheckFormat(format, error)) return false;

  // With 4-byte frames, 10 bytes of data give 2 frames, and the last 2 bytes are ignored.
  const size_t frames = dataSize / format.blockAlign;  // a trailing partial frame is dropped
  if (frames == 0) {
    error = "the 'data' chunk holds no samples";
    return false;
  }
  const size_t sampleCount = frames * format.channels;
  const size_t bytesPerSample = format.bits / 8;
  out.samples.resize(sampleCount);
  // Samples are already interleaved in the file, so one running index covers both channels.
  for (size_t i = 0; i < sampleCount; ++i) out.samples[i] = ToPcm16(data + i * bytesPerSample, format);
  out.channels = format.channels;
  out.sampleRate = static_cast<int>(format.sampleRate);
  return true;
}

}  // namespace engine
