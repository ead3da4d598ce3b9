// The game's math conventions (headings, Euler order) and the stepping and angle helpers.

#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "engine/core/MathConventions.h"

namespace {

// A heading turns +Z about the Y axis, so x follows the sine and z the cosine: 90 gives (1, 0, 0).
// The quaternion and the direct formula are both held to the same table, so the two cannot drift
// apart.
TEST(MathConventionsTest, HeadingTurnsForwardAsDocumented) {
  struct Case {
    float degrees;
    glm::vec3 expected;
  };
  for (const Case& c : {Case{0, {0, 0, 1}}, Case{90, {1, 0, 0}}, Case{180, {0, 0, -1}}, Case{-90, {-1, 0, 0}}}) {
    glm::vec3 viaQuat = engine::AngleAxis(c.degrees, {0, 1, 0}) * glm::vec3(0, 0, 1);
    EXPECT_TRUE(glm::all(glm::epsilonEqual(viaQuat, c.expected, 1e-5f))) << c.degrees;
    EXPECT_TRUE(glm::all(glm::epsilonEqual(engine::HeadingDirection(c.degrees), c.expected, 1e-5f))) << c.degrees;
  }
  EXPECT_NEAR(engine::HeadingOf({1, 0, 0}), 90.0f, 1e-4f);
}

// Euler angles are in degrees, and the vector's x, y and z name the axes, not the order of
// turning.
TEST(MathConventionsTest, EulerRoundTripsInZXYOrder) {
  for (glm::vec3 e : {glm::vec3(10, 20, 30), glm::vec3(45, 300, 0), glm::vec3(0, 0, 90), glm::vec3(80, 10, 350)}) {
    glm::quat q = engine::QuatFromEuler(e);
    // The rightmost factor acts on a vector first, so this product turns about Z, then X, then Y.
    // Swapping factors gives another rotation for the mixed triples.
    glm::quat expected =
        engine::AngleAxis(e.y, {0, 1, 0}) * engine::AngleAxis(e.x, {1, 0, 0}) * engine::AngleAxis(e.z, {0, 0, 1});
    // q and -q are one rotation, so the sign of the dot product is ignored.
    EXPECT_NEAR(std::abs(glm::dot(q, expected)), 1.0f, 1e-5f);
    // Rotations are compared, not angles, because several triples describe one rotation: 300 about
    // Y may just as well come back as -60.
    glm::quat back = engine::QuatFromEuler(engine::EulerFromQuat(q));
    EXPECT_NEAR(std::abs(glm::dot(q, back)), 1.0f, 1e-4f) << e.x << " " << e.y << " " << e.z;
  }
}

TEST(MathConventionsTest, LookRotationPointsForwardAlongTheDirection) {
  glm::vec3 dir = glm::normalize(glm::vec3(1, 0.5f, -2));
  glm::quat q = engine::LookRotation(dir);
  EXPECT_TRUE(glm::all(glm::epsilonEqual(q * glm::vec3(0, 0, 1), dir, 1e-5f)));
  // The direction alone leaves the roll about it free; this check rules out a result that is
  // upside down.
  EXPECT_GT((q * glm::vec3(0, 1, 0)).y, 0.0f) << "up stays up";
}

bool Near(const glm::vec3& a, const glm::vec3& b, float eps = 1e-5f) { return glm::all(glm::epsilonEqual(a, b, eps)); }
// The same rotation (q and -q both count).
bool SameRotation(const glm::quat& a, const glm::quat& b, float eps = 1e-5f) {
  // For unit quaternions the absolute dot product is the cosine of half the angle between them.
  // The check is therefore looser than eps looks: 1e-5 lets through about 0.5 degrees, 1e-4 about
  // 1.6.
  return std::abs(std::abs(glm::dot(a, b)) - 1.0f) < eps;
}

TEST(MathHelpersTest, MoveTowardsStepsByAtMostTheDeltaAndLandsExactly) {
  struct Case {
    float current, target, maxDelta, expected;
  };
  // The comparison is exact, so a step that reaches the target must return the target itself: 0
  // towards 2 by 3 gives 2, not 3. A negative step leaves the value alone instead of moving it
  // away.
  for (const Case& c : {Case{0, 10, 3, 3}, Case{10, 0, 3, 7}, Case{0, 2, 3, 2}, Case{5, 5, 1, 5}, Case{1, 4, -2, 1},
                        Case{-1, -4, 1, -2}}) {
    EXPECT_EQ(engine::MoveTowards(c.current, c.target, c.maxDelta), c.expected)
        << c.current << " -> " << c.target << " by " << c.maxDelta;
  }

  struct VecCase {
    glm::vec3 current, target;
    float maxDelta;
    glm::vec3 expected;
  };
  for (const VecCase& c : {VecCase{{0, 0, 0}, {3, 0, 4}, 2.5f, {1.5f, 0, 2}},  // halfway along a 5 m line
                           VecCase{{1, 1, 1}, {1, 1, 2}, 5, {1, 1, 2}},        // closer than the step: lands
                           VecCase{{0, 0, 0}, {0, -2, 0}, 0.5f, {0, -0.5f, 0}},
                           VecCase{{2, 0, 0}, {0, 0, 0}, -1, {2, 0, 0}}}) {  // a negative step stays put
    EXPECT_TRUE(Near(engine::MoveTowards(c.current, c.target, c.maxDelta), c.expected)) << c.maxDelta;
  }
}

TEST(MathHelpersTest, RotateTowardsTurnsByAtMostTheStepTheShortWay) {
  struct Case {
    float fromHeading, toHeading, maxDegrees, expectedHeading;
  };
  // From 350 to 10 the short way is 20 degrees, so a step of 12 ends at 362, which is 2. A limit
  // of 200 over a gap of 180 stops at the target, and a negative limit keeps the start.
  for (const Case& c : {Case{0, 90, 12, 12}, Case{0, -90, 12, -12}, Case{350, 10, 12, 2},  // across 0, not back
                        Case{0, 5, 12, 5}, Case{30, 30, 12, 30}, Case{0, 180, 200, 180}, Case{0, 90, -5, 0}}) {
    const glm::quat from = engine::AngleAxis(c.fromHeading, {0, 1, 0});
    const glm::quat to = engine::AngleAxis(c.toHeading, {0, 1, 0});
    const glm::quat turned = engine::RotateTowards(from, to, c.maxDegrees);
    EXPECT_TRUE(SameRotation(turned, engine::AngleAxis(c.expectedHeading, {0, 1, 0}), 1e-4f))
        << c.fromHeading << " -> " << c.toHeading << " by " << c.maxDegrees << ": heading "
        << engine::HeadingOf(turned * glm::vec3(0, 0, 1));
  }
  // Off the ground plane the step is measured along the great circle between the two.
  const glm::quat from = engine::QuatFromEuler({10, 20, 30});
  const glm::quat to = engine::QuatFromEuler({-40, 150, 5});
  // The two parts add up to the total only if the step lies on the shortest arc; a detour would
  // make the second part larger.
  const float total = engine::AngleBetween(from, to);
  const glm::quat step = engine::RotateTowards(from, to, 15);
  EXPECT_NEAR(engine::AngleBetween(from, step), 15.0f, 1e-2f);
  EXPECT_NEAR(engine::AngleBetween(step, to), total - 15.0f, 1e-2f);
  // No two rotations are more than 180 degrees apart, so a limit of 1000 must land on the target
  // even when its quaternion has the opposite sign.
  EXPECT_TRUE(SameRotation(engine::RotateTowards(from, -to, 1000), to)) << "q and -q are one rotation";
}

// Exactly behind reads as +180, so the closing sweep over headings starts at -170: -180 is the
// same direction and would not come back with its own sign.
TEST(MathHelpersTest, AnglesBetweenDirectionsSignedAboutAnAxis) {
  struct Case {
    glm::vec3 from, to, axis;
    float unsignedDegrees, signedDegrees;
  };
  const glm::vec3 up{0, 1, 0};
  // For (1, 3, 1) the unsigned angle is acos(1 / sqrt(11)), about 72.45, while dropping y leaves
  // (1, 0, 1), which is 45 from +Z. Inputs without a usable direction must give 0, not NaN.
  for (const Case& c : {
           Case{{0, 0, 1}, {1, 0, 0}, up, 90, 90},          // +Z to +X about up is a heading of +90
           Case{{0, 0, 1}, {-1, 0, 0}, up, 90, -90},        //
           Case{{0, 0, 1}, {0, 0, -1}, up, 180, 180},       // exactly behind reads +180
           Case{{0, 0, 2}, {0, 0, 5}, up, 0, 0},            // lengths do not matter
           Case{{1, 0, 0}, {1, 0, 1}, {0, -1, 0}, 45, 45},  // about down the sign flips: +X to +Z
           Case{{0, 0, 1}, {1, 3, 1}, up, 72.4516f, 45},    // the signed angle uses the ground projection
           Case{{0, 0, 0}, {1, 0, 0}, up, 0, 0},            // no direction
           Case{{0, 1, 0}, {1, 0, 0}, up, 90, 0},           // `from` along the axis: no projection
       }) {
    EXPECT_NEAR(engine::AngleBetween(c.from, c.to), c.unsignedDegrees, 1e-3f) << c.to.x << c.to.y << c.to.z;
    EXPECT_NEAR(engine::SignedAngle(c.from, c.to, c.axis), c.signedDegrees, 1e-3f) << c.to.x << c.to.y << c.to.z;
  }
  // Agrees with the heading convention all round the circle.
  for (float heading = -170; heading <= 180; heading += 10)
    EXPECT_NEAR(engine::SignedAngle({0, 0, 1}, engine::HeadingDirection(heading), up), heading, 1e-3f);
}

TEST(MathHelpersTest, FromToRotationTurnsOneDirectionIntoTheOther) {
  struct Case {
    glm::vec3 from, to;
  };
  // Opposite directions have a zero cross product, which gives no axis to turn about, so that case
  // is tried along Z, X and Y. The differing lengths show that only direction counts.
  for (const Case& c : {Case{{0, 0, 1}, {1, 0, 0}}, Case{{1, 2, 3}, {-3, 0.5f, 2}}, Case{{0, 0, 1}, {0, 0, 1}},
                        Case{{0, 0, 1}, {0, 0, -4}}, Case{{1, 0, 0}, {-1, 0, 0}}, Case{{0, 1, 0}, {0, -1, 0}},
                        Case{{0, 0, 2}, {0, 0, 0.5f}}}) {
    const glm::quat q = engine::FromToRotation(c.from, c.to);
    EXPECT_TRUE(Near(q * glm::normalize(c.from), glm::normalize(c.to), 1e-5f)) << c.to.x << " " << c.to.y;
    // Any extra twist about the target direction would still pass the check above, but would make
    // the turn larger than the angle between the directions. The quaternion with w = 1 is the
    // identity.
    EXPECT_NEAR(engine::AngleBetween(glm::quat(1, 0, 0, 0), q), engine::AngleBetween(c.from, c.to), 1e-2f)
        << "the shortest turn";
  }
  // A direction on the ground turned around keeps up as up (a half turn about Y).
  EXPECT_TRUE(Near(engine::FromToRotation({0, 0, 1}, {0, 0, -1}) * glm::vec3(0, 1, 0), {0, 1, 0}));
  // A zero vector has no direction to turn from, so the result is no rotation.
  EXPECT_TRUE(SameRotation(engine::FromToRotation({0, 0, 0}, {1, 0, 0}), glm::quat(1, 0, 0, 0)));
}

}  // namespace
