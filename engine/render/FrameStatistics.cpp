/*
 * Turns frame times and per-pass GPU times into histograms, then into lines of text. Add only
 * bumps a counter and running totals; Percentile walks the bins when a summary is asked for.
 */
#include "engine/render/FrameStatistics.h"

#include "engine/render/Renderer.h"

#include <spdlog/fmt/fmt.h>

#include <algorithm>

namespace engine {

void TimeHistogram::Add(double milliseconds) {
  const double ms = std::max(milliseconds, 0.0);
  // Capped before the cast, so a huge time cannot overflow the index: 7.92 ms / 0.05 = 158.4 goes
  // to bin 158.
  const auto bin = static_cast<size_t>(std::min(ms / kBinMs, static_cast<double>(kBins - 1)));
  ++bins_[bin];
  ++count_;
  max_ = std::max(max_, ms);
  sum_ += ms;
}

double TimeHistogram::Percentile(double fraction) const {
  if (count_ == 0) return 0.0;
  const double wanted = std::clamp(fraction, 0.0, 1.0) * count_;
  int seen = 0;
  for (size_t i = 0; i < kBins; ++i) {
    seen += bins_[i];
    // Without seen > 0, a fraction of 0 would stop at bin 0 even when that bin is empty.
    if (seen > 0 && seen >= wanted) {
      if (i == kBins - 1) return max_;  // the bin of everything longer: only its maximum is known
      // Bin 158 has its centre at 7.925 ms; the cap keeps a lone 7.92 ms sample from reading above
      // the maximum.
      return std::min((static_cast<double>(i) + 0.5) * kBinMs, max_);
    }
  }
  return max_;
}

void FrameStatistics::AddPasses(const RenderStats& stats) {
  if (!stats.passTimesValid) return;
  for (size_t i = 0; i < kRenderPassCount; ++i) passes_[i].Add(stats.passMs[i]);
}

std::vector<std::string> FrameStatistics::Summary() const {
  std::vector<std::string> lines;
  lines.push_back(fmt::format("{} frames, median {:.1f} ms, 99th percentile {:.1f} ms, max {:.1f} ms", frames_.Count(),
                              frames_.Median(), frames_.Percentile(0.99), frames_.Max()));
  // AddPasses fills every pass together, so the first count speaks for all.
  if (passes_[0].Count() == 0) return lines;
  lines.push_back(
      fmt::format("{:<24} {:>7} {:>7} {:>7} {:>7}", "per pass (GPU time, ms)", "median", "p99", "max", "mean"));
  for (size_t i = 0; i < kRenderPassCount; ++i) {
    const TimeHistogram& h = passes_[i];
    lines.push_back(fmt::format("{:<24} {:>7.2f} {:>7.2f} {:>7.2f} {:>7.2f}",
                                RenderPassName(static_cast<RenderPass>(i)), h.Median(), h.Percentile(0.99), h.Max(),
                                h.Mean()));
  }
  return lines;
}

}  // namespace engine
