// [Render][Statistics] The frame statistics: percentiles to the histogram's bin, the exact maximum,
// pass times counted only from frames that brought them, and the summary's lines.

#include "engine/render/FrameStatistics.h"
#include "engine/render/Renderer.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(FrameStatistics, PercentilesFollowTheSamplesAndTheMaximumIsExact) {
  TimeHistogram h;
  EXPECT_EQ(h.Median(), 0.0);
  for (int i = 1; i <= 100; ++i) h.Add(i * 0.5);  // 0.5 .. 50 ms
  h.Add(1234.5);                                  // past the last bin
  EXPECT_EQ(h.Count(), 101);
  EXPECT_NEAR(h.Median(), 25.5, TimeHistogram::kBinMs);
  EXPECT_NEAR(h.Percentile(0.99), 50.0, TimeHistogram::kBinMs);
  EXPECT_NEAR(h.Percentile(0.0), 0.5, TimeHistogram::kBinMs);
  EXPECT_EQ(h.Max(), 1234.5);
  EXPECT_EQ(h.Percentile(1.0), 1234.5) << "the last bin reads as the maximum, not as 1 s";
}

TEST(FrameStatistics, PassTimesCountOnlyFromFramesThatBroughtThem) {
  FrameStatistics stats;
  RenderStats frame;
  frame.passMs[static_cast<size_t>(RenderPass::Water)] = 2.0f;
  stats.AddFrame(10.0);
  stats.AddPasses(frame);  // not valid: nothing counted
  EXPECT_EQ(stats.Pass(RenderPass::Water).Count(), 0);
  ASSERT_EQ(stats.Summary().size(), 1u) << "no pass table without pass times";
  EXPECT_NE(stats.Summary()[0].find("1 frames, median 10.0 ms, 99th percentile 10.0 ms, max 10.0 ms"),
            std::string::npos)
      << stats.Summary()[0];

  frame.passTimesValid = true;
  stats.AddPasses(frame);
  EXPECT_EQ(stats.Pass(RenderPass::Water).Count(), 1);
  EXPECT_NEAR(stats.Pass(RenderPass::Water).Median(), 2.0, TimeHistogram::kBinMs);
  const std::vector<std::string> lines = stats.Summary();
  ASSERT_EQ(lines.size(), 2 + kRenderPassCount);
  EXPECT_NE(lines[1].find("median"), std::string::npos);
  for (size_t i = 0; i < kRenderPassCount; ++i)
    EXPECT_EQ(lines[2 + i].rfind(RenderPassName(static_cast<RenderPass>(i)), 0), 0u) << lines[2 + i];
}

}  // namespace
}  // namespace engine
