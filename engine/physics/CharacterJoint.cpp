/*
 * Keeps the swing and twist limits of a joint and copies them, with the settings held by Joint,
 * into a descriptor from which the world builds a cone-twist joint. Setters store their values
 * before calling SettingsChanged().
 */
#include "engine/physics/CharacterJoint.h"

#include <spdlog/spdlog.h>

#include "engine/physics/PhysicsWorld.h"

namespace engine {

ENGINE_REFLECT(CharacterJoint) {
  t.Field("swingAxis", &CharacterJoint::swingAxis_);
  t.Field("swing1Limit", &CharacterJoint::swing1Limit_);
  t.Field("swing2Limit", &CharacterJoint::swing2Limit_);
  t.Field("lowTwistLimit", &CharacterJoint::lowTwistLimit_);
  t.Field("highTwistLimit", &CharacterJoint::highTwistLimit_);
}

void CharacterJoint::SetSwingAxis(const glm::vec3& swingAxis) {
  swingAxis_ = swingAxis;
  SettingsChanged();
}

void CharacterJoint::SetSwingLimits(float swing1Limit, float swing2Limit) {
  swing1Limit_ = swing1Limit;
  swing2Limit_ = swing2Limit;
  SettingsChanged();
}

void CharacterJoint::SetTwistLimits(float lowTwistLimit, float highTwistLimit) {
  // The negated comparison also refuses NaN, which a plain low > high would let through. Equal
  // limits pass; (20, -20) is refused before either field is written, so the old pair stays whole.
  if (!(lowTwistLimit <= highTwistLimit)) {
    spdlog::error("CharacterJoint::SetTwistLimits: lowTwistLimit {} of '{}' exceeds highTwistLimit {}; swap them",
                  lowTwistLimit, name(), highTwistLimit);
    return;
  }
  lowTwistLimit_ = lowTwistLimit;
  highTwistLimit_ = highTwistLimit;
  SettingsChanged();
}

JointId CharacterJoint::CreateInWorld(PhysicsWorld& world, BodyId self, BodyId other, const glm::vec3& scale) const {
  ConeTwistJointDesc desc;
  desc.bodyA = self;
  desc.bodyB = other;
  // Scaled per component: anchor (0, 0.5, 0) under scale (1, 2, 1) becomes (0, 1, 0). The two axes
  // go in unscaled.
  desc.anchor = anchor() * scale;
  desc.twistAxis = axis();
  desc.swingAxis = swingAxis_;
  desc.swing1Limit = swing1Limit_;
  desc.swing2Limit = swing2Limit_;
  desc.lowTwistLimit = lowTwistLimit_;
  desc.highTwistLimit = highTwistLimit_;
  desc.enableCollision = enableCollision();
  desc.solverIterations = solverIterations();
  return world.CreateConeTwistJoint(desc);
}

}  // namespace engine
