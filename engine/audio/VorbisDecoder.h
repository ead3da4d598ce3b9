#pragma once
// VorbisDecoder: reads Ogg Vorbis files held in memory into 16-bit PCM, through stb_vorbis (Debian's
// libstb already holds its implementation, so this file only includes the header part).
//
// Accepted: mono or stereo streams. A stream with more channels, a damaged header or no audio at all
// is refused with a message naming stb_vorbis's error.

#include <cstdint>
#include <span>
#include <string>

#include "engine/audio/PcmBuffer.h"

namespace engine {

class VorbisDecoder {
 public:
  /// True when the bytes start like an Ogg file (the "OggS" capture pattern).
  static bool LooksLikeOgg(std::span<const uint8_t> bytes);

  /// Decodes the whole stream into `out`. On failure returns false, leaves `out` empty and puts a
  /// one-line reason in `error` (without the file name; the caller adds it).
  static bool Decode(std::span<const uint8_t> bytes, PcmBuffer& out, std::string& error);
};

}  // namespace engine
