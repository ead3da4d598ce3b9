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

}  // namespace
}  // namespace physics_test
