// [Physics][Contacts] Trigger and collision events, the layer matrix, compound bodies, and
// colliders that go away while touching.

#include <algorithm>

#include <gtest/gtest.h>

#include "engine/physics/PhysicsWorld.h"
#include "tests/engine/physics/PhysicsTestScene.h"

namespace engine {
namespace {

using namespace physics_test;

TEST(PhysicsContacts, TriggerReportsEnterOnceStayWhileOverlappingThenExit) {
  PhysicsWorld world;
  ColliderOptions zone;
  zone.trigger = true;
  zone.user = 7;
  const ColliderId trigger = AddStaticBox(world, glm::vec3(0.0f), glm::vec3(2.0f), zone);
  BodyOptions kinematic;
  kinematic.kinematic = true;
  const BodyId walker = AddBody(world, glm::vec3(-3.0f, 0.0f, 0.0f), kinematic);
  ColliderOptions ball;
  ball.user = 9;
  const ColliderId sphere = AddCollider(world, walker, ColliderShape::Sphere(0.25f), glm::vec3(0.0f), ball);

  // Walk through the box at 0.1 m per step, remembering where the walker was at each event.
  struct Seen {
    ContactPhase phase;
    float x;
  };
  std::vector<Seen> seen;
  for (int i = 1; i <= 70; ++i) {
    const float x = -3.0f + 0.1f * static_cast<float>(i);
    world.MovePosition(walker, glm::vec3(x, 0.0f, 0.0f));
    world.Step(kStep);
    EXPECT_TRUE(world.CollisionEvents().empty());
    for (const TriggerEvent& e : world.TriggerEvents()) {
      EXPECT_EQ(e.a, trigger);
      EXPECT_EQ(e.b, sphere);
      EXPECT_EQ(e.userA, 7u);
      EXPECT_EQ(e.userB, 9u);
      EXPECT_FALSE(e.bodyA);
      EXPECT_EQ(e.bodyB, walker);
      seen.push_back({e.phase, x});
    }
  }

  // Enter, then one stay per step, then exit, and nothing after.
  ASSERT_GE(seen.size(), 3u);
  EXPECT_EQ(seen.front().phase, ContactPhase::Enter);
  EXPECT_EQ(seen.back().phase, ContactPhase::Exit);
  for (std::size_t i = 1; i + 1 < seen.size(); ++i) {
    EXPECT_EQ(seen[i].phase, ContactPhase::Stay) << "event " << i;
  }
  // The ball (radius 0.25) overlaps the box (half size 1) for |x| < 1.25.
  EXPECT_GT(seen.front().x, -1.25f);
  EXPECT_LT(seen.front().x, -1.1f);
  EXPECT_GT(seen.back().x, 1.25f);
  EXPECT_LT(seen.back().x, 1.4f);
  EXPECT_EQ(seen.size(), 2u + 24u);  // stays at x = -1.1 ... 1.2
}

TEST(PhysicsContacts, TriggerPairsNeedABody) {
  struct Case {
    const char* name;
    bool triggerOnBody;  // the trigger sits on a kinematic body rather than being static
    bool otherOnBody;    // the box it overlaps sits on a kinematic body
    bool expectEvents;
  };
  const Case cases[] = {
      {"static trigger, static box", false, false, false},
      {"trigger on a body, static box", true, false, true},
      {"static trigger, box on a body", false, true, true},
      {"both on bodies", true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PhysicsWorld world;
    BodyOptions kinematic;
    kinematic.kinematic = true;
    ColliderOptions zone;
    zone.trigger = true;
    const BodyId triggerBody = c.triggerOnBody ? AddBody(world, glm::vec3(0.0f), kinematic) : BodyId{};
    AddCollider(world, triggerBody, ColliderShape::Sphere(1.0f), glm::vec3(0.0f), zone);
    const BodyId boxBody = c.otherOnBody ? AddBody(world, glm::vec3(0.5f, 0.0f, 0.0f), kinematic) : BodyId{};
    AddCollider(world, boxBody, ColliderShape::Box(glm::vec3(1.0f)),
                c.otherOnBody ? glm::vec3(0.0f) : glm::vec3(0.5f, 0.0f, 0.0f));
    EventLog log;
    log.Run(world, 3);
    EXPECT_EQ(log.Count(ContactPhase::Enter, true), c.expectEvents ? 1 : 0);
    EXPECT_EQ(log.Count(ContactPhase::Stay, true), c.expectEvents ? 2 : 0);
    EXPECT_EQ(log.Count(ContactPhase::Enter, false), 0);  // kinematic and static never collide
  }
}

TEST(PhysicsContacts, CollisionEventsCarryContactsAndRelativeVelocity) {
  PhysicsWorld world;
  const ColliderId floor = AddFloor(world);
  const BodyId box = AddBody(world, glm::vec3(0.0f, 1.0f, 0.0f));  // 0.5 m above the floor
  const ColliderId boxCollider = AddCollider(world, box, ColliderShape::Box(glm::vec3(1.0f)), glm::vec3(0.0f));
  EventLog log;
  log.Run(world, 100);

  ASSERT_EQ(log.Count(ContactPhase::Enter, false), 1);
  EXPECT_EQ(log.Count(ContactPhase::Exit, false), 0);
  const auto enter = std::find_if(log.collisions.begin(), log.collisions.end(),
                                  [](const CollisionEvent& e) { return e.phase == ContactPhase::Enter; });
  ASSERT_NE(enter, log.collisions.end());
  EXPECT_EQ(enter->a, floor);  // created first: smaller id
  EXPECT_EQ(enter->b, boxCollider);
  EXPECT_FALSE(enter->bodyA);
  EXPECT_EQ(enter->bodyB, box);
  ASSERT_GE(enter->contactCount, 1u);
  for (const ContactPoint& p : enter->Contacts()) {
    EXPECT_NEAR(p.point.y, 0.0f, 0.03f);
    EXPECT_GT(-p.normal.y, 0.99f);  // from b (the box, above) towards a (the floor)
    EXPECT_LE(p.separation, PhysicsWorld::kContactOffset);
  }
  // a's velocity minus b's: the floor is still, the box fell 0.5 m (about 3.1 m/s).
  EXPECT_NEAR(enter->relativeVelocity.y, std::sqrt(2.0f * 9.81f * 0.5f), 0.3f);
  // Resting: one stay every step after the enter.
  const int enterStep = log.entries.front().step;
  EXPECT_EQ(log.Count(ContactPhase::Stay, false), log.steps - enterStep);
  EXPECT_EQ(log.collisions.back().phase, ContactPhase::Stay);

  // Lifting the box away ends the contact.
  world.SetBodyPose(box, Pose{glm::vec3(0.0f, 3.0f, 0.0f), glm::quat(1, 0, 0, 0)});
  log.Step(world);
  EXPECT_EQ(log.Count(ContactPhase::Exit, false), 1);
  EXPECT_EQ(log.entries.back().phase, ContactPhase::Exit);
}

TEST(PhysicsContacts, LayerMatrixStopsTwoLayersColliding) {
  constexpr int kCrates = 3;
  constexpr int kGround = 4;
  for (bool collide : {true, false}) {
    SCOPED_TRACE(collide ? "layers collide" : "layers ignore each other");
    PhysicsWorld world;
    LayerCollisionMatrix matrix;
    matrix.SetCollides(kCrates, kGround, collide);
    world.SetLayerCollisionMatrix(matrix);
    AddFloor(world, ColliderOptions{.layer = kGround});
    const BodyId box = AddBody(world, glm::vec3(0.0f, 1.0f, 0.0f));
    AddCollider(world, box, ColliderShape::Box(glm::vec3(1.0f)), glm::vec3(0.0f), ColliderOptions{.layer = kCrates});
    EventLog log;
    log.Run(world, 50);
    if (collide) {
      EXPECT_NEAR(world.GetBodyPose(box).position.y, 0.5f, 0.02f);
      EXPECT_EQ(log.Count(ContactPhase::Enter, false), 1);
    } else {
      EXPECT_LT(world.GetBodyPose(box).position.y, -1.0f);
      EXPECT_TRUE(log.entries.empty());
    }
  }
}

TEST(PhysicsContacts, ChangingTheMatrixOrALayerEndsContactsWithExit) {
  PhysicsWorld world;
  const ColliderId floor = AddFloor(world, ColliderOptions{.layer = 1});
  const BodyId box = AddBody(world, glm::vec3(0.0f, 0.5f, 0.0f));
  const ColliderId crate =
      AddCollider(world, box, ColliderShape::Box(glm::vec3(1.0f)), glm::vec3(0.0f), ColliderOptions{.layer = 2});
  EventLog log;
  log.Run(world, 20);
  ASSERT_EQ(log.Count(ContactPhase::Enter, false), 1);

  LayerCollisionMatrix matrix;
  matrix.SetCollides(1, 2, false);
  world.SetLayerCollisionMatrix(matrix);
  log.Run(world, 2);
  EXPECT_EQ(log.Count(ContactPhase::Exit, false), 1);
  EXPECT_TRUE(world.GetColliderLayer(crate) == 2 && world.ColliderExists(floor));

  // Moving the crate to a layer that meets the floor again brings it back to rest.
  world.SetBodyPose(box, Pose{glm::vec3(0.0f, 0.6f, 0.0f), glm::quat(1, 0, 0, 0)});
  world.SetVelocity(box, glm::vec3(0.0f));
  world.SetColliderLayer(crate, 3);
  log.Run(world, 30);
  EXPECT_EQ(log.Count(ContactPhase::Enter, false), 2);
  EXPECT_NEAR(world.GetBodyPose(box).position.y, 0.5f, 0.02f);
}

// A crate rests on the floor inside a trigger zone; then something goes away mid-contact.
TEST(PhysicsContacts, ColliderRemovedMidContactIsNeverNamedAgain) {
  enum class Removal { DestroyCrate, DisableCrate, DestroyFloor };
  struct Case {
    const char* name;
    Removal removal;
  };
  const Case cases[] = {
      {"destroy the crate's collider", Removal::DestroyCrate},
      {"disable the crate's collider", Removal::DisableCrate},
      {"destroy the floor under the crate", Removal::DestroyFloor},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PhysicsWorld world;
    const ColliderId floor = AddFloor(world);
    const ColliderId zone =
        AddStaticBox(world, glm::vec3(0.0f, 1.0f, 0.0f), glm::vec3(3.0f), ColliderOptions{.trigger = true});
    const BodyId box = AddBody(world, glm::vec3(0.0f, 0.5f, 0.0f));
    const ColliderId crate = AddCollider(world, box, ColliderShape::Box(glm::vec3(1.0f)), glm::vec3(0.0f));
    EventLog log;
    log.Run(world, 150);  // 3 s: long enough for the crate to fall asleep
    ASSERT_TRUE(world.IsSleeping(box));
    ASSERT_EQ(log.Count(ContactPhase::Enter, false), 1);
    ASSERT_EQ(log.Count(ContactPhase::Enter, true), 1);
    EXPECT_EQ(log.Count(ContactPhase::Stay, true), 149);  // sleeping pairs keep reporting

    const ColliderId removed = c.removal == Removal::DestroyFloor ? floor : crate;
    switch (c.removal) {
      case Removal::DestroyCrate:
        world.DestroyCollider(crate);
        break;
      case Removal::DisableCrate:
        world.SetColliderEnabled(crate, false);
        break;
      case Removal::DestroyFloor:
        world.DestroyCollider(floor);
        break;
    }
    const int cut = log.steps + 1;
    log.Run(world, 30);
    EXPECT_FALSE(log.Names(removed, cut));
    EXPECT_EQ(log.Count(ContactPhase::Exit, false), 0);  // dropped, not reported

    if (c.removal == Removal::DestroyFloor) {
      // The sleeping crate was woken and fell; it left the zone with an exit of its own.
      EXPECT_LT(world.GetBodyPose(box).position.y, -1.0f);
      EXPECT_EQ(log.Count(ContactPhase::Exit, true), 1);
      EXPECT_TRUE(log.Names(zone, cut));
    }
    if (c.removal == Removal::DisableCrate) {
      // With no collider the body fell freely; put it back inside the zone on the floor and
      // re-enable: everything starts afresh.
      EXPECT_LT(world.GetBodyPose(box).position.y, 0.0f);
      world.SetBodyPose(box, Pose{glm::vec3(0.0f, 0.5f, 0.0f), glm::quat(1, 0, 0, 0)});
      world.SetVelocity(box, glm::vec3(0.0f));
      world.SetColliderEnabled(crate, true);
      log.Run(world, 2);
      EXPECT_EQ(log.Count(ContactPhase::Enter, true), 2);
      EXPECT_EQ(log.Count(ContactPhase::Enter, false), 2);
    }
  }
}

// A body made of two boxes on different layers; only the left one may touch the floor.
TEST(PhysicsContacts, CompoundPartsAreReportedAndFilteredOneByOne) {
  PhysicsWorld world;
  LayerCollisionMatrix matrix;
  matrix.SetCollides(2, 3, false);
  world.SetLayerCollisionMatrix(matrix);
  const ColliderId floor = AddFloor(world, ColliderOptions{.layer = 3});
  BodyOptions options;
  options.constraints = RigidbodyConstraints::FreezeRotation;
  const BodyId body = AddBody(world, glm::vec3(0.0f, 1.0f, 0.0f), options);
  const ColliderId left = AddCollider(world, body, ColliderShape::Box(glm::vec3(1.0f)), glm::vec3(-1.0f, 0.0f, 0.0f),
                                      ColliderOptions{.layer = 1});
  // The right box hangs lower: if it met the floor, the body would rest higher.
  const ColliderId right = AddCollider(world, body, ColliderShape::Box(glm::vec3(1.0f)), glm::vec3(1.0f, -0.4f, 0.0f),
                                       ColliderOptions{.layer = 2});
  EventLog log;
  log.Run(world, 60);

  EXPECT_NEAR(world.GetBodyPose(body).position.y, 0.5f, 0.02f);  // resting on the left box
  EXPECT_FALSE(log.Names(right));
  ASSERT_EQ(log.Count(ContactPhase::Enter, false), 1);
  EXPECT_EQ(log.collisions.front().a, floor);
  EXPECT_EQ(log.collisions.front().b, left);
  EXPECT_EQ(log.collisions.front().bodyB, body);
}

}  // namespace
}  // namespace engine
