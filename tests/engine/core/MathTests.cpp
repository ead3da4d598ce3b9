// The game's math conventions: headings and Euler order.

#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "engine/core/MathConventions.h"

namespace {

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

TEST(MathConventionsTest, EulerRoundTripsInZXYOrder) {
  for (glm::vec3 e : {glm::vec3(10, 20, 30), glm::vec3(45, 300, 0), glm::vec3(0, 0, 90), glm::vec3(80, 10, 350)}) {
    glm::quat q = engine::QuatFromEuler(e);
    glm::quat expected =
        engine::AngleAxis(e.y, {0, 1, 0}) * engine::AngleAxis(e.x, {1, 0, 0}) * engine::AngleAxis(e.z, {0, 0, 1});
    EXPECT_NEAR(std::abs(glm::dot(q, expected)), 1.0f, 1e-5f);
    glm::quat back = engine::QuatFromEuler(engine::EulerFromQuat(q));
    EXPECT_NEAR(std::abs(glm::dot(q, back)), 1.0f, 1e-4f) << e.x << " " << e.y << " " << e.z;
  }
}

TEST(MathConventionsTest, LookRotationPointsForwardAlongTheDirection) {
  glm::vec3 dir = glm::normalize(glm::vec3(1, 0.5f, -2));
  glm::quat q = engine::LookRotation(dir);
  EXPECT_TRUE(glm::all(glm::epsilonEqual(q * glm::vec3(0, 0, 1), dir, 1e-5f)));
  EXPECT_GT((q * glm::vec3(0, 1, 0)).y, 0.0f) << "up stays up";
}

}  // namespace
