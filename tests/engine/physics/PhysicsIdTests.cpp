// [Physics][Ids] Body, collider and joint ids are slot, generation and world: an id of something
// destroyed (its slot reused since) or of another world is refused and never reaches the record
// that now sits in the same slot.

#include <gtest/gtest.h>

#include "engine/physics/PhysicsWorld.h"
#include "tests/engine/physics/PhysicsTestScene.h"

namespace engine {
namespace {

using namespace physics_test;

// Gravity is off so that the ball has no cause to move by itself. Each call adds one body and one
// collider, which the counts below rely on.
BodyId FloatingBall(PhysicsWorld& world, glm::vec3 position) {
  BodyOptions floating;
  floating.gravity = false;
  const BodyId body = AddBody(world, position, floating);
  AddCollider(world, body, ColliderShape::Sphere(0.5f), glm::vec3(0.0f));
  return body;
}

// Makes one body, collider and joint, destroys them, fills their slots again, then uses the old
// ids. The anchor lives throughout, so both joints have a second body to hold on to.
TEST(PhysicsIds, AStaleIdDoesNotReachTheNextOccupantOfItsSlot) {
  PhysicsWorld world;
  const BodyId first = FloatingBall(world, glm::vec3(0.0f));
  const ColliderId firstCollider = AddStaticBox(world, glm::vec3(5.0f, 0.0f, 0.0f), glm::vec3(1.0f));
  const BodyId anchor = FloatingBall(world, glm::vec3(0.0f, 5.0f, 0.0f));
  const JointId firstJoint = world.CreateHingeJoint({.bodyA = first, .bodyB = anchor});
  ASSERT_TRUE(first && firstCollider && firstJoint);

  // The joint goes first because destroying a body takes its joints with it; after DestroyBody
  // this id would already be stale.
  world.DestroyJoint(firstJoint);
  world.DestroyCollider(firstCollider);
  world.DestroyBody(first);  // its ball stays behind as a static collider
  // The wall is made again before the ball. The old ball's collider still holds its slot, so the
  // wall's is the one freed, and a ball made first would take it and break the slot comparison
  // below.
  const ColliderId secondCollider =
      AddStaticBox(world, glm::vec3(5.0f, 0.0f, 0.0f), glm::vec3(1.0f), ColliderOptions{.layer = 3});
  const BodyId second = FloatingBall(world, glm::vec3(0.0f));
  const JointId secondJoint = world.CreateHingeJoint({.bodyA = second, .bodyB = anchor});

  // The new records took the freed slots: only the generation tells the ids apart.
  EXPECT_EQ(second.slot, first.slot);
  // A reused slot must get a new generation, otherwise the old id would equal the new one.
  EXPECT_NE(second.generation, first.generation);
  EXPECT_EQ(secondCollider.slot, firstCollider.slot);
  EXPECT_EQ(secondJoint.slot, firstJoint.slot);
  EXPECT_FALSE(world.BodyExists(first));
  EXPECT_FALSE(world.ColliderExists(firstCollider));
  EXPECT_FALSE(world.JointExists(firstJoint));
  EXPECT_TRUE(world.BodyExists(second) && world.ColliderExists(secondCollider) && world.JointExists(secondJoint));

  // Each call below would leave a mark if it reached the new occupant: a velocity of 3, layer 7
  // instead of 3, or a missing joint.
  PhysicsLogCapture log;
  world.SetVelocity(first, glm::vec3(3.0f, 0.0f, 0.0f));
  world.SetColliderLayer(firstCollider, 7);
  world.DestroyJoint(firstJoint);
  // A refused getter still has to return something, and for the mass that is 0.
  EXPECT_EQ(world.GetMass(first), 0.0f);
  EXPECT_NE(log.Text().find("PhysicsWorld::SetVelocity: body"), std::string::npos) << log.Text();
  EXPECT_NE(log.Text().find("no longer exists (check BodyExists first)"), std::string::npos) << log.Text();
  EXPECT_NE(log.Text().find("no longer exists (check ColliderExists first)"), std::string::npos) << log.Text();
  EXPECT_NE(log.Text().find("no longer exists (check JointExists first)"), std::string::npos) << log.Text();

  // No step has run and nothing else set a velocity, so anything but zero came through the stale
  // id.
  EXPECT_EQ(world.GetVelocity(second), glm::vec3(0.0f));
  EXPECT_EQ(world.GetColliderLayer(secondCollider), 3);
  EXPECT_TRUE(world.JointExists(secondJoint));
  // The two bodies are the anchor and the second ball.
  EXPECT_EQ(world.BodyCount(), 2u);
  // Four colliders: the ball left behind by the first body, the anchor's ball, the second wall and
  // the second ball.
  EXPECT_EQ(world.ColliderCount(), 4u);
  EXPECT_EQ(world.JointCount(), 1u);
}

// Both worlds are filled in the same order, so their ids agree in slot and generation. A check
// that ignored the world number would let the foreign ids through.
TEST(PhysicsIds, AnIdOfAnotherWorldIsRefused) {
  PhysicsWorld here;
  PhysicsWorld there;
  const BodyId ours = FloatingBall(here, glm::vec3(0.0f));
  const BodyId theirs = FloatingBall(there, glm::vec3(0.0f));
  const ColliderId ourWall = AddStaticBox(here, glm::vec3(5.0f, 0.0f, 0.0f), glm::vec3(1.0f));
  const ColliderId theirWall = AddStaticBox(there, glm::vec3(5.0f, 0.0f, 0.0f), glm::vec3(1.0f));
  // Same slot and generation in both worlds; only the world number differs.
  ASSERT_EQ(theirs.slot, ours.slot);
  ASSERT_EQ(theirs.generation, ours.generation);
  ASSERT_NE(theirs.world, ours.world);
  ASSERT_EQ(theirWall.slot, ourWall.slot);

  EXPECT_FALSE(here.BodyExists(theirs));
  EXPECT_FALSE(here.ColliderExists(theirWall));
  // The foreign ids are used for one change and two destructions; each would hit the matching
  // record in this world if only slot and generation were compared.
  PhysicsLogCapture log;
  here.SetVelocity(theirs, glm::vec3(3.0f, 0.0f, 0.0f));
  here.DestroyCollider(theirWall);
  here.DestroyBody(theirs);
  EXPECT_NE(log.Text().find("PhysicsWorld::SetVelocity: body"), std::string::npos) << log.Text();
  EXPECT_NE(log.Text().find("not this one"), std::string::npos) << log.Text();

  EXPECT_TRUE(here.BodyExists(ours));
  EXPECT_TRUE(here.ColliderExists(ourWall));
  EXPECT_EQ(here.GetVelocity(ours), glm::vec3(0.0f));
  // The refused calls must not be passed on to the world that owns the ids either.
  EXPECT_TRUE(there.BodyExists(theirs) && there.ColliderExists(theirWall));
}

// Default-made ids must be refused by the lookups as well as convert to false.
TEST(PhysicsIds, TheNoneIdNamesNothing) {
  PhysicsWorld world;
  // Gives the world a body and a collider, so that a default id has something it could wrongly
  // match.
  FloatingBall(world, glm::vec3(0.0f));
  EXPECT_FALSE(BodyId{});
  EXPECT_FALSE(world.BodyExists(BodyId{}));
  EXPECT_FALSE(world.ColliderExists(ColliderId{}));
  EXPECT_FALSE(world.JointExists(JointId{}));
}

}  // namespace
}  // namespace engine
