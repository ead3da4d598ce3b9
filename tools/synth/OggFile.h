#pragma once
// OggFile: writes clips as Ogg Vorbis, the form the music and the long jingles ship in (an eighth
// of the size of the same clip as WAV; the game decodes it with stb_vorbis).
//
// Mono, at the clip's sample rate, libvorbisenc's variable bit rate at kQuality (about 85 kbit/s
// for the music). The stream ends at exactly the clip's last sample (the last page's granule
// position), so a decoder gives back as many samples as were rendered: a loop stays a whole number
// of bars. The output is deterministic: the stream's serial number comes from the caller (the tool
// uses the clip's noise seed, derived from its name) and libvorbis uses no randomness.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace synth {

class OggFile {
 public:
  /// libvorbisenc's quality scale, -0.1 .. 1. At 0.4 the coding noise of the music and the jingles
  /// stays more than 20 dB under the sound (tests/tools/synth checks it).
  static constexpr float kQuality = 0.4f;

  /// The bytes of a complete Ogg Vorbis file of `samples` (mono, [-1, 1], clamped). Empty, with
  /// `error`, when the encoder refuses the settings (a sample rate it has no mode for).
  static std::vector<std::uint8_t> Encode(const std::vector<float>& samples, int sampleRate, std::uint32_t serial,
                                          std::string& error);
  /// Encode + write; false with `error` set when encoding fails or the file cannot be written.
  static bool Write(const std::filesystem::path& path, const std::vector<float>& samples, int sampleRate,
                    std::uint32_t serial, std::string& error);
};

}  // namespace synth
