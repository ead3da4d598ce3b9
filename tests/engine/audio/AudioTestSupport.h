#pragma once
// Helpers shared by the audio tests: a WAV writer (so test files are made at test time), tone
// clips, the shipped test data folder, and a capture of the default logger.

#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioTypes.h"

namespace engine {
// Readable test names and failure messages for parameterised tests.
inline void PrintTo(AudioMode mode, std::ostream* os) {
  *os << (mode == AudioMode::Default ? "Default" : mode == AudioMode::Null ? "Null" : "None");
}
}  // namespace engine

namespace audio_test {

inline std::string DataPath(const std::string& file) { return std::string(BRAWL_AUDIO_TEST_DATA_DIR) + "/" + file; }

/// Builds RIFF/WAVE files chunk by chunk, including malformed ones.
class WavBuilder {
 public:
  WavBuilder& Fmt(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits) {
    return FmtRaw(tag, channels, rate, static_cast<uint16_t>(channels * (bits / 8)), bits);
  }
  WavBuilder& FmtRaw(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t blockAlign, uint16_t bits) {
    std::vector<uint8_t> body;
    Put16(body, tag);
    Put16(body, channels);
    Put32(body, rate);
    Put32(body, rate * blockAlign);
    Put16(body, blockAlign);
    Put16(body, bits);
    return Chunk("fmt ", body);
  }
  /// WAVE_FORMAT_EXTENSIBLE header whose sub-format is `subTag` (1 = PCM, 3 = float).
  WavBuilder& FmtExtensible(uint16_t subTag, uint16_t channels, uint32_t rate, uint16_t bits) {
    const uint16_t blockAlign = static_cast<uint16_t>(channels * (bits / 8));
    std::vector<uint8_t> body;
    Put16(body, 0xFFFE);
    Put16(body, channels);
    Put32(body, rate);
    Put32(body, rate * blockAlign);
    Put16(body, blockAlign);
    Put16(body, bits);
    Put16(body, 22);                       // extension size
    Put16(body, bits);                     // valid bits
    Put32(body, channels == 1 ? 4u : 3u);  // channel mask
    Put16(body, subTag);                   // GUID: first two bytes carry the format tag...
    const uint8_t rest[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                              0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};  // ...then the fixed tail
    body.insert(body.end(), rest, rest + 14);
    return Chunk("fmt ", body);
  }
  WavBuilder& Data(const std::vector<uint8_t>& bytes) { return Chunk("data", bytes); }
  /// Any chunk; an odd-sized body gets its pad byte.
  WavBuilder& Chunk(const char* id, const std::vector<uint8_t>& body) {
    return ChunkDeclaring(id, static_cast<uint32_t>(body.size()), body);
  }
  /// A chunk whose header states `declaredSize` whatever the body holds (truncated files).
  WavBuilder& ChunkDeclaring(const char* id, uint32_t declaredSize, const std::vector<uint8_t>& body) {
    chunks_.insert(chunks_.end(), id, id + 4);
    Put32(chunks_, declaredSize);
    chunks_.insert(chunks_.end(), body.begin(), body.end());
    if (body.size() % 2 == 1 && declaredSize == body.size()) chunks_.push_back(0);
    return *this;
  }
  std::vector<uint8_t> Bytes() const {
    std::vector<uint8_t> out = {'R', 'I', 'F', 'F'};
    Put32(out, static_cast<uint32_t>(chunks_.size() + 4));
    out.insert(out.end(), {'W', 'A', 'V', 'E'});
    out.insert(out.end(), chunks_.begin(), chunks_.end());
    return out;
  }

  static void Put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>(v >> 8));
  }
  static void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>((v >> (8 * i)) & 0xFF));
  }

 private:
  std::vector<uint8_t> chunks_;
};

/// Sample encoders for WavBuilder::Data.
inline std::vector<uint8_t> Pcm16Bytes(const std::vector<int16_t>& samples) {
  std::vector<uint8_t> out;
  for (int16_t s : samples) WavBuilder::Put16(out, static_cast<uint16_t>(s));
  return out;
}
inline std::vector<uint8_t> Pcm24Bytes(const std::vector<int32_t>& samples) {
  std::vector<uint8_t> out;
  for (int32_t s : samples) {
    const uint32_t u = static_cast<uint32_t>(s);
    out.insert(out.end(), {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u >> 16)});
  }
  return out;
}
inline std::vector<uint8_t> Pcm32Bytes(const std::vector<int32_t>& samples) {
  std::vector<uint8_t> out;
  for (int32_t s : samples) WavBuilder::Put32(out, static_cast<uint32_t>(s));
  return out;
}
inline std::vector<uint8_t> FloatBytes(const std::vector<float>& samples) {
  std::vector<uint8_t> out;
  for (float f : samples) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    WavBuilder::Put32(out, u);
  }
  return out;
}

/// A mono 16-bit clip of `seconds` of a 440 Hz tone at 8 kHz (cheap to upload, long enough to hear).
inline std::shared_ptr<const engine::AudioClip> ToneClip(const std::string& name, float seconds) {
  engine::PcmBuffer pcm;
  pcm.channels = 1;
  pcm.sampleRate = 8000;
  const int frames = static_cast<int>(seconds * 8000.0f);
  for (int i = 0; i < frames; ++i) {
    pcm.samples.push_back(static_cast<int16_t>(8000.0 * std::sin(2.0 * std::numbers::pi * 440.0 * i / 8000.0)));
  }
  return engine::AudioClip::FromPcm(name, std::move(pcm)).clip;
}

/// Routes the default logger into a ring buffer for the life of the object.
class LogCapture {
 public:
  LogCapture() : sink_(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(64)), previous_(spdlog::default_logger()) {
    auto logger = std::make_shared<spdlog::logger>("capture", sink_);
    logger->set_level(spdlog::level::trace);
    spdlog::set_default_logger(logger);
  }
  ~LogCapture() { spdlog::set_default_logger(previous_); }
  /// The raw messages logged at `level` or above.
  std::vector<std::string> Lines(spdlog::level::level_enum level) const {
    std::vector<std::string> lines;
    for (const auto& message : sink_->last_raw()) {
      if (message.level >= level) lines.emplace_back(message.payload.begin(), message.payload.end());
    }
    return lines;
  }

 private:
  std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink_;
  std::shared_ptr<spdlog::logger> previous_;
};

}  // namespace audio_test
