#pragma once
// PcmBuffer: decoded sound as the audio classes keep it — interleaved signed 16-bit samples.

#include <cstdint>
#include <vector>

namespace engine {

/// Interleaved 16-bit PCM. For stereo the samples alternate left, right. A "frame" is one sample per
/// channel, so frameCount = samples.size() / channels.
struct PcmBuffer {
  std::vector<int16_t> samples;  ///< Interleaved, full scale -32768..32767.
  int channels = 0;              ///< 1 (mono) or 2 (stereo).
  int sampleRate = 0;            ///< Frames per second (Hz), > 0.
};

}  // namespace engine
