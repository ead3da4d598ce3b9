// [Characters][Ragdoll] A corpse turns to scenery once it has come to rest, and at the latest
// Character::RAGDOLL_SETTLE_TIME after death: the shipped fighter on the shipped first arena, pushed
// the way a kill pushes it (30 N s on "mixamorig:Spine2").
//
// The test reads the bones' speeds itself after every step: the fighter's check in the next step
// reads the same ones, so the step in which the bones turn kinematic must follow quietTime of
// steps in which every bone was below both speeds, and none of it may come before minTime; and
// the joints must have the calm passes exactly in the steps after one in which every bone was
// below the calm speeds.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"
#include "tests/game/ArenaWorld.h"

namespace {

constexpr float kDeathForce = 30;  // what every kill passes (contact rules, projectiles)
constexpr RagdollRest::Rule kRule = Character::RAGDOLL_REST;

struct Speeds {
  float linear = 0;   // fastest bone [m/s]
  float angular = 0;  // fastest turning bone [rad/s]
};
Speeds FastestBones(const std::vector<engine::Rigidbody*>& bones) {
  Speeds s;
  for (const engine::Rigidbody* b : bones) {
    s.linear = std::max(s.linear, glm::length(b->velocity()));
    s.angular = std::max(s.angular, glm::length(b->angularVelocity()));
  }
  return s;
}
bool Frozen(const std::vector<engine::Rigidbody*>& bones) {
  return std::all_of(bones.begin(), bones.end(), [](const engine::Rigidbody* b) { return b->isKinematic(); });
}

/// The first bot, killed where nobody else stands; the others well away.
Character& KillAlone(ArenaWorld& world, const glm::vec3& killerSide) {
  world.Play();
  for (size_t i = 0; i < world.map()->GetCharacters().size(); ++i)
    if (i != 1) ArenaWorld::Place(*world.fighter(i), {-6.0f + 1.5f * static_cast<float>(i), 0, -6});
  Character& victim = *world.fighter(1);
  ArenaWorld::Place(victim, {0, 0, 4.5f});
  world.Steps(25);
  engine::GameObject* killer = world.scene->CreateGameObject("Killer");
  killer->transform().SetPosition(victim.transform().position() + killerSide);
  victim.KilledBy(killer->transform(), nullptr, kDeathForce);
  return victim;
}

bool Quiet(const Speeds& s) { return s.linear < kRule.linearSpeed && s.angular < kRule.angularSpeed; }
bool Calm(const Speeds& s) { return s.linear < kRule.calmLinearSpeed && s.angular < kRule.calmAngularSpeed; }
/// The solver passes every joint of the bones has; -1 when they differ.
int JointPasses(const std::vector<engine::Rigidbody*>& bones) {
  int passes = -2;
  for (const engine::Rigidbody* b : bones)
    if (const engine::Joint* joint = b->GetComponent<engine::Joint>()) {
      if (passes == -2) passes = joint->solverIterations();
      if (joint->solverIterations() != passes) return -1;
    }
  return passes;
}

// Pushes from eight sides: some bodies come to rest within the limit, others keep a limb rolling.
TEST(RagdollRestTest, APushedCorpseFreezesAsSoonAsItsBonesHaveBeenSlowAndNoLaterThanTheLimit) {
  const glm::vec3 sides[] = {{0, 0, 1},       {1, 0, 0},         {0, 0, -1},       {-1, 0, 0},
                             {0.7f, 0, 0.7f}, {-0.7f, 0, -0.7f}, {0.7f, 0, -0.7f}, {-0.7f, 0, 0.7f}};
  const int limitSteps = static_cast<int>(Character::RAGDOLL_SETTLE_TIME / ArenaWorld::kStep + 0.5f);
  const int minSteps = static_cast<int>(kRule.minTime / ArenaWorld::kStep + 0.5f);
  const int quietSteps = static_cast<int>(kRule.quietTime / ArenaWorld::kStep + 0.5f);
  int rested = 0;
  for (const glm::vec3& side : sides) {
    SCOPED_TRACE(testing::Message() << "killer at " << side.x << ", " << side.z);
    ArenaWorld world;
    ASSERT_TRUE(world.loaded) << world.resources->lastError();
    Character& victim = KillAlone(world, side);
    const std::vector<engine::Rigidbody*> bones = victim.RagdollBones();
    ASSERT_EQ(bones.size(), 11u);
    ASSERT_FALSE(Frozen(bones)) << "a ragdoll at death";

    std::vector<Speeds> seen;  // seen[i]: after step i + 1
    int frozenAt = 0;          // the step in which the bones turned kinematic
    float fastest = 0;
    int calmSteps = 0, loudSteps = 0;
    for (int step = 1; step <= limitSteps + 2; ++step) {
      world.Steps(1);
      if (Frozen(bones)) {
        frozenAt = step;
        break;
      }
      // The joints were solved in this step with the passes the speeds after the last one called
      // for: the calm passes while every bone was slow, the world's (0 here) otherwise.
      if (step >= 2) {
        const bool calm = Calm(seen[step - 2]);
        ++(calm ? calmSteps : loudSteps);
        EXPECT_EQ(JointPasses(bones), calm ? kRule.calmSolverIterations : 0) << "step " << step;
      }
      seen.push_back(FastestBones(bones));
      fastest = std::max(fastest, seen.back().linear);
    }
    ASSERT_NE(frozenAt, 0) << "frozen by the limit";
    ASSERT_LE(frozenAt, limitSteps + 1) << "frozen by the limit";
    EXPECT_GT(fastest, 2.0f) << "the push threw the body [m/s]";
    EXPECT_GT(frozenAt, minSteps) << "not sooner than minTime after death";
    // The first step whose check found quietTime of quiet steps behind it (from minTime on): the
    // body was at rest there, and it must freeze in that very step.
    int restAt = 0, run = 0;
    for (int i = 0; i < static_cast<int>(seen.size()) && restAt == 0; ++i) {
      run = Quiet(seen[i]) ? run + 1 : 0;
      if (run >= quietSteps && i + 2 > minSteps) restAt = i + 2;
    }
    if (restAt != 0) {
      ++rested;
      EXPECT_EQ(frozenAt, restAt) << "frozen as soon as it was at rest, and not before";
      EXPECT_LT(frozenAt, limitSteps) << "at rest before the limit";
    } else {
      EXPECT_GE(frozenAt, limitSteps) << "never at rest, so frozen at the limit";
    }
    EXPECT_GT(loudSteps, 10) << "the fall is solved with all the passes";
    EXPECT_GT(calmSteps, 10) << "the slow end with fewer";
    EXPECT_EQ(JointPasses(bones), 0) << "frozen: the joints' passes are the world's again";
    for (const engine::Rigidbody* b : bones)
      for (const engine::Collider* c : b->gameObject().GetComponentsInChildren<engine::Collider>(true)) {
        if (c->attachedRigidbody() == b && !c->gameObject().CompareTag("Weapon")) {
          EXPECT_FALSE(c->enabled()) << b->gameObject().name();
        }
      }
    std::printf("[ ragdoll rest ] killer at %+.1f, %+.1f: fastest %.2f m/s, frozen after %.2f s%s\n", side.x, side.z,
                fastest, frozenAt * ArenaWorld::kStep, restAt ? " (at rest)" : " (the limit)");
  }
  EXPECT_GE(rested, 1) << "some of these bodies come to rest before the limit";
}

TEST(RagdollRestTest, ACorpseStillMovingAtTheLimitFreezesThere) {
  ArenaWorld world;
  ASSERT_TRUE(world.loaded) << world.resources->lastError();
  Character& victim = KillAlone(world, {0, 0, 1});
  const std::vector<engine::Rigidbody*> bones = victim.RagdollBones();
  engine::Rigidbody* hand = nullptr;  // something keeps rolling a forearm over
  for (engine::Rigidbody* b : bones)
    if (b->gameObject().name() == "mixamorig:LeftForeArm") hand = b;
  ASSERT_NE(hand, nullptr);
  const int limitSteps = static_cast<int>(Character::RAGDOLL_SETTLE_TIME / ArenaWorld::kStep + 0.5f);
  int frozenAt = 0;
  for (int step = 1; step <= limitSteps + 5; ++step) {
    if (!hand->isKinematic()) hand->SetAngularVelocity({0, 2 * kRule.angularSpeed, 0});
    world.Steps(1);
    if (Frozen(bones)) {
      frozenAt = step;
      break;
    }
  }
  ASSERT_NE(frozenAt, 0) << "frozen at the limit, moving or not";
  EXPECT_GE(frozenAt, limitSteps - 1) << "not before the limit: it was moving";
  EXPECT_LE(frozenAt, limitSteps + 1) << "but at it";
  for (const engine::Rigidbody* b : bones) EXPECT_EQ(glm::length(b->velocity()), 0.0f) << b->gameObject().name();
}

}  // namespace
