/*
 * Encodes mono float samples into an Ogg Vorbis stream in memory, then writes it to disk. The
 * encoder is started once, which emits the headers, then fed in chunks, and a last empty feed
 * closes the stream. Finished pages collect in one byte vector, which is complete only after that
 * last feed. Failure to encode shows as an empty vector with an error text, to which the file
 * writer adds the path.
 */
#include "tools/synth/OggFile.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <fstream>

namespace synth {

namespace {

/// Owns libvorbis's encoder state and frees it in the reverse order of its making.
class Encoder {
 public:
  Encoder() {
    vorbis_info_init(&info_);
    vorbis_comment_init(&comment_);
  }
  ~Encoder() {
    // Start can stop halfway, so only the parts it managed to set up are cleared. The info and
    // comment structs are set up in the constructor and need no flag.
    if (streamReady_) ogg_stream_clear(&stream_);
    if (blockReady_) vorbis_block_clear(&block_);
    if (dspReady_) vorbis_dsp_clear(&dsp_);
    vorbis_comment_clear(&comment_);
    vorbis_info_clear(&info_);
  }
  Encoder(const Encoder&) = delete;
  Encoder& operator=(const Encoder&) = delete;

  bool Start(int sampleRate, std::uint32_t serial, std::string& error) {
    if (vorbis_encode_init_vbr(&info_, 1, sampleRate, OggFile::kQuality) != 0) {
      error = "the Vorbis encoder has no mode for mono at " + std::to_string(sampleRate) + " Hz";
      return false;
    }
    vorbis_comment_add_tag(&comment_, "ENCODER", "brawl-synth");
    // Each step runs only if the one before it succeeded, so streamReady_ alone stands for all
    // three.
    dspReady_ = vorbis_analysis_init(&dsp_, &info_) == 0;
    blockReady_ = dspReady_ && vorbis_block_init(&dsp_, &block_) == 0;
    streamReady_ = blockReady_ && ogg_stream_init(&stream_, static_cast<int>(serial & 0x7FFFFFFF)) == 0;
    if (!streamReady_) {
      error = "the Vorbis encoder could not start";
      return false;
    }
    // The three header packets, on pages of their own, as decoders expect.
    ogg_packet identification, comments, codebooks;
    vorbis_analysis_headerout(&dsp_, &comment_, &identification, &comments, &codebooks);
    ogg_stream_packetin(&stream_, &identification);
    ogg_stream_packetin(&stream_, &comments);
    ogg_stream_packetin(&stream_, &codebooks);
    ogg_page page;
    while (ogg_stream_flush(&stream_, &page) != 0) Append(page);
    return true;
  }

  /// Feeds samples; an empty span marks the end of the clip.
  void Feed(const float* samples, int count) {
    if (count > 0) {
      float** buffer = vorbis_analysis_buffer(&dsp_, count);
      for (int i = 0; i < count; ++i) buffer[0][i] = std::clamp(samples[i], -1.0f, 1.0f);
    }
    // A count of 0 is libvorbis's end-of-stream signal, so it must come once, after all samples.
    vorbis_analysis_wrote(&dsp_, count);
    Drain();
  }

  const std::vector<std::uint8_t>& bytes() const { return bytes_; }

 private:
  void Append(const ogg_page& page) {
    bytes_.insert(bytes_.end(), page.header, page.header + page.header_len);
    bytes_.insert(bytes_.end(), page.body, page.body + page.body_len);
  }
  // Encodes every block the analysis has ready and writes out the pages that fill.
  void Drain() {
    // The analysis holds samples back until a block is full, so one call may yield no block or
    // several.
    while (vorbis_analysis_blockout(&dsp_, &block_) == 1) {
      vorbis_analysis(&block_, nullptr);
      vorbis_bitrate_addblock(&block_);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp_, &packet) == 1) {
        ogg_stream_packetin(&stream_, &packet);
        ogg_page page;
        while (ogg_stream_pageout(&stream_, &page) != 0) Append(page);
      }
    }
    // At the end of the stream, the last partial page too.
    ogg_page page;
    if (ogg_stream_eos(&stream_))
      while (ogg_stream_flush(&stream_, &page) != 0) Append(page);
  }

  vorbis_info info_;
  vorbis_comment comment_;
  vorbis_dsp_state dsp_{};
  vorbis_block block_{};
  ogg_stream_state stream_{};
  bool dspReady_ = false, blockReady_ = false, streamReady_ = false;
  std::vector<std::uint8_t> bytes_;
};

}  // namespace

std::vector<std::uint8_t> OggFile::Encode(const std::vector<float>& samples, int sampleRate, std::uint32_t serial,
                                          std::string& error) {
  Encoder encoder;
  if (!encoder.Start(sampleRate, serial, error)) return {};
  constexpr int kChunk = 4096;  // samples handed to the encoder at a time
  for (std::size_t at = 0; at < samples.size(); at += kChunk) {
    // The last chunk takes what is left: 10000 samples go in as 4096, 4096 and 1808.
    encoder.Feed(samples.data() + at, static_cast<int>(std::min<std::size_t>(kChunk, samples.size() - at)));
  }
  encoder.Feed(nullptr, 0);
  return encoder.bytes();
}

bool OggFile::Write(const std::filesystem::path& path, const std::vector<float>& samples, int sampleRate,
                    std::uint32_t serial, std::string& error) {
  const std::vector<std::uint8_t> bytes = Encode(samples, sampleRate, serial, error);
  // Tested before the file is opened, since opening truncates it: a failed encode leaves an
  // earlier file as it was.
  if (bytes.empty()) {
    error = path.string() + ": " + error;
    return false;
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Flushing here brings out errors the destructor would swallow. A failed open or write also ends
  // up here, as the stream stays in its failed state.
  if (!out.flush()) {
    error = path.string() + ": cannot write the file";
    return false;
  }
  return true;
}

}  // namespace synth
