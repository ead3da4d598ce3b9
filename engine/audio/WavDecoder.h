#pragma once
// WavDecoder: reads RIFF/WAVE files held in memory into 16-bit PCM.
//
// Accepted: mono or stereo; integer PCM of 8 (unsigned), 16, 24 or 32 bits and 32-bit IEEE float,
// in the plain or the WAVE_FORMAT_EXTENSIBLE header. Chunks other than "fmt " and "data" (LIST,
// fact, cue, ...) are skipped. Samples wider than 16 bits keep their top 16 bits; floats are clamped
// to -1..1 and scaled by 32767. Anything else is refused with a message that says what was found.

#include <cstdint>
#include <span>
#include <string>

#include "engine/audio/PcmBuffer.h"

namespace engine {

class WavDecoder {
 public:
  /// True when the bytes start like a WAV file ("RIFF" .... "WAVE").
  static bool LooksLikeWav(std::span<const uint8_t> bytes);

  /// Decodes the whole file into `out`. On failure returns false, leaves `out` empty and puts a
  /// one-line reason in `error` (without the file name; the caller adds it).
  static bool Decode(std::span<const uint8_t> bytes, PcmBuffer& out, std::string& error);
};

}  // namespace engine
