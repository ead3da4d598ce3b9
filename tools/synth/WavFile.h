#pragma once
// WavFile: writes and reads the one WAV flavour the game ships: RIFF, PCM, 16-bit, mono.
//
// Encode turns samples in [-1, 1] into the bytes of a complete file (44-byte header + data); values
// outside the range are clamped, never wrapped. Decode reads such a file back and rejects anything
// else with a reason, which is what the tests and the tool's own checks use.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace synth {

class WavFile {
 public:
  struct Clip {
    int sampleRate = 0;                 ///< samples per second
    std::vector<std::int16_t> samples;  ///< mono PCM
  };

  static std::vector<std::uint8_t> Encode(const std::vector<float>& samples, int sampleRate);
  /// Nothing, with `error` set, for a file that is not 16-bit mono PCM WAV or is cut short.
  static std::optional<Clip> Decode(const std::vector<std::uint8_t>& bytes, std::string& error);

  /// Encode + write; false with `error` set when the file cannot be written.
  static bool Write(const std::filesystem::path& path, const std::vector<float>& samples, int sampleRate,
                    std::string& error);
  /// Read + Decode.
  static std::optional<Clip> Read(const std::filesystem::path& path, std::string& error);
};

}  // namespace synth
