#pragma once
// AudioClip: one decoded sound (mono or stereo, 16-bit PCM) with its name, length and format.
//
// Clips are loaded once and shared: voices hold them as std::shared_ptr<const AudioClip>, and a clip
// lives as long as anything plays or references it. Loading never throws and never crashes on bad
// data; it returns a LoadResult whose error names the file and what is wrong with it.
//
// Upload: the samples go to an OpenAL buffer lazily, the first time a voice plays the clip on a
// device that has OpenAL (AudioDevice does this). The clip frees that buffer when it is destroyed,
// or the device frees it when the device closes first. Without OpenAL nothing is uploaded.
//
// Positional sound needs a mono clip: OpenAL plays stereo clips as they are, without panning or
// distance fading.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/PcmBuffer.h"

namespace engine {

class AudioDevice;

class AudioClip {
 public:
  /// The outcome of a load: a clip, or an error line such as
  /// "AudioClip: content/sfx/Hit.wav: unsupported channel count 6 (mono or stereo only)".
  struct LoadResult {
    std::shared_ptr<const AudioClip> clip;  ///< Null on failure.
    std::string error;                      ///< Empty on success.
    explicit operator bool() const { return clip != nullptr; }
  };

  /// Largest file LoadFile reads, in bytes (a few minutes of stereo music fit comfortably).
  static constexpr size_t kMaxFileBytes = 64u * 1024u * 1024u;

  /// Loads a WAV or Ogg Vorbis file; the format is told by the file's first bytes, not its
  /// extension. The clip's name is the file name without folder and extension ("Hit" for
  /// "content/sfx/Hit.wav").
  static LoadResult LoadFile(const std::string& path);

  /// Decodes a WAV or Ogg Vorbis file already in memory. `name` is the clip's name and is used in
  /// error messages. No reference to `bytes` is kept.
  static LoadResult LoadMemory(std::string name, std::span<const uint8_t> bytes);

  /// Wraps samples made in code (the sound synthesiser, tests). Refused when the channel count is
  /// not 1 or 2, the sample rate is not positive, there are no samples, or the sample count is not
  /// a multiple of the channel count.
  static LoadResult FromPcm(std::string name, PcmBuffer pcm);

  ~AudioClip();
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  const std::string& name() const { return name_; }
  /// Duration in seconds at pitch 1.
  float length() const { return static_cast<float>(frameCount()) / static_cast<float>(pcm_.sampleRate); }
  /// Frames per second (Hz).
  int sampleRate() const { return pcm_.sampleRate; }
  /// 1 (mono) or 2 (stereo).
  int channels() const { return pcm_.channels; }
  /// Samples per channel.
  size_t frameCount() const { return pcm_.samples.size() / static_cast<size_t>(pcm_.channels); }
  /// Interleaved 16-bit samples (left, right, left, ... for stereo).
  const std::vector<int16_t>& samples() const { return pcm_.samples; }

 private:
  friend class AudioDevice;
  AudioClip(std::string name, PcmBuffer pcm);

  std::string name_;
  PcmBuffer pcm_;
  // Owned by the device that uploaded the clip; both are cleared when that device closes.
  mutable AudioDevice* uploadedTo_ = nullptr;
  mutable unsigned int alBuffer_ = 0;  // an ALuint
};

}  // namespace engine
