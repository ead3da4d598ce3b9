#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tools/synth/ClipRenderer.h"
#include "tools/synth/RecipeParser.h"

namespace {

using synth::ClipRenderer;
using synth::kSampleRate;
using synth::Recipe;

Recipe Parse(const std::string& json) {
  std::vector<synth::RecipeError> errors;
  auto recipe = synth::RecipeParser::Parse(json, "test.json", "Test", "Effects", errors);
  std::string all;
  for (const auto& e : errors) all += e.ToString() + "\n";
  EXPECT_TRUE(recipe) << all;
  return recipe.value_or(Recipe{});
}

std::vector<float> Render(const std::string& json) {
  std::string error;
  std::vector<float> samples = ClipRenderer::Render(Parse(json), error);
  EXPECT_FALSE(samples.empty()) << error;
  return samples;
}

float Peak(const std::vector<float>& s) {
  float peak = 0;
  for (float v : s) peak = std::max(peak, std::abs(v));
  return peak;
}

TEST(ClipRenderer, NormalisesThePeakAndIsDeterministic) {
  const std::string json = R"({"peak_db": -3, "voices": [
      {"wave": "noise", "length": 0.1, "filters": [{"type": "bandpass", "cutoff": 900, "q": 4}]},
      {"wave": "saw", "freq": 220, "length": 0.1, "gain": 0.2}]})";
  const std::vector<float> a = Render(json);
  EXPECT_NEAR(Peak(a), std::pow(10.0, -3.0 / 20), 1e-5);
  EXPECT_EQ(a, Render(json));
}

TEST(ClipRenderer, OneShotsStartAndEndSilentAndLastUntilTheirReleaseEnds) {
  // Gate 0.2 s + release 0.1 s; a square wave at full level would click if cut.
  const std::vector<float> s = Render(R"({"voices": [{"wave": "square", "freq": 300, "length": 0.2,
      "envelope": {"attack": 0, "sustain": 1, "release": 0.1}}]})");
  EXPECT_NEAR(static_cast<double>(s.size()) / kSampleRate, 0.3, 0.002);
  EXPECT_EQ(s.front(), 0.f);
  EXPECT_EQ(s.back(), 0.f);
  // The 1 ms minimum attack: the 10th sample is still well below the peak.
  EXPECT_LT(std::abs(s[10]), 0.4f * Peak(s));
}

TEST(ClipRenderer, PercussiveVoicesRingThroughTheirDecayDespiteAShortGate) {
  const std::vector<float> s = Render(R"({"voices": [{"wave": "sine", "freq": 500, "length": 0.01,
      "envelope": {"attack": 0.001, "decay": 0.3, "sustain": 0, "release": 0.02}}]})");
  EXPECT_NEAR(static_cast<double>(s.size()) / kSampleRate, 0.321, 0.002);
  // Still audible well after the 10 ms gate.
  float later = 0;
  for (std::size_t i = kSampleRate / 10; i < kSampleRate / 10 + 200; ++i) later = std::max(later, std::abs(s[i]));
  EXPECT_GT(later, 0.05f);
}

TEST(ClipRenderer, EchoExtendsAOneShotUntilItDies) {
  const std::string dry = R"({"voices": [{"wave": "sine", "freq": 500, "length": 0.05}]})";
  const std::string wet = R"({"echo": {"delay": 0.1, "feedback": 0.5, "mix": 0.5},
      "voices": [{"wave": "sine", "freq": 500, "length": 0.05}]})";
  const std::vector<float> d = Render(dry), w = Render(wet);
  EXPECT_GT(w.size(), d.size() + kSampleRate / 2);
  // The first repeat sits one delay after the dry note.
  float repeat = 0;
  for (std::size_t i = kSampleRate / 10; i < kSampleRate / 10 + kSampleRate / 50; ++i)
    repeat = std::max(repeat, std::abs(w[i]));
  EXPECT_GT(repeat, 0.2f);
}

TEST(ClipRenderer, LoopsLastExactlyTheirBarsAndWrapTailsOntoTheStart) {
  // One bar at 120 BPM = 2 s. A note on the last beat with a long release rings past the end and an
  // echo repeats it: both must come back at the start, so the seam is as smooth as anywhere else.
  const Recipe recipe = Parse(R"({"tempo": 120, "bars": 1, "loop": true,
      "echo": {"delay": 0.3, "feedback": 0.4, "mix": 0.4},
      "instruments": {"pad": {"wave": "triangle", "envelope": {"attack": 0.01, "sustain": 1, "release": 0.8}}},
      "tracks": [{"instrument": "pad", "step": 1, "pattern": ". . . A3"}]})");
  std::string error;
  const std::vector<float> s = ClipRenderer::Render(recipe, error);
  ASSERT_EQ(s.size(), static_cast<std::size_t>(2 * kSampleRate));
  EXPECT_EQ(ClipRenderer::LoopSamples(recipe), 2 * kSampleRate);
  // The wrapped tail: sound in the first 0.2 s although no note starts before 1.5 s.
  float head = 0;
  for (std::size_t i = 0; i < kSampleRate / 5; ++i) head = std::max(head, std::abs(s[i]));
  EXPECT_GT(head, 0.1f);
  float largestStep = 0;
  for (std::size_t i = 1; i < s.size(); ++i) largestStep = std::max(largestStep, std::abs(s[i] - s[i - 1]));
  EXPECT_LE(std::abs(s.front() - s.back()), largestStep);
  EXPECT_LT(std::abs(s.front() - s.back()), 0.05f);
}

TEST(ClipRenderer, SilenceIsAnError) {
  std::string error;
  EXPECT_TRUE(
      ClipRenderer::Render(Parse(R"({"voices": [{"wave": "sine", "freq": 440, "length": 0.1, "gain": 0}]})"), error)
          .empty());
  EXPECT_EQ(error, "renders to silence");
}

}  // namespace
