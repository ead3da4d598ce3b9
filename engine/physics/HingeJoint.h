#pragma once
// HingeJoint: the two bodies turn about one axis through `anchor` (ragdoll knees and elbows),
// optionally within angle limits. See Joint.h for the rules every joint follows.

#include "engine/physics/Joint.h"

namespace engine {

class HingeJoint final : public Joint {
  ENGINE_COMPONENT(HingeJoint, Joint)

 public:
  bool useLimits() const { return useLimits_; }
  void SetUseLimits(bool useLimits);
  /// Limits of angle(). [Units: degrees] [Limit: -180 <= minAngle <= maxAngle <= 180]
  float minAngle() const { return minAngle_; }
  float maxAngle() const { return maxAngle_; }
  void SetLimits(float minAngle, float maxAngle);

  /// Rotation of the connected body (or the world) relative to this one about the axis,
  /// right-handed, 0 when the joint was made; 0 while not connected. [Units: degrees]
  float angle() const;

 protected:
  JointId CreateInWorld(PhysicsWorld& world, BodyId self, BodyId other, const glm::vec3& scale) const override;

 private:
  bool useLimits_ = false;
  float minAngle_ = -45.0f;
  float maxAngle_ = 45.0f;
};

}  // namespace engine
