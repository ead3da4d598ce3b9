// [Physics][Navigation] Navigation agents on objects with rigid bodies: the crowd carries the
// body.

#include <algorithm>

#include <gtest/gtest.h>

#include "tests/engine/physics/PhysicsNavAgentFixture.h"

namespace physics_test {
namespace {

class CarriedBody : public PhysicsNavAgentTest, public ::testing::WithParamInterface<bool> {};

// Ten seconds: the bot stands for two, then walks 7 m across the arena at the bots' speed. Its
// feet (its object's origin) stay on the floor all along.
TEST_P(CarriedBody, ADynamicBodyTheCrowdCarriesKeepsItsFeetOnTheFloor) {
  MakeArena(/*meshFloor=*/GetParam());
  const Bot bot = MakeBot(glm::vec3(2.0f, 0.0f, 0.0f));
  ASSERT_TRUE(bot.agent->isOnNavMesh());

  const glm::vec3 destination(-5.0f, 0.0f, 1.0f);
  float lowest = 1e9f;
  float highest = -1e9f;
  float fastestFall = 0.0f;
  for (int step = 0; step < 500; ++step) {
    if (step == 100) {
      ASSERT_TRUE(bot.agent->SetDestination(destination));
    }
    Steps(1);
    const float feet = bot.object->transform().position().y;
    lowest = std::min(lowest, feet);
    highest = std::max(highest, feet);
    fastestFall = std::min(fastestFall, bot.body->velocity().y);
  }
  EXPECT_GT(lowest, -0.01f) << "the feet sank into the floor";
  EXPECT_LT(highest, 0.05f);
  EXPECT_GT(fastestFall, -0.5f) << "the body kept the speed gravity gave it";
  EXPECT_LT(glm::distance(bot.object->transform().position(), destination), 0.3f) << "it walked there";
}

INSTANTIATE_TEST_SUITE_P(Floors, CarriedBody, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& floor) { return floor.param ? "Mesh" : "Box"; });

// The hook remembers which body it carries; a body put in place of the first one is carried
// from the next step on, and keeps its feet on the floor as the first did.
TEST_F(PhysicsNavAgentTest, ABodyThatReplacesTheFirstIsCarriedInstead) {
  MakeArena(/*meshFloor=*/false);
  const Bot bot = MakeBot(glm::vec3(2.0f, 0.0f, 0.0f));
  ASSERT_TRUE(bot.agent->SetDestination(glm::vec3(-5.0f, 0.0f, 1.0f)));
  Steps(50);
  scene.DestroyImmediate(bot.body);
  auto* replacement = bot.object->AddComponent<engine::Rigidbody>();
  replacement->SetMass(70.0f);
  replacement->SetConstraints(engine::RigidbodyConstraints::FreezeRotationX |
                              engine::RigidbodyConstraints::FreezeRotationZ);
  float fastestFall = 0.0f;
  for (int step = 0; step < 100; ++step) {
    Steps(1);
    fastestFall = std::min(fastestFall, replacement->velocity().y);
  }
  EXPECT_GT(fastestFall, -0.5f) << "the new body kept the speed gravity gave it";
  const glm::vec3 carried = replacement->velocity();
  EXPECT_GT(glm::length(glm::vec2(carried.x, carried.z)), 1.0f) << "the new body is not carried along";
  // Read after the step: gravity has had one step on the body since the crowd set its velocity.
  const glm::vec3 agentVelocity = bot.agent->velocity();
  EXPECT_NEAR(carried.x, agentVelocity.x, 1e-3f);
  EXPECT_NEAR(carried.z, agentVelocity.z, 1e-3f);
}

}  // namespace
}  // namespace physics_test
