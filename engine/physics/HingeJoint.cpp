/*
 * Keeps a hinge's limit settings and passes them, with the base joint's anchor and axis, to the
 * world as one description. Each accepted change ends in SettingsChanged, which has a registered
 * joint remade through CreateInWorld. The angle is not stored here: it is read from the world by
 * joint id.
 */
#include "engine/physics/HingeJoint.h"

#include <spdlog/spdlog.h>

#include "engine/physics/PhysicsWorld.h"

namespace engine {

ENGINE_REFLECT(HingeJoint) {
  t.Field("useLimits", &HingeJoint::useLimits_);
  t.Field("minAngle", &HingeJoint::minAngle_);
  t.Field("maxAngle", &HingeJoint::maxAngle_);
}

void HingeJoint::SetUseLimits(bool useLimits) {
  useLimits_ = useLimits;
  SettingsChanged();
}

void HingeJoint::SetLimits(float minAngle, float maxAngle) {
  // Negating <= instead of testing > also refuses a NaN in either limit. Equal limits pass.
  if (!(minAngle <= maxAngle)) {
    spdlog::error("HingeJoint::SetLimits: minAngle {} of '{}' exceeds maxAngle {}; swap them", minAngle, name(),
                  maxAngle);
    return;
  }
  minAngle_ = minAngle;
  maxAngle_ = maxAngle;
  SettingsChanged();
}

float HingeJoint::angle() const {
  const PhysicsWorld* w = world();
  return w != nullptr && isConnected() ? w->GetHingeAngle(jointId()) : 0.0f;
}

JointId HingeJoint::CreateInWorld(PhysicsWorld& world, BodyId self, BodyId other, const glm::vec3& scale) const {
  HingeJointDesc desc;
  desc.bodyA = self;
  desc.bodyB = other;
  desc.anchor = anchor() * scale;
  desc.axis = axis();
  desc.useLimits = useLimits_;
  desc.minAngle = minAngle_;
  desc.maxAngle = maxAngle_;
  desc.enableCollision = enableCollision();
  desc.solverIterations = solverIterations();
  return world.CreateHingeJoint(desc);
}

}  // namespace engine
