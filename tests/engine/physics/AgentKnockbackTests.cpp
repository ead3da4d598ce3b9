// [Physics][Navigation][Knockback] Pushing a bot off its path: off the crowd, a flight under
// physics, a landing, and back on the mesh where it landed, carrying on to where it was going.

#include <algorithm>

#include <gtest/gtest.h>

#include "engine/physics/AgentKnockback.h"
#include "tests/engine/physics/PhysicsNavAgentFixture.h"

namespace physics_test {
namespace {

using engine::AgentKnockback;

glm::vec2 Ground(glm::vec3 p) { return {p.x, p.z}; }

class AgentKnockbackTest : public PhysicsNavAgentTest, public ::testing::WithParamInterface<bool> {};

// A bot walks along X across the arena. One second in, a blast from its side throws it up and
// towards +Z; the crowd no longer holds it, so it flies, lands about four metres off its path,
// and walks on from there to where it was going. The parameter: whether content made its body
// kinematic (the push makes it dynamic for the flight and kinematic again after).
TEST_P(AgentKnockbackTest, APushedBotFliesLandsAndWalksOnFromWhereItLanded) {
  MakeArena(/*meshFloor=*/true);
  Bot bot = MakeBot(glm::vec3(-6.0f, 0.0f, 0.0f));
  bot.body->SetIsKinematic(GetParam());
  auto* knockback = bot.object->AddComponent<AgentKnockback>();
  const glm::vec3 destination(6.0f, 0.0f, 0.0f);
  ASSERT_TRUE(bot.agent->SetDestination(destination));
  Steps(50);
  ASSERT_TRUE(bot.agent->hasPath());
  const glm::vec3 pushedAt = bot.object->transform().position();
  EXPECT_GT(pushedAt.x, -5.0f) << "it was walking";

  knockback->Push(70.0f * glm::vec3(0.0f, 5.0f, 4.0f));  // 5 m/s up, 4 m/s sideways
  EXPECT_TRUE(knockback->isFlying());
  EXPECT_FALSE(bot.agent->isOnNavMesh()) << "off the crowd";
  EXPECT_FALSE(bot.body->isKinematic());

  float highest = 0.0f;
  glm::vec3 landedAt(0.0f);
  int steps = 0;
  for (; knockback->isFlying() && steps < 250; ++steps) {
    landedAt = bot.object->transform().position();
    Steps(1);
    highest = std::max(highest, bot.object->transform().position().y);
  }
  ASSERT_FALSE(knockback->isFlying()) << "it never landed";
  EXPECT_GT(highest, 1.0f) << "it flew";
  EXPECT_GT(landedAt.z, 3.0f) << "it was thrown off its path";
  EXPECT_NEAR(landedAt.y, 0.0f, 0.02f) << "it landed on the floor";

  // Back on the mesh where it landed, not where it was pushed, and heading on.
  EXPECT_TRUE(bot.agent->isOnNavMesh());
  EXPECT_EQ(bot.body->isKinematic(), GetParam());
  EXPECT_LT(glm::distance(Ground(bot.agent->nextPosition()), Ground(landedAt)), 0.3f);
  ASSERT_TRUE(bot.agent->destination().has_value());
  EXPECT_LT(glm::distance(*bot.agent->destination(), destination), 0.1f);

  Steps(25);
  const glm::vec2 heading = Ground(bot.agent->velocity());
  EXPECT_GT(glm::dot(heading, Ground(destination - landedAt)), 0.0f) << "walking towards the destination";
  float lowest = 0.0f;
  for (int i = 0; i < 500 && bot.agent->hasPath(); ++i) {
    Steps(1);
    lowest = std::min(lowest, bot.object->transform().position().y);
  }
  EXPECT_LT(glm::distance(Ground(bot.object->transform().position()), Ground(destination)), 0.3f) << "arrived";
  EXPECT_GT(lowest, -0.01f) << "and kept its feet on the floor";
}

INSTANTIATE_TEST_SUITE_P(Bodies, AgentKnockbackTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& body) {
                           return body.param ? "Kinematic" : "Dynamic";
                         });

// Thrown off the island onto a ledge with no mesh within reach, the bot stays on its body; once
// something carries it back within reach of the mesh, the next landing check returns it.
TEST_F(PhysicsNavAgentTest, ALandingOutOfReachOfTheMeshWaitsOnTheBody) {
  MakeArena(/*meshFloor=*/true);
  MakeBox("Ledge", glm::vec3(0.0f, -0.5f, 22.0f), glm::vec3(10.0f, 1.0f, 20.0f));  // off the arena, no mesh
  Bot bot = MakeBot(glm::vec3(0.0f, 0.0f, 7.5f));
  auto* knockback = bot.object->AddComponent<AgentKnockback>();
  knockback->landingSearchRadius = 1.0f;
  Steps(5);

  knockback->Push(70.0f * glm::vec3(0.0f, 5.0f, 7.0f));
  Steps(200);
  EXPECT_TRUE(knockback->isFlying()) << "no mesh within a metre of the ledge";
  EXPECT_FALSE(bot.agent->enabled());
  EXPECT_GT(bot.object->transform().position().z, 12.0f);
  EXPECT_NEAR(bot.object->transform().position().y, 0.0f, 0.02f) << "resting on the ledge";

  bot.object->transform().SetPosition(glm::vec3(0.0f, 0.0f, 8.0f));  // carried back to the rim
  Steps(20);
  EXPECT_FALSE(knockback->isFlying());
  EXPECT_TRUE(bot.agent->isOnNavMesh());
}

TEST_F(PhysicsNavAgentTest, ACancelledFlightNeverReturnsToTheMesh) {
  MakeArena(/*meshFloor=*/true);
  Bot bot = MakeBot(glm::vec3(0.0f));
  auto* knockback = bot.object->AddComponent<AgentKnockback>();
  Steps(5);
  knockback->Push(70.0f * glm::vec3(0.0f, 3.0f, 0.0f));
  Steps(5);
  knockback->Cancel();
  Steps(150);
  EXPECT_FALSE(knockback->isFlying());
  EXPECT_FALSE(bot.agent->enabled());
  EXPECT_NEAR(bot.object->transform().position().y, 0.0f, 0.02f) << "down on its body";
}

TEST_F(PhysicsNavAgentTest, APushNeedsAnAgentAndABody) {
  engine::GameObject* crate = Make("Crate", glm::vec3(0.0f));
  auto* knockback = crate->AddComponent<AgentKnockback>();
  knockback->Push(glm::vec3(0.0f, 100.0f, 0.0f));
  EXPECT_FALSE(knockback->isFlying());
}

}  // namespace
}  // namespace physics_test
