// [Physics][Joints] Hinge and cone-twist limits (ragdoll joints) and joint lifetime.

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <gtest/gtest.h>

#include "engine/physics/PhysicsWorld.h"
#include "tests/engine/physics/PhysicsTestScene.h"

namespace engine {
namespace {

using namespace physics_test;

// A kinematic post at the origin and a 1 m limb hinged to it, laid out as a ragdoll bone is: the
// limb's frame sits at the joint and its capsule lies along its +X. Gravity swings the limb down
// about the Z axis (a negative angle).
struct Arm {
  PhysicsWorld world;
  BodyId post;
  BodyId limb;

  Arm() {
    BodyOptions kinematic;
    kinematic.kinematic = true;
    post = AddBody(world, glm::vec3(0.0f), kinematic);
    AddCollider(world, post, ColliderShape::Box(glm::vec3(0.2f)), glm::vec3(0.0f));
    limb = AddBody(world, glm::vec3(0.0f));
    ColliderOptions alongX;
    alongX.rotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0.0f, 0.0f, 1.0f));
    AddCollider(world, limb, ColliderShape::Capsule(0.1f, 1.0f), glm::vec3(0.6f, 0.0f, 0.0f), alongX);
  }
  // Where the limb points, as an angle about Z from +X, read from its pose. [degrees]
  float SwingFromPose() const {
    const glm::vec3 along = world.GetBodyPose(limb).rotation * glm::vec3(1.0f, 0.0f, 0.0f);
    return glm::degrees(std::atan2(along.y, along.x));
  }
  // How far the limb's joint end has drifted from the post. [metres]
  float Stretch() const { return glm::length(world.GetBodyPose(limb).position); }
  // A cone-twist on the limb, connected to the post as a ragdoll bone is to its parent: twist
  // about the limb's length (X), swing 1 about Z. [degrees]
  ConeTwistJointDesc LimbConeTwist(float swingLimit, float lowTwist, float highTwist) const {
    ConeTwistJointDesc desc;
    desc.bodyA = limb;
    desc.bodyB = post;
    desc.twistAxis = glm::vec3(1.0f, 0.0f, 0.0f);
    desc.swingAxis = glm::vec3(0.0f, 0.0f, 1.0f);
    desc.swing1Limit = swingLimit;
    desc.swing2Limit = swingLimit;
    desc.lowTwistLimit = lowTwist;
    desc.highTwistLimit = highTwist;
    return desc;
  }
};

TEST(PhysicsJoints, HingeLimitHolds) {
  struct Case {
    const char* name;
    bool useLimits;
    float minAngle;
    float maxAngle;
  };
  const Case cases[] = {
      {"free", false, 0.0f, 0.0f},
      {"limited to +-30", true, -30.0f, 30.0f},
      {"limited to -45..10", true, -45.0f, 10.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Arm arm;
    HingeJointDesc desc;
    desc.bodyA = arm.post;
    desc.bodyB = arm.limb;
    desc.axis = glm::vec3(0.0f, 0.0f, 1.0f);
    desc.useLimits = c.useLimits;
    desc.minAngle = c.minAngle;
    desc.maxAngle = c.maxAngle;
    const JointId hinge = arm.world.CreateHingeJoint(desc);
    ASSERT_TRUE(hinge);
    EXPECT_NEAR(arm.world.GetHingeAngle(hinge), 0.0f, 1e-3f);

    float lowest = 0.0f;
    for (int i = 0; i < 100; ++i) {
      arm.world.Step(kStep);
      const float angle = arm.world.GetHingeAngle(hinge);
      EXPECT_NEAR(angle, arm.SwingFromPose(), 0.1f);  // the angle is the limb's rotation about A
      EXPECT_LT(arm.Stretch(), 0.03f);
      lowest = std::min(lowest, angle);
    }
    if (c.useLimits) {
      EXPECT_GE(lowest, c.minAngle - 2.0f);
      EXPECT_LE(lowest, c.minAngle + 5.0f);  // it did swing down to the stop
    } else {
      EXPECT_LT(lowest, -80.0f);
    }
  }
}

TEST(PhysicsJoints, ConeTwistSwingLimitHolds) {
  for (float swing : {30.0f, 60.0f}) {
    SCOPED_TRACE(swing);
    Arm arm;
    ConeTwistJointDesc desc;
    desc.bodyA = arm.post;
    desc.bodyB = arm.limb;
    desc.twistAxis = glm::vec3(1.0f, 0.0f, 0.0f);
    desc.swingAxis = glm::vec3(0.0f, 0.0f, 1.0f);
    desc.swing1Limit = swing;
    desc.swing2Limit = swing;
    desc.lowTwistLimit = -10.0f;
    desc.highTwistLimit = 10.0f;
    ASSERT_TRUE(arm.world.CreateConeTwistJoint(desc));
    float lowest = 0.0f;
    for (int i = 0; i < 100; ++i) {
      arm.world.Step(kStep);
      EXPECT_LT(arm.Stretch(), 0.03f);
      lowest = std::min(lowest, arm.SwingFromPose());
    }
    EXPECT_GE(lowest, -swing - 2.0f);
    EXPECT_LE(lowest, -swing + 5.0f);  // it did swing down to the stop
    EXPECT_NEAR(arm.SwingFromPose(), -swing, 2.0f);
  }
}

// The twist may be limited unevenly (a hip bends far forwards and little backwards about its twist
// axis). The limb is the joint's own body, as a ragdoll bone is, and the post the connected one;
// without gravity a steady torque about the limb's own axis turns it until the stop holds it.
TEST(PhysicsJoints, ConeTwistUnevenTwistLimitsHoldEachWay) {
  struct Case {
    float low;
    float high;
  };
  for (const Case& c : {Case{-10.0f, 60.0f}, Case{-70.0f, 5.0f}, Case{0.0f, 45.0f}, Case{-30.0f, 30.0f}}) {
    for (const float sense : {1.0f, -1.0f}) {
      SCOPED_TRACE(testing::Message() << c.low << ".." << c.high << " turned " << (sense > 0 ? "+" : "-"));
      Arm arm;
      arm.world.SetGravity(glm::vec3(0.0f));
      ASSERT_TRUE(arm.world.CreateConeTwistJoint(arm.LimbConeTwist(20.0f, c.low, c.high)));
      // The limb's turn about its own axis, read from its pose. [degrees]
      auto twist = [&] {
        const glm::vec3 up = arm.world.GetBodyPose(arm.limb).rotation * glm::vec3(0.0f, 1.0f, 0.0f);
        return glm::degrees(std::atan2(up.z, up.y));
      };
      EXPECT_NEAR(twist(), 0.0f, 1e-3f) << "made at rest: the uneven range does not move the limb";
      float furthest = 0.0f;
      for (int i = 0; i < 150; ++i) {
        arm.world.AddTorque(arm.limb, glm::vec3(sense * 0.02f, 0.0f, 0.0f));
        arm.world.Step(kStep);
        furthest = sense > 0 ? std::max(furthest, twist()) : std::min(furthest, twist());
        EXPECT_LT(arm.Stretch(), 0.03f);
      }
      const float stop = sense > 0 ? c.high : c.low;
      EXPECT_NEAR(furthest, stop, 3.0f) << "turned as far as the stop on that side, and no further";
      EXPECT_NEAR(twist(), stop, 3.0f) << "held there";
    }
  }
}

// A limb turned into a stop (a dead fighter's arm hitting the floor) stops there however far it
// has swung: turned fast, within the step that reaches the stop (20 rad/s is 23 degrees a step),
// and pushed on steadily, for as long as it is pushed. The limb is the joint's own body and the
// post the connected one, as a ragdoll bone is; no gravity.
TEST(PhysicsJoints, ALimbTurnedIntoAStopStopsThere) {
  constexpr float kStop = 30.0f;  // [degrees]
  struct Case {
    float swing;   // the cone-twist limb swung out about Z first [degrees]
    float spin;    // then turning about its own length [rad/s]
    float torque;  // and pushed about it, every step [N m]
  };
  for (const Case& c : {Case{0, 20, 0}, Case{45, 20, 0}, Case{80, 20, 0}, Case{80, 0, 0.2f}}) {
    SCOPED_TRACE(testing::Message() << "cone-twist swung " << c.swing << ", spun " << c.spin << " rad/s, pushed "
                                    << c.torque << " N m");
    Arm arm;
    arm.world.SetGravity(glm::vec3(0.0f));
    ASSERT_TRUE(arm.world.CreateConeTwistJoint(arm.LimbConeTwist(85.0f, -kStop, kStop)));
    Pose pose = arm.world.GetBodyPose(arm.limb);
    pose.rotation = glm::angleAxis(glm::radians(c.swing), glm::vec3(0.0f, 0.0f, 1.0f));
    arm.world.SetBodyPose(arm.limb, pose);  // about the joint, which sits at the limb's origin
    const glm::vec3 along = pose.rotation * glm::vec3(1.0f, 0.0f, 0.0f);
    arm.world.SetAngularVelocity(arm.limb, along * c.spin);
    float furthest = 0.0f;
    for (int i = 0; i < 100; ++i) {
      const glm::quat q = arm.world.GetBodyPose(arm.limb).rotation;
      arm.world.AddTorque(arm.limb, (q * glm::vec3(1.0f, 0.0f, 0.0f)) * c.torque);
      arm.world.Step(kStep);
      // The limb's rotation is swing * twist, the twist about its own X.
      const glm::quat turned = arm.world.GetBodyPose(arm.limb).rotation;
      furthest = std::max(furthest, glm::degrees(2.0f * std::atan2(turned.x, turned.w)));
      EXPECT_LT(arm.Stretch(), 0.03f);
    }
    EXPECT_LT(furthest, kStop + 3.0f) << "no further than the stop";
    EXPECT_GT(furthest, kStop - 3.0f) << "it did turn up to it";
  }
  {
    SCOPED_TRACE("hinge turned at 20 rad/s");
    Arm arm;
    arm.world.SetGravity(glm::vec3(0.0f));
    HingeJointDesc desc;
    desc.bodyA = arm.post;
    desc.bodyB = arm.limb;
    desc.axis = glm::vec3(0.0f, 0.0f, 1.0f);
    desc.useLimits = true;
    desc.minAngle = -kStop;
    desc.maxAngle = kStop;
    const JointId hinge = arm.world.CreateHingeJoint(desc);
    ASSERT_TRUE(hinge);
    // Turning about the hinge: the limb's centre, 0.6 m out along X, moves with the turn.
    const glm::vec3 spin(0.0f, 0.0f, -20.0f);
    arm.world.SetAngularVelocity(arm.limb, spin);
    arm.world.SetVelocity(arm.limb, glm::cross(spin, glm::vec3(0.6f, 0.0f, 0.0f)));
    float lowest = 0.0f;
    for (int i = 0; i < 50; ++i) {
      arm.world.Step(kStep);
      lowest = std::min(lowest, arm.world.GetHingeAngle(hinge));
    }
    EXPECT_GT(lowest, -kStop - 3.0f) << "no further than the stop";
    EXPECT_LT(lowest, -kStop + 3.0f) << "it did turn up to it";
    // The first steps open the joint a little (a straight step along a turning path); it closes.
    EXPECT_LT(arm.Stretch(), 0.03f);
  }
}

TEST(PhysicsJoints, JointsKeepWorkingWhenABodyChangesAndDieWithIt) {
  Arm arm;
  HingeJointDesc desc;
  desc.bodyA = arm.post;
  desc.bodyB = arm.limb;
  desc.useLimits = true;
  desc.minAngle = -20.0f;
  desc.maxAngle = 20.0f;
  const JointId hinge = arm.world.CreateHingeJoint(desc);
  ASSERT_TRUE(hinge);
  // A fist added after the joint moves the limb's centre of mass about 0.3 m outwards; the joint
  // must still hold the limb where it was attached (a stale frame would be off by that much),
  // limits included.
  AddCollider(arm.world, arm.limb, ColliderShape::Sphere(0.2f), glm::vec3(1.2f, 0.0f, 0.0f));
  float lowest = 0.0f;
  for (int i = 0; i < 60; ++i) {
    arm.world.Step(kStep);
    EXPECT_LT(arm.Stretch(), 0.05f);
    lowest = std::min(lowest, arm.world.GetHingeAngle(hinge));
  }
  EXPECT_LT(arm.Stretch(), 0.02f);
  EXPECT_GE(lowest, -22.0f);
  EXPECT_LE(lowest, -15.0f);

  arm.world.DestroyBody(arm.limb);
  EXPECT_FALSE(arm.world.JointExists(hinge));
  StepFor(arm.world, 5);  // nothing left pointing at the dead body
  EXPECT_EQ(arm.world.BodyCount(), 1u);
}

// Solver passes per joint. A heavy ball on the end of the limb (20 : 1) pulls the chain apart
// when its joints are solved once a step and hardly at all with the joints' default passes;
// passes given at creation and passes set later give the same motion.
TEST(PhysicsJoints, FewerSolverPassesLetAHeavyChainStretchWhetherGivenAtCreationOrLater) {
  enum class Passes { Default, OneAtCreation, OneSetLater };
  auto worstStretch = [](Passes passes) {
    Arm arm;
    BodyOptions heavy;
    heavy.mass = 20.0f;
    const BodyId ball = AddBody(arm.world, glm::vec3(1.2f, 0.0f, 0.0f), heavy);
    AddCollider(arm.world, ball, ColliderShape::Sphere(0.1f), glm::vec3(0.0f));
    HingeJointDesc hinge;
    hinge.bodyA = arm.post;
    hinge.bodyB = arm.limb;
    ConeTwistJointDesc cone;
    cone.bodyA = arm.limb;
    cone.bodyB = ball;
    cone.anchor = glm::vec3(1.2f, 0.0f, 0.0f);
    if (passes == Passes::OneAtCreation) hinge.solverIterations = cone.solverIterations = 1;
    const JointId joints[] = {arm.world.CreateHingeJoint(hinge), arm.world.CreateConeTwistJoint(cone)};
    if (passes == Passes::OneSetLater)
      for (JointId joint : joints) arm.world.SetJointSolverIterations(joint, 1);
    float worst = 0.0f;
    for (int i = 0; i < 100; ++i) {
      arm.world.Step(kStep);
      const Pose limb = arm.world.GetBodyPose(arm.limb);
      const glm::vec3 end = limb.position + limb.rotation * glm::vec3(1.2f, 0.0f, 0.0f);
      worst = std::max({worst, arm.Stretch(), glm::distance(end, arm.world.GetBodyPose(ball).position)});
    }
    return worst;
  };
  const float many = worstStretch(Passes::Default), once = worstStretch(Passes::OneAtCreation);
  EXPECT_LT(many, 0.05f) << "the joints' default passes hold the chain [m]";
  EXPECT_GT(once, 3 * many) << "one pass lets it stretch [m]";
  EXPECT_EQ(worstStretch(Passes::OneSetLater), once) << "the same passes, the same motion";

  Arm arm;
  HingeJointDesc desc;
  desc.bodyA = arm.post;
  desc.bodyB = arm.limb;
  const JointId hinge = arm.world.CreateHingeJoint(desc);
  PhysicsLogCapture log;
  arm.world.SetJointSolverIterations(hinge, -1);
  EXPECT_NE(log.Text().find("PhysicsWorld::SetJointSolverIterations: -1 passes"), std::string::npos) << log.Text();
  std::printf("[ joint passes ] worst stretch %.3f m with the default passes, %.3f m with one\n", many, once);
}

}  // namespace
}  // namespace engine
