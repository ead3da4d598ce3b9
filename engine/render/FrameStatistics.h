#pragma once
// FrameStatistics: the frame times of a run and the GPU time of each pass, summarised as median,
// 99th percentile and maximum. The window loop and the render benchmark feed it one frame at a
// time and print Summary() at the end.
//
// Times go into fixed histograms (0.05 ms bins up to 1 s; longer times count in the last bin), so a
// long session keeps no list of frames and adding allocates nothing. Percentiles are read to the
// bin's width; the maximum is exact.

#include "engine/render/PassTimer.h"

#include <array>
#include <string>
#include <vector>

namespace engine {

struct RenderStats;

/// One histogram of times [Units: ms].
class TimeHistogram {
 public:
  static constexpr double kBinMs = 0.05;
  static constexpr size_t kBins = 20000;

  void Add(double milliseconds);
  int Count() const { return count_; }
  /// The time below which `fraction` (0..1) of the samples fall, to the bin's width (the bin's
  /// centre); 0 with no samples.
  double Percentile(double fraction) const;
  double Median() const { return Percentile(0.5); }
  double Max() const { return max_; }
  double Mean() const { return count_ ? sum_ / count_ : 0.0; }

 private:
  std::vector<int> bins_ = std::vector<int>(kBins, 0);
  int count_ = 0;
  double max_ = 0.0;
  double sum_ = 0.0;
};

class FrameStatistics {
 public:
  /// One frame's real length, from the start of one loop step to the start of the next [Units: ms].
  void AddFrame(double milliseconds) { frames_.Add(milliseconds); }
  /// The pass times of the renderer's latest stats, when it has some (RenderStats::passTimesValid).
  void AddPasses(const RenderStats& stats);

  const TimeHistogram& Frames() const { return frames_; }
  const TimeHistogram& Pass(RenderPass pass) const { return passes_[static_cast<size_t>(pass)]; }

  /// Lines of text, for example:
  ///   600 frames, median 7.9 ms, 99th percentile 12.4 ms, max 17.0 ms
  ///   per pass (GPU time, ms)   median     p99     max    mean
  ///   sky/clear                   0.40    0.60    0.90    0.41
  ///   ...
  /// The per-pass table is left out when no pass times were added.
  std::vector<std::string> Summary() const;

 private:
  TimeHistogram frames_;
  std::array<TimeHistogram, kRenderPassCount> passes_;
};

}  // namespace engine
