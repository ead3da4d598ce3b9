// [Physics][Body] Rigid bodies: resting, force modes, drag, kinematic moves, frozen axes, centre
// of mass, and what the world refuses to create.

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include <gtest/gtest.h>

#include "engine/physics/PhysicsWorld.h"
#include "tests/engine/physics/PhysicsTestScene.h"

namespace engine {
namespace {

using namespace physics_test;

TEST(PhysicsBody, FallingBoxComesToRestOnStaticBox) {
  PhysicsWorld world;
  AddFloor(world);
  const BodyId box = AddBody(world, glm::vec3(0.3f, 3.0f, -0.2f));
  ASSERT_TRUE(AddCollider(world, box, ColliderShape::Box(glm::vec3(1.0f)), glm::vec3(0.0f)));

  StepFor(world, 150);  // 3 s

  const Pose pose = world.GetBodyPose(box);
  EXPECT_NEAR(pose.position.y, 0.5f, 0.02f);  // half its height above the floor's top
  EXPECT_NEAR(pose.position.x, 0.3f, 0.02f);
  EXPECT_NEAR(pose.position.z, -0.2f, 0.02f);
  EXPECT_GT(std::abs(pose.rotation.w), 0.999f);  // landed flat, did not tumble
  EXPECT_LT(glm::length(world.GetVelocity(box)), 0.05f);
}

// One step of each force mode on an 80 kg ball with no gravity or drag. Relative cases use a body
// turned 90 degrees about Y, whose +X is the world's -Z and whose +Z is the world's +X.
TEST(PhysicsBody, ForceModesChangeVelocityByTheFormula) {
  constexpr float kMass = 80.0f;
  constexpr float kRadius = 0.5f;
  constexpr float kInertia = 0.4f * kMass * kRadius * kRadius;  // solid ball: 8 kg m^2
  struct Case {
    const char* name;
    bool torque;
    bool relative;
    ForceMode mode;
    glm::vec3 amount;
    glm::vec3 expected;  // change of velocity (or angular velocity) over the step
  };
  const Case cases[] = {
      {"force", false, false, ForceMode::Force, {200000, 0, 0}, {200000 * kStep / kMass, 0, 0}},
      {"impulse", false, false, ForceMode::Impulse, {0, 400, 0}, {0, 400 / kMass, 0}},
      {"acceleration", false, false, ForceMode::Acceleration, {0, 0, 100}, {0, 0, 100 * kStep}},
      {"velocity change", false, false, ForceMode::VelocityChange, {3, -1, 0}, {3, -1, 0}},
      {"relative force", false, true, ForceMode::Force, {200000, 0, 0}, {0, 0, -50}},
      {"relative impulse", false, true, ForceMode::Impulse, {0, 0, 400}, {5, 0, 0}},
      {"torque", true, false, ForceMode::Force, {0, 400, 0}, {0, 400 * kStep / kInertia, 0}},
      {"torque impulse", true, false, ForceMode::Impulse, {0, 0, 16}, {0, 0, 16 / kInertia}},
      {"torque acceleration", true, false, ForceMode::Acceleration, {3, 0, 0}, {3 * kStep, 0, 0}},
      {"torque velocity change", true, false, ForceMode::VelocityChange, {0, 1.5f, 0}, {0, 1.5f, 0}},
      {"relative torque", true, true, ForceMode::VelocityChange, {2, 0, 0}, {0, 0, -2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PhysicsWorld world;
    BodyOptions options;
    options.mass = kMass;
    options.gravity = false;
    options.rotation = AboutY(c.relative ? 90.0f : 0.0f);
    const BodyId body = AddBody(world, glm::vec3(0.0f), options);
    AddCollider(world, body, ColliderShape::Sphere(kRadius), glm::vec3(0.0f));
    world.SetVelocity(body, glm::vec3(1.0f, 2.0f, 3.0f));  // the change must add to what is there

    const glm::vec3 before = c.torque ? world.GetAngularVelocity(body) : world.GetVelocity(body);
    if (c.torque) {
      c.relative ? world.AddRelativeTorque(body, c.amount, c.mode) : world.AddTorque(body, c.amount, c.mode);
    } else {
      c.relative ? world.AddRelativeForce(body, c.amount, c.mode) : world.AddForce(body, c.amount, c.mode);
    }
    world.Step(kStep);
    const glm::vec3 after = c.torque ? world.GetAngularVelocity(body) : world.GetVelocity(body);
    ExpectNear(after - before, c.expected, 1e-3f * (1.0f + glm::length(c.expected)));
  }
}

TEST(PhysicsBody, DragKeepsOneMinusDragTimesStepOfTheVelocityEachStep) {
  struct Case {
    const char* name;
    float drag;
    float angularDrag;
    int steps;
    float linearKept;
    float angularKept;
  };
  const Case cases[] = {
      {"no drag", 0.0f, 0.0f, 10, 1.0f, 1.0f},
      {"drag 5, one step", 5.0f, 0.0f, 1, 0.9f, 1.0f},
      {"drag 5, ten steps", 5.0f, 0.0f, 10, std::pow(0.9f, 10.0f), 1.0f},
      {"drag past 1/dt stops the body", 100.0f, 0.0f, 1, 0.0f, 1.0f},
      {"angular drag 2.5, four steps", 0.0f, 2.5f, 4, 1.0f, std::pow(0.95f, 4.0f)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PhysicsWorld world;
    BodyOptions options;
    options.gravity = false;
    options.drag = c.drag;
    options.angularDrag = c.angularDrag;
    const BodyId body = AddBody(world, glm::vec3(0.0f), options);
    AddCollider(world, body, ColliderShape::Sphere(0.5f), glm::vec3(0.0f));
    world.SetVelocity(body, glm::vec3(10.0f, 0.0f, 0.0f));
    world.SetAngularVelocity(body, glm::vec3(0.0f, 4.0f, 0.0f));
    StepFor(world, c.steps);
    EXPECT_NEAR(world.GetVelocity(body).x, 10.0f * c.linearKept, 1e-3f);
    EXPECT_NEAR(world.GetAngularVelocity(body).y, 4.0f * c.angularKept, 1e-3f);
  }
}

TEST(PhysicsBody, KinematicMoveArrivesInOneStepAndPushesDynamicBodies) {
  PhysicsWorld world;
  BodyOptions kinematic;
  kinematic.kinematic = true;
  const BodyId pusher = AddBody(world, glm::vec3(0.0f), kinematic);
  AddCollider(world, pusher, ColliderShape::Box(glm::vec3(1.0f)), glm::vec3(0.0f));
  BodyOptions ball;
  ball.gravity = false;
  const BodyId target = AddBody(world, glm::vec3(1.3f, 0.0f, 0.0f), ball);
  AddCollider(world, target, ColliderShape::Sphere(0.5f), glm::vec3(0.0f));

  const glm::vec3 goal(0.5f, 0.0f, 0.0f);
  const glm::quat turn = AboutY(30.0f);
  world.MovePosition(pusher, goal);
  world.MoveRotation(pusher, turn);
  EXPECT_EQ(world.GetBodyPose(pusher).position, glm::vec3(0.0f));  // nothing moves before the step
  world.Step(kStep);

  const Pose pose = world.GetBodyPose(pusher);
  ExpectNear(pose.position, goal, 1e-5f);
  EXPECT_NEAR(std::abs(glm::dot(pose.rotation, turn)), 1.0f, 1e-6f);
  ExpectNear(world.GetVelocity(pusher), goal / kStep, 1e-3f);

  // Keep pushing; the ball must be shoved ahead of the box, not passed through.
  for (int i = 2; i <= 10; ++i) {
    world.MovePosition(pusher, goal + glm::vec3(0.05f * static_cast<float>(i - 1), 0.0f, 0.0f));
    world.Step(kStep);
  }
  EXPECT_GT(world.GetVelocity(target).x, 1.0f);
  EXPECT_GT(world.GetBodyPose(target).position.x, world.GetBodyPose(pusher).position.x + 0.9f);

  // With no request the kinematic body stays put.
  const glm::vec3 parked = world.GetBodyPose(pusher).position;
  StepFor(world, 5);
  ExpectNear(world.GetBodyPose(pusher).position, parked, 1e-6f);
  ExpectNear(world.GetVelocity(pusher), glm::vec3(0.0f), 1e-6f);
}

// A ragdoll bone while its ragdoll is off: a kinematic body whose only collider is disabled. The
// world keeps such a body outside Bullet, so this checks every reading still behaves as for any
// kinematic body, and that the body collides again, and holds its joints, once it needs to.
TEST(PhysicsBody, KinematicBodyWithoutSolidPartsMovesReportsAndCollidesOnceEnabled) {
  PhysicsWorld world;
  BodyOptions kinematic;
  kinematic.kinematic = true;
  const BodyId bone = AddBody(world, glm::vec3(0.0f, 1.0f, 0.0f), kinematic);
  const ColliderId part = AddCollider(world, bone, ColliderShape::Box(glm::vec3(2.0f, 0.2f, 2.0f)), glm::vec3(0.0f));
  world.SetColliderEnabled(part, false);
  BodyOptions falling;
  const BodyId box = AddBody(world, glm::vec3(0.0f, 2.0f, 0.0f), falling);
  AddCollider(world, box, ColliderShape::Box(glm::vec3(0.5f)), glm::vec3(0.0f));

  // Moves arrive in one step, with the velocity of the move, and it stops when not moved.
  const glm::vec3 goal(0.2f, 1.0f, -0.1f);
  world.MovePosition(bone, goal);
  world.MoveRotation(bone, AboutY(10.0f));
  world.Step(kStep);
  ExpectNear(world.GetBodyPose(bone).position, goal, 1e-5f);
  ExpectNear(world.GetVelocity(bone), (goal - glm::vec3(0.0f, 1.0f, 0.0f)) / kStep, 1e-3f);
  EXPECT_NEAR(world.GetAngularVelocity(bone).y, glm::radians(10.0f) / kStep, 1e-2f);
  world.Step(kStep);
  ExpectNear(world.GetVelocity(bone), glm::vec3(0.0f), 1e-6f);
  ExpectNear(world.GetAngularVelocity(bone), glm::vec3(0.0f), 1e-6f);

  // With its part disabled the box falls through; enabled, the part catches the next box.
  StepFor(world, 40);
  EXPECT_LT(world.GetBodyPose(box).position.y, 0.0f);
  world.SetColliderEnabled(part, true);
  world.SetBodyPose(box, Pose{glm::vec3(0.2f, 2.0f, -0.1f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f)});
  world.SetVelocity(box, glm::vec3(0.0f));
  StepFor(world, 75);
  EXPECT_NEAR(world.GetBodyPose(box).position.y, 1.0f + 0.1f + 0.25f, 0.03f);
  const std::optional<RaycastHit> hit = world.Raycast(glm::vec3(1.0f, 5.0f, -0.1f), glm::vec3(0.0f, -1.0f, 0.0f));
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->collider, part);

  // A collider-less kinematic body jointed to a dynamic one still carries it.
  BodyOptions floating;
  floating.gravity = false;
  const BodyId handle = AddBody(world, glm::vec3(5.0f, 3.0f, 0.0f), kinematic);
  const BodyId weight = AddBody(world, glm::vec3(5.0f, 2.0f, 0.0f), floating);
  AddCollider(world, weight, ColliderShape::Sphere(0.2f), glm::vec3(0.0f));
  HingeJointDesc hinge;
  hinge.bodyA = handle;
  hinge.bodyB = weight;
  hinge.axis = glm::vec3(1.0f, 0.0f, 0.0f);  // along the pull, so the weight cannot swing away from it
  ASSERT_TRUE(world.CreateHingeJoint(hinge));
  for (int i = 1; i <= 25; ++i) {
    world.MovePosition(handle, glm::vec3(5.0f + 0.02f * static_cast<float>(i), 3.0f, 0.0f));
    world.Step(kStep);
  }
  EXPECT_NEAR(world.GetBodyPose(weight).position.x, 5.5f, 0.05f);
}

// Two parked ragdoll bones (kinematic, parts disabled, hinged together), animated for a while and
// then let go as a fighter's are when it dies. The world only notes a parked bone's moves until
// something asks about it; a twin asked about its bones after every step must read exactly the
// same poses, velocities and bounds all along, and the freed ragdolls must fall exactly alike.
struct ParkedRagdoll {
  PhysicsWorld world;
  BodyId upper;
  BodyId lower;
  ColliderId upperPart;
  ColliderId lowerPart;

  ParkedRagdoll() {
    AddFloor(world);
    BodyOptions bone;
    bone.kinematic = true;
    bone.gravity = false;
    upper = AddBody(world, glm::vec3(0.0f, 1.5f, 0.0f), bone);
    lower = AddBody(world, glm::vec3(0.0f, 1.0f, 0.0f), bone);
    upperPart = AddCollider(world, upper, ColliderShape::Capsule(0.1f, 0.5f), glm::vec3(0.0f, -0.25f, 0.0f));
    lowerPart = AddCollider(world, lower, ColliderShape::Capsule(0.1f, 0.5f), glm::vec3(0.0f, -0.25f, 0.0f));
    world.SetColliderEnabled(upperPart, false);
    world.SetColliderEnabled(lowerPart, false);
    HingeJointDesc knee;
    knee.bodyA = lower;
    knee.bodyB = upper;
    knee.axis = glm::vec3(1.0f, 0.0f, 0.0f);
    knee.useLimits = true;
    knee.minAngle = -90.0f;
    knee.maxAngle = 0.0f;
    EXPECT_TRUE(world.CreateHingeJoint(knee));
  }

  // The animation of step `i`: a walk forward with the knee bending, holding still now and then
  // (no request at all, or the same pose again), and one step moving only the position.
  void Animate(int i) {
    if (i % 7 == 3) return;
    const float t = 0.05f * static_cast<float>(std::min(i, 25));
    const glm::vec3 hip(0.3f * t, 1.5f - 0.05f * std::sin(4.0f * t), 0.1f * t);
    world.MovePosition(upper, hip);
    if (i == 11) return;
    const glm::quat lean = glm::angleAxis(0.3f * std::sin(3.0f * t), glm::vec3(1.0f, 0.0f, 0.0f));
    world.MoveRotation(upper, lean);
    world.MovePosition(lower, hip + lean * glm::vec3(0.0f, -0.5f, 0.0f));
    world.MoveRotation(lower, lean * glm::angleAxis(-0.6f * t, glm::vec3(1.0f, 0.0f, 0.0f)));
  }

  // What the fighter's death does to each bone.
  void LetGo() {
    for (BodyId bone : {upper, lower}) {
      world.SetVelocity(bone, glm::vec3(0.0f));
      world.SetKinematic(bone, false);
      world.SetUseGravity(bone, true);
    }
    world.SetColliderEnabled(upperPart, true);
    world.SetColliderEnabled(lowerPart, true);
  }
};

// Both bones of the two ragdolls read the same, to the bit.
void ExpectAlike(ParkedRagdoll& x, ParkedRagdoll& y) {
  const std::pair<BodyId, BodyId> bones[] = {{x.upper, y.upper}, {x.lower, y.lower}};
  for (const auto& [a, b] : bones) {
    const Pose poseA = x.world.GetBodyPose(a);
    const Pose poseB = y.world.GetBodyPose(b);
    EXPECT_EQ(poseA.position, poseB.position);
    EXPECT_EQ(poseA.rotation, poseB.rotation);
    EXPECT_EQ(x.world.GetVelocity(a), y.world.GetVelocity(b));
    EXPECT_EQ(x.world.GetAngularVelocity(a), y.world.GetAngularVelocity(b));
  }
}

// Steps both ragdolls through the animation's steps [from, to); after each step `asked` has its
// bones read (their velocities or their poses), `noted` is left alone.
enum class Read { Velocities, Poses };
void WalkBoth(ParkedRagdoll& noted, ParkedRagdoll& asked, int from, int to, Read read) {
  for (int i = from; i < to; ++i) {
    noted.Animate(i);
    asked.Animate(i);
    noted.world.Step(kStep);
    asked.world.Step(kStep);
    for (BodyId bone : {asked.upper, asked.lower}) {
      if (read == Read::Velocities) {
        asked.world.GetVelocity(bone);
      } else {
        asked.world.GetBodyPose(bone);
      }
    }
  }
}

TEST(PhysicsBody, ParkedBoneReadsAndFallsAsIfEveryMoveWereApplied) {
  ParkedRagdoll noted;  // read only at the end of the walk
  ParkedRagdoll asked;  // read after every step
  WalkBoth(noted, asked, 0, 30, Read::Velocities);
  // The last pose reached, and the velocity of the last step's move; the disabled parts' bounds
  // follow the bones.
  const glm::vec3 hip(0.3f * 1.25f, 1.5f - 0.05f * std::sin(5.0f), 0.1f * 1.25f);
  ExpectNear(noted.world.GetBodyPose(noted.upper).position, hip, 1e-5f);
  ExpectNear(noted.world.GetVelocity(noted.upper), glm::vec3(0.0f), 1e-6f);  // the walk ended at step 25
  ExpectAlike(noted, asked);
  EXPECT_EQ(noted.world.GetColliderBounds(noted.lowerPart).min, asked.world.GetColliderBounds(asked.lowerPart).min);

  // Caught mid-stride: three more steps of animation, read right away.
  WalkBoth(noted, asked, 18, 21, Read::Poses);
  EXPECT_GT(glm::length(noted.world.GetVelocity(noted.lower)), 0.1f);
  ExpectAlike(noted, asked);

  // Two more animated steps unread, then the ragdoll goes limp and falls to the floor.
  WalkBoth(noted, asked, 21, 23, Read::Poses);
  noted.LetGo();
  asked.LetGo();
  ExpectAlike(noted, asked);
  EXPECT_GT(glm::length(noted.world.GetVelocity(noted.lower)), 0.1f);  // it starts with the walk's speed
  for (int i = 0; i < 60; ++i) {
    noted.world.Step(kStep);
    asked.world.Step(kStep);
    ExpectAlike(noted, asked);
  }
  EXPECT_LT(noted.world.GetBodyPose(noted.lower).position.y, 0.5f);  // it fell
}

// The owner of a parked body may leave its pose to itself (MarkStale); only such a body
// qualifies, Step leaves it alone, and the first reading or request takes what the owner says.
TEST(PhysicsBody, StaleBodiesAreOnlyParkedOnesAndTakeWhatTheirOwnerSaysWhenFirstAsked) {
  PhysicsWorld world;
  AddFloor(world);
  BodyOptions bone;
  bone.kinematic = true;
  bone.gravity = false;
  auto parked = [&](glm::vec3 at) {
    const BodyId body = AddBody(world, at, bone);
    world.SetColliderEnabled(AddCollider(world, body, ColliderShape::Sphere(0.1f), glm::vec3(0.0f)), false);
    return body;
  };
  const BodyId stale = parked(glm::vec3(0.0f, 2.0f, 0.0f));
  EXPECT_FALSE(world.MarkStale(stale, 1)) << "no source to ask";

  int asked = 0;
  std::optional<PhysicsWorld::StaleBodyState> answer;
  world.SetStaleBodySource([&](std::uint64_t key) {
    EXPECT_EQ(key, 7u);
    ++asked;
    return answer;
  });
  const BodyId dynamic = AddBody(world, glm::vec3(2.0f, 2.0f, 0.0f));
  AddCollider(world, dynamic, ColliderShape::Sphere(0.1f), glm::vec3(0.0f));
  const BodyId solid = AddBody(world, glm::vec3(4.0f, 2.0f, 0.0f), bone);
  AddCollider(world, solid, ColliderShape::Sphere(0.1f), glm::vec3(0.0f));
  const BodyId requested = parked(glm::vec3(6.0f, 2.0f, 0.0f));
  world.MovePosition(requested, glm::vec3(6.0f, 3.0f, 0.0f));
  const struct {
    const char* name;
    BodyId body;
    bool marked;
  } cases[] = {{"dynamic", dynamic, false},
               {"kinematic with an enabled part", solid, false},
               {"parked with a move requested", requested, false},
               {"parked", stale, true}};
  for (const auto& c : cases) EXPECT_EQ(world.MarkStale(c.body, 7), c.marked) << c.name;

  StepFor(world, 3);
  EXPECT_EQ(asked, 0) << "stepping asks nothing";
  const glm::vec3 at(0.1f, 2.0f, -0.04f);
  const glm::vec3 velocity(1.5f, 0.0f, -0.5f);
  const glm::vec3 spin(0.0f, 2.0f, 0.0f);
  answer = PhysicsWorld::StaleBodyState{Pose{at, AboutY(30.0f)}, velocity, spin};
  EXPECT_EQ(world.GetBodyPosition(stale), at) << "a position read alone asks too";
  EXPECT_EQ(world.GetBodyPose(stale).position, at);
  EXPECT_EQ(world.GetBodyPose(stale).rotation, AboutY(30.0f));
  EXPECT_EQ(world.GetVelocity(stale), velocity);
  EXPECT_EQ(world.GetAngularVelocity(stale), spin);
  EXPECT_EQ(world.GetStepMotion(stale).velocity, velocity) << "until its next step ends";
  EXPECT_EQ(asked, 1) << "asked once, then no longer stale";

  // No answer: it stays; a request asks first, then moves it in the next step.
  ASSERT_TRUE(world.MarkStale(stale, 7));
  answer.reset();
  EXPECT_EQ(world.GetBodyPose(stale).position, at);
  ASSERT_TRUE(world.MarkStale(stale, 7));
  answer = PhysicsWorld::StaleBodyState{Pose{glm::vec3(0.5f, 2.0f, 0.0f)}, glm::vec3(0.0f), glm::vec3(0.0f)};
  world.MovePosition(stale, glm::vec3(1.0f, 2.0f, 0.0f));
  EXPECT_EQ(asked, 3);
  world.Step(kStep);
  ExpectNear(world.GetBodyPose(stale).position, glm::vec3(1.0f, 2.0f, 0.0f), 1e-6f);
  // The move started from where the owner said the body was.
  ExpectNear(world.GetVelocity(stale), glm::vec3(0.5f / kStep, 0.0f, 0.0f), 1e-3f);
}

// A body's step motion is how it went from the end of one step to the end of the next, moves and
// teleports by code included, for a kinematic body in Bullet's world and for a parked one whose
// moves the world only notes.
TEST(PhysicsBody, StepMotionIsTheLastStepsMoveTeleportsIncluded) {
  for (const bool parked : {false, true}) {
    SCOPED_TRACE(parked ? "parked" : "in Bullet's world");
    PhysicsWorld world;
    BodyOptions options;
    options.kinematic = true;
    options.gravity = false;
    const BodyId body = AddBody(world, glm::vec3(0.0f, 1.0f, 0.0f), options);
    world.SetColliderEnabled(AddCollider(world, body, ColliderShape::Sphere(0.1f), glm::vec3(0.0f)), !parked);
    world.Step(kStep);
    EXPECT_EQ(world.GetStepMotion(body).velocity, glm::vec3(0.0f)) << "one step: nothing to measure";

    world.MovePosition(body, glm::vec3(0.02f, 1.0f, 0.0f));
    world.MoveRotation(body, AboutY(5.0f));
    world.Step(kStep);
    PhysicsWorld::BodyMotion motion = world.GetStepMotion(body);
    ExpectNear(motion.centre, glm::vec3(0.02f, 1.0f, 0.0f), 1e-6f);
    ExpectNear(motion.velocity, glm::vec3(1.0f, 0.0f, 0.0f), 1e-4f);
    ExpectNear(motion.angularVelocity, glm::vec3(0.0f, glm::radians(5.0f) / kStep, 0.0f), 1e-3f);

    world.SetBodyPose(body, Pose{glm::vec3(1.02f, 1.0f, 0.0f), AboutY(5.0f)});
    world.Step(kStep);
    motion = world.GetStepMotion(body);
    ExpectNear(motion.velocity, glm::vec3(1.0f / kStep, 0.0f, 0.0f), 1e-2f);  // the teleport counts
    ExpectNear(motion.angularVelocity, glm::vec3(0.0f), 1e-4f);
    EXPECT_EQ(world.GetVelocity(body), glm::vec3(0.0f)) << "unlike Bullet's velocity";
  }
}

TEST(PhysicsBody, GravityFlagAndFrozenAxes) {
  PhysicsWorld world;
  BodyOptions floating;
  floating.gravity = false;
  const BodyId still = AddBody(world, glm::vec3(-5.0f, 2.0f, 0.0f), floating);
  AddCollider(world, still, ColliderShape::Sphere(0.5f), glm::vec3(0.0f));
  const BodyId falling = AddBody(world, glm::vec3(5.0f, 2.0f, 0.0f));
  AddCollider(world, falling, ColliderShape::Sphere(0.5f), glm::vec3(0.0f));
  BodyOptions upright;
  upright.constraints = RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationZ |
                        RigidbodyConstraints::FreezePositionY;
  const BodyId fighter = AddBody(world, glm::vec3(0.0f, 2.0f, 5.0f), upright);
  AddCollider(world, fighter, ColliderShape::Capsule(0.4f, 1.8f), glm::vec3(0.0f));

  // An off-centre shove that would tip, spin and lift a free body.
  world.AddForceAtPosition(fighter, glm::vec3(3.0f, 4.0f, 2.0f), glm::vec3(0.1f, 2.7f, 5.2f), ForceMode::Impulse);
  StepFor(world, 10);

  ExpectNear(world.GetBodyPose(still).position, glm::vec3(-5.0f, 2.0f, 0.0f), 1e-6f);
  EXPECT_NEAR(world.GetVelocity(falling).y, -9.81f * 10 * kStep, 1e-3f);
  const glm::vec3 spin = world.GetAngularVelocity(fighter);
  EXPECT_EQ(spin.x, 0.0f);
  EXPECT_EQ(spin.z, 0.0f);
  EXPECT_NE(spin.y, 0.0f);
  const Pose pose = world.GetBodyPose(fighter);
  EXPECT_FLOAT_EQ(pose.position.y, 2.0f);
  EXPECT_GT(pose.position.x, 0.1f);
  const glm::vec3 up = pose.rotation * glm::vec3(0.0f, 1.0f, 0.0f);
  EXPECT_GT(up.y, 0.9999f);
}

TEST(PhysicsBody, CentreOfMassFollowsTheCollidersByVolume) {
  PhysicsWorld world;
  BodyOptions options;
  options.gravity = false;
  options.rotation = AboutY(90.0f);
  const BodyId body = AddBody(world, glm::vec3(10.0f, 0.0f, 0.0f), options);
  AddCollider(world, body, ColliderShape::Sphere(0.5f), glm::vec3(-1.0f, 0.0f, 0.0f));
  AddCollider(world, body, ColliderShape::Sphere(1.0f), glm::vec3(2.0f, 0.0f, 0.0f));

  // Volumes 1:8, so the centre sits at (-1 * 1 + 2 * 8) / 9 along the body's +X (world -Z).
  const float offset = (-1.0f + 2.0f * 8.0f) / 9.0f;
  ExpectNear(world.GetCenterOfMass(body), glm::vec3(10.0f, 0.0f, -offset), 1e-4f);
  // The body's own frame is unaffected.
  const Pose pose = world.GetBodyPose(body);
  ExpectNear(pose.position, glm::vec3(10.0f, 0.0f, 0.0f), 1e-5f);
  EXPECT_NEAR(std::abs(glm::dot(pose.rotation, AboutY(90.0f))), 1.0f, 1e-5f);

  // Pushing through the centre of mass does not turn it; pushing at the frame origin does.
  world.AddForceAtPosition(body, glm::vec3(5.0f, 0.0f, 0.0f), world.GetCenterOfMass(body), ForceMode::Impulse);
  world.Step(kStep);
  EXPECT_LT(glm::length(world.GetAngularVelocity(body)), 1e-4f);
  world.AddForceAtPosition(body, glm::vec3(5.0f, 0.0f, 0.0f), world.GetBodyPose(body).position, ForceMode::Impulse);
  world.Step(kStep);
  EXPECT_GT(glm::length(world.GetAngularVelocity(body)), 0.1f);
  // Spinning about a centre off its frame, the body's position read alone is its pose's, to the bit.
  for (int i = 0; i < 5; ++i) {
    world.Step(kStep);
    const glm::vec3 position = world.GetBodyPosition(body);
    EXPECT_EQ(position, world.GetBodyPose(body).position) << "step " << i;
  }

  // Teleporting sets the frame, not the centre.
  world.SetBodyPose(body, Pose{glm::vec3(0.0f, 5.0f, 0.0f), AboutY(0.0f)});
  ExpectNear(world.GetBodyPose(body).position, glm::vec3(0.0f, 5.0f, 0.0f), 1e-5f);
  ExpectNear(world.GetCenterOfMass(body), glm::vec3(offset, 5.0f, 0.0f), 1e-4f);
}

TEST(PhysicsBody, InvalidDescriptionsAreRefused) {
  PhysicsWorld world;
  const BodyId body = AddBody(world, glm::vec3(0.0f));
  ASSERT_TRUE(body);
  const BodyId gone = AddBody(world, glm::vec3(0.0f));
  world.DestroyBody(gone);
  auto quad = std::make_shared<TriangleMesh>();
  quad->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
  quad->indices = {0, 1, 2};
  auto broken = std::make_shared<TriangleMesh>(*quad);
  broken->indices = {0, 1, 5};

  RigidbodyDesc massless;
  massless.mass = 0.0f;
  EXPECT_FALSE(world.CreateBody(massless));

  struct Case {
    const char* name;
    ColliderShape shape;
    BodyId body;
    int layer;
  };
  const Case cases[] = {
      {"zero radius", ColliderShape::Sphere(0.0f), BodyId{}, 0},
      {"flat box", ColliderShape::Box(glm::vec3(1.0f, 0.0f, 1.0f)), BodyId{}, 0},
      {"negative capsule height", ColliderShape::Capsule(0.5f, -1.0f), BodyId{}, 0},
      {"layer 32", ColliderShape::Sphere(1.0f), BodyId{}, 32},
      {"destroyed body", ColliderShape::Sphere(1.0f), gone, 0},
      {"unknown body", ColliderShape::Sphere(1.0f), BodyId{.slot = 999, .generation = 1, .world = body.world}, 0},
      {"mesh on a body", ColliderShape::Mesh(quad), body, 0},
      {"mesh index out of range", ColliderShape::Mesh(broken), BodyId{}, 0},
      {"mesh without data", ColliderShape::Mesh(nullptr), BodyId{}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ColliderDesc desc;
    desc.shape = c.shape;
    desc.body = c.body;
    desc.layer = c.layer;
    EXPECT_FALSE(world.CreateCollider(desc));
  }
  EXPECT_EQ(world.ColliderCount(), 0u);
  EXPECT_TRUE(AddCollider(world, BodyId{}, ColliderShape::Mesh(quad), glm::vec3(0.0f)));
}

TEST(PhysicsBody, DestroyedBodyLeavesItsCollidersStaticWhereTheyStood) {
  PhysicsWorld world;
  BodyOptions options;
  options.gravity = false;
  options.rotation = AboutY(90.0f);
  const BodyId body = AddBody(world, glm::vec3(5.0f, 0.0f, 0.0f), options);
  const ColliderId part = AddCollider(world, body, ColliderShape::Box(glm::vec3(0.5f)), glm::vec3(1.0f, 0.0f, 0.0f));
  world.DestroyBody(body);

  EXPECT_FALSE(world.BodyExists(body));
  ASSERT_TRUE(world.ColliderExists(part));
  EXPECT_FALSE(world.GetColliderBody(part));
  const ColliderBounds bounds = world.GetColliderBounds(part);
  ExpectNear((bounds.min + bounds.max) * 0.5f, glm::vec3(5.0f, 0.0f, -1.0f), 1e-4f);
  // Ids are never handed out twice.
  const BodyId next = AddBody(world, glm::vec3(0.0f));
  EXPECT_NE(next, body);
  EXPECT_FALSE(world.BodyExists(body));
}

// A crate comes to rest on the floor with a "mover" beside it (3 cm away) or far from it; the
// mover is then teleported away, which wakes what lay around where it was (the crate's trigger
// counting as part of the crate), or nudged on the spot every step, which keeps a crate beside it
// from falling asleep at all.
TEST(PhysicsBody, TeleportWakesWhatLayAroundItsOldPlaceOnly) {
  struct Case {
    const char* name;
    float moverX;       // where the mover waits, beside the crate (which spans x in [-0.5, 0.5])
    bool crateTrigger;  // the crate carries a 3 m trigger box: its box counts as the crate's
    bool nudgeEachStep;
    bool crateSleeps;  // at the end
  };
  const Case cases[] = {
      {"mover beside the crate leaves", 0.68f, false, false, false},
      {"mover far away leaves", 3.5f, false, false, true},
      {"mover beside the crate's trigger leaves", 1.7f, true, false, false},
      {"mover beside the crate nudged every step", 0.68f, false, true, false},
      {"mover far away nudged every step", 3.5f, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PhysicsWorld world;
    AddFloor(world);
    const BodyId crate = AddBody(world, glm::vec3(0.0f, 0.5f, 0.0f));
    AddCollider(world, crate, ColliderShape::Box(glm::vec3(1.0f)), glm::vec3(0.0f));
    if (c.crateTrigger) {
      AddCollider(world, crate, ColliderShape::Box(glm::vec3(3.0f)), glm::vec3(0.0f), ColliderOptions{.trigger = true});
    }
    BodyOptions floating;
    floating.gravity = false;
    const glm::vec3 waiting(c.moverX, 0.5f, 0.0f);
    const BodyId mover = AddBody(world, waiting, floating);
    AddCollider(world, mover, ColliderShape::Sphere(0.15f), glm::vec3(0.0f));

    if (c.nudgeEachStep) {
      for (int i = 0; i < 200; ++i) {  // 4 s, twice what a body at rest needs to fall asleep
        world.SetBodyPose(mover,
                          Pose{waiting + glm::vec3(0.0f, 0.0f, i % 2 == 0 ? 0.01f : 0.0f), glm::quat(1, 0, 0, 0)});
        world.Step(kStep);
      }
      EXPECT_EQ(world.IsSleeping(crate), c.crateSleeps);
      continue;
    }
    StepFor(world, 150);
    ASSERT_TRUE(world.IsSleeping(crate));
    world.SetBodyPose(mover, Pose{glm::vec3(-4.0f, 0.5f, -4.0f), glm::quat(1, 0, 0, 0)});
    EXPECT_EQ(world.IsSleeping(crate), c.crateSleeps);
    EXPECT_FALSE(world.IsSleeping(mover));  // a teleported body is awake
  }
}

}  // namespace
}  // namespace engine
