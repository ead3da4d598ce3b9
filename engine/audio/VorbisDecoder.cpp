/*
 * Decodes an in-memory Ogg Vorbis stream into interleaved 16-bit samples through stb_vorbis.
 * Decode checks the signature and size, opens the stream, refuses unsupported channel counts, then
 * appends block after block until the decoder returns nothing more. The output is cleared at the
 * start and again on the late failures, so a false return leaves no partial sound behind.
 */
#include "engine/audio/VorbisDecoder.h"

#include <climits>
#include <cstring>

// libstb ships the decoder's implementation; this include must only see the declarations.
#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace engine {

namespace {

std::string VorbisErrorText(int code) {
  switch (code) {
    case VORBIS_outofmem:
      return "out of memory";
    case VORBIS_feature_not_supported:
      return "uses a feature stb_vorbis lacks (floor 0)";
    case VORBIS_too_many_channels:
      return "too many channels";
    case VORBIS_unexpected_eof:
      return "file ends early (truncated?)";
    case VORBIS_invalid_setup:
      return "invalid Vorbis setup header";
    case VORBIS_invalid_stream:
      return "invalid Vorbis stream";
    case VORBIS_missing_capture_pattern:
      return "missing Ogg capture pattern";
    case VORBIS_invalid_stream_structure_version:
      return "invalid Ogg stream structure version";
    case VORBIS_continued_packet_flag_invalid:
      return "invalid continued-packet flag";
    case VORBIS_incorrect_stream_serial_number:
      return "incorrect stream serial number";
    case VORBIS_invalid_first_page:
      return "invalid first Ogg page (not a Vorbis stream?)";
    case VORBIS_bad_packet_type:
      return "bad packet type";
    case VORBIS_cant_find_last_page:
      return "cannot find the last Ogg page";
    case VORBIS_ogg_skeleton_not_supported:
      return "Ogg skeleton streams are not supported";
    default:
      // Codes without a text of their own keep their number, so the message can still be looked
      // up.
      return "stb_vorbis error " + std::to_string(code);
  }
}

}  // namespace

bool VorbisDecoder::LooksLikeOgg(std::span<const uint8_t> bytes) {
  // The size test comes first, so memcmp never reads past a shorter or empty span.
  return bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0;
}

bool VorbisDecoder::Decode(std::span<const uint8_t> bytes, PcmBuffer& out, std::string& error) {
  out = PcmBuffer{};
  if (!LooksLikeOgg(bytes)) {
    error = "not an Ogg file (no OggS header)";
    return false;
  }
  // stb_vorbis takes the length as an int, so a larger size would not survive the cast below.
  if (bytes.size() > static_cast<size_t>(INT_MAX)) {
    error = "file is too large";
    return false;
  }

  int code = 0;
  stb_vorbis* vorbis = stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &code, nullptr);
  if (vorbis == nullptr) {
    error = "Ogg Vorbis: " + VorbisErrorText(code);
    return false;
  }
  // The info is returned by value, which is why its sample rate can still be read after the
  // decoder is closed.
  const stb_vorbis_info info = stb_vorbis_get_info(vorbis);
  if (info.channels < 1 || info.channels > 2) {
    error = "unsupported channel count " + std::to_string(info.channels) + " (mono or stereo only)";
    stb_vorbis_close(vorbis);
    return false;
  }

  // Decode in blocks until the stream runs dry; the length in the last page is only a hint.
  const int channels = info.channels;
  constexpr int kBlockFrames = 4096;
  // Room for 4096 frames: 4096 samples for mono, 8192 for stereo.
  std::vector<int16_t> block(static_cast<size_t>(kBlockFrames) * channels);
  for (;;) {
    const int frames =
        stb_vorbis_get_samples_short_interleaved(vorbis, channels, block.data(), static_cast<int>(block.size()));
    if (frames <= 0) break;
    // The call takes its capacity in samples but returns frames per channel, hence the
    // multiplication: 1000 stereo frames append 2000 samples. Only that filled part of the block
    // is copied.
    out.samples.insert(out.samples.end(), block.begin(), block.begin() + frames * channels);
  }
  stb_vorbis_close(vorbis);

  if (out.samples.empty()) {
    out = PcmBuffer{};
    error = "Ogg Vorbis stream holds no samples";
    return false;
  }
  out.channels = channels;
  out.sampleRate = static_cast<int>(info.sample_rate);
  if (out.sampleRate <= 0) {
    out = PcmBuffer{};
    error = "Ogg Vorbis stream has sample rate 0";
    return false;
  }
  return true;
}

}  // namespace engine
