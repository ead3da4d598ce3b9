// The easing curves: exact ends, known midpoints, the shapes of bounce and elastic, and names.

#include <cmath>

#include <gtest/gtest.h>

#include "engine/tween/Ease.h"

using engine::Ease;
using engine::EaseValue;

namespace {

// Relies on the enum values running from 0 to kEaseCount - 1 without gaps, as the loops over all
// curves do.
Ease Nth(int i) { return static_cast<Ease>(i); }

TEST(Ease, EveryCurveStartsAtExactlyZeroAndEndsAtExactlyOne) {
  for (int i = 0; i < engine::kEaseCount; ++i) {
    SCOPED_TRACE(engine::EaseName(Nth(i)));
    // Compared exactly, with no tolerance, so a curve whose formula only comes close to 0 or 1
    // fails here.
    EXPECT_EQ(EaseValue(Nth(i), 0.0f), 0.0f);
    EXPECT_EQ(EaseValue(Nth(i), 1.0f), 1.0f);
    EXPECT_EQ(EaseValue(Nth(i), -0.5f), 0.0f) << "input is clamped";
    EXPECT_EQ(EaseValue(Nth(i), 1.5f), 1.0f) << "input is clamped";
    // NaN is neither below 0 nor above 1, so a clamp made of plain comparisons could let it
    // through. The expected result is the start of the curve.
    EXPECT_EQ(EaseValue(Nth(i), std::nanf("")), 0.0f);
  }
}

struct Known {
  Ease ease;
  float t;
  float value;
};

// Worked out by hand from the textbook formulas.
TEST(Ease, KnownValuesInBetween) {
  // For example, InOutQuad at 0.25 is 2 * 0.25^2 = 0.125, and InBack at 0.5 is 2.70158 * 0.125 -
  // 1.70158 * 0.25 = -0.0876975, below zero because the curve first pulls back.
  const Known table[] = {
      {Ease::Linear, 0.3f, 0.3f},
      {Ease::InQuad, 0.5f, 0.25f},
      {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::InOutQuad, 0.25f, 0.125f},
      {Ease::InOutQuad, 0.75f, 0.875f},
      {Ease::InCubic, 0.5f, 0.125f},
      {Ease::OutCubic, 0.5f, 0.875f},
      {Ease::InOutCubic, 0.25f, 0.0625f},
      {Ease::InQuart, 0.5f, 0.0625f},
      {Ease::OutQuart, 0.5f, 0.9375f},
      {Ease::InQuint, 0.5f, 0.03125f},
      {Ease::OutQuint, 0.5f, 0.96875f},
      {Ease::InOutQuint, 0.25f, 0.015625f},
      {Ease::InSine, 0.5f, 0.29289322f},
      {Ease::OutSine, 0.5f, 0.70710678f},
      {Ease::InOutSine, 0.25f, 0.14644661f},
      {Ease::InExpo, 0.5f, 0.03125f},
      {Ease::OutExpo, 0.5f, 0.96875f},
      {Ease::InOutExpo, 0.25f, 0.015625f},
      {Ease::InCirc, 0.5f, 0.13397460f},
      {Ease::OutCirc, 0.5f, 0.86602540f},
      {Ease::InBack, 0.5f, -0.0876975f},
      {Ease::OutBack, 0.5f, 1.0876975f},
      {Ease::InOutBack, 0.5f, 0.5f},
      {Ease::InElastic, 0.5f, -0.015625f},
      {Ease::OutElastic, 0.5f, 1.015625f},
      {Ease::OutElastic, 0.15f, 1.35355339f},  // sine at its top: 1 + 2^-1.5
      {Ease::InBounce, 0.5f, 0.234375f},
      {Ease::OutBounce, 0.5f, 0.765625f},
      {Ease::InOutBounce, 0.25f, 0.1171875f},
  };
  for (const Known& k : table) {
    SCOPED_TRACE(std::string(engine::EaseName(k.ease)) + " at " + std::to_string(k.t));
    EXPECT_NEAR(EaseValue(k.ease, k.t), k.value, 1e-5f);
  }
}

// In-curves mirror out-curves (in(t) = 1 - out(1 - t)) and in-out curves are point-symmetric about
// the middle; a wrong sign or constant in any one formula breaks one of these.
TEST(Ease, InOutAndInOutCurvesAreMirrorImages) {
  // Needs the enum order in, out, in-out for each family, starting at InQuad. A curve added out of
  // this pattern would shift every later group of three.
  for (int family = static_cast<int>(Ease::InQuad); family < engine::kEaseCount; family += 3) {
    const Ease in = Nth(family), out = Nth(family + 1), inOut = Nth(family + 2);
    SCOPED_TRACE(engine::EaseName(in));
    EXPECT_NEAR(EaseValue(inOut, 0.5f), 0.5f, 1e-5f);
    for (float t = 0.05f; t < 1.0f; t += 0.05f) {
      // The tolerance is wider than in the table above, since t is summed in steps and 1 - t is
      // rounded again before a steep curve magnifies the difference.
      EXPECT_NEAR(EaseValue(in, t), 1 - EaseValue(out, 1 - t), 1e-4f) << "t=" << t;
      EXPECT_NEAR(EaseValue(inOut, t), 1 - EaseValue(inOut, 1 - t), 1e-4f) << "t=" << t;
    }
  }
}

TEST(Ease, OutBounceTouchesTheGroundBetweenEverShorterBounces) {
  // It reaches 1 at the end of each fall and dips in between, never leaving [0, 1].
  float lowest = 1, highest = 0;
  for (int i = 0; i <= 1000; ++i) {
    const float v = EaseValue(Ease::OutBounce, i / 1000.0f);
    lowest = std::min(lowest, v);
    highest = std::max(highest, v);
  }
  EXPECT_GE(lowest, 0.0f);
  // The small allowance is for float rounding at the landings, where the curve touches 1.
  EXPECT_LE(highest, 1.0f + 1e-6f);
  EXPECT_NEAR(EaseValue(Ease::OutBounce, 1 / 2.75f), 1.0f, 1e-5f);  // first landing
  EXPECT_NEAR(EaseValue(Ease::OutBounce, 2 / 2.75f), 1.0f, 1e-5f);  // second landing
  // The tops of the bounces, each lower than the last.
  EXPECT_NEAR(EaseValue(Ease::OutBounce, 1.5f / 2.75f), 0.75f, 1e-5f);
  // Each bounce falls short of 1 by a quarter of the one before: 1/4, then 1/16, then 1/64, giving
  // 0.75, 0.9375 and 0.984375.
  EXPECT_NEAR(EaseValue(Ease::OutBounce, 2.25f / 2.75f), 0.9375f, 1e-5f);
  EXPECT_NEAR(EaseValue(Ease::OutBounce, 2.625f / 2.75f), 0.984375f, 1e-5f);
  // Monotonic during the first fall.
  for (float t = 0.01f; t < 1 / 2.75f; t += 0.01f)
    EXPECT_LT(EaseValue(Ease::OutBounce, t - 0.01f), EaseValue(Ease::OutBounce, t));
}

TEST(Ease, OutElasticOvershootsThenSettlesOnOne) {
  // The lowest value starts at 2, above anything the curve reaches, so the first sample after the
  // peak replaces it.
  float highest = 0, lowestAfterPeak = 2;
  for (int i = 0; i <= 1000; ++i) {
    const float t = i / 1000.0f;
    const float v = EaseValue(Ease::OutElastic, t);
    highest = std::max(highest, v);
    // Samples up to 0.2 are left out because the curve climbs from 0 there, and that would be
    // taken for the lowest point.
    if (t > 0.2f) lowestAfterPeak = std::min(lowestAfterPeak, v);
    // The swing shrinks as 2^(-10t): at 0.7 that is 2^-7, about 0.0078, already within the
    // tolerance of 0.01.
    if (t > 0.7f) {
      EXPECT_NEAR(v, 1.0f, 0.01f) << "settled by t=" << t;
    }
  }
  // At t = 0.135 the swing is 2^-1.35, about 0.392, times a sine of about 0.951, so the peak is
  // near 1.373.
  EXPECT_NEAR(highest, 1.3731f, 1e-3f) << "the first swing, near t = 0.135";
  EXPECT_NEAR(lowestAfterPeak, 0.8681f, 1e-3f) << "swings back below 1 near t = 0.285";
}

TEST(Ease, ParsesContentNamesAndTheirCommonSpellings) {
  for (int i = 0; i < engine::kEaseCount; ++i) {
    // Every name must lead back to its own curve, so two curves sharing a name would fail for one
    // of them.
    auto parsed = engine::ParseEase(engine::EaseName(Nth(i)));
    ASSERT_TRUE(parsed.has_value()) << engine::EaseName(Nth(i));
    EXPECT_EQ(*parsed, Nth(i));
  }
  EXPECT_EQ(engine::EaseName(Ease::OutBounce), "out-bounce");
  EXPECT_EQ(engine::EaseName(Ease::InOutElastic), "in-out-elastic");
  EXPECT_EQ(engine::ParseEase("OutElastic"), Ease::OutElastic);
  EXPECT_EQ(engine::ParseEase("in_out_quad"), Ease::InOutQuad);
  EXPECT_EQ(engine::ParseEase("LINEAR"), Ease::Linear);
  EXPECT_FALSE(engine::ParseEase("out-wobble").has_value());
  EXPECT_FALSE(engine::ParseEase("").has_value());
  // A direction without a family names no curve, so parsing must not settle for a matching
  // beginning.
  EXPECT_FALSE(engine::ParseEase("out").has_value());
  EXPECT_EQ(engine::kDefaultEase, Ease::OutQuad);
}

TEST(Ease, ReflectionKnowsTheNames) {
  bool found = false;
  for (auto& [name, value] : engine::EnumNames<Ease>::Get())
    if (name == "out-bounce") found = value == static_cast<int>(Ease::OutBounce);
  EXPECT_TRUE(found);
  // Together with the lookup above, this catches a curve that was added to the enum but not to the
  // reflected names.
  EXPECT_EQ(engine::EnumNames<Ease>::Get().size(), static_cast<size_t>(engine::kEaseCount));
}

}  // namespace
