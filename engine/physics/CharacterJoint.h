#pragma once
// CharacterJoint: a ball joint at `anchor` whose swing is held inside a cone around the twist
// axis (`axis`) and whose twist about that axis is limited (ragdoll shoulders, hips, spine, neck).
// Swing 1 turns the twist axis about `swingAxis`, swing 2 about the axis perpendicular to both;
// the cone is fixed in the connected body and centred on where the twist axis pointed when the
// joint was made. The twist is this body's rotation relative to the connected one about `axis`
// (right-handed, 0 when the joint was made) and may be limited unevenly: a hip or a spine bends
// much further one way than the other when its twist axis is the bending axis.
// See Joint.h for the rules every joint follows.

#include <glm/vec3.hpp>

#include "engine/physics/Joint.h"

namespace engine {

class CharacterJoint final : public Joint {
  ENGINE_COMPONENT(CharacterJoint, Joint)

 public:
  /// In this object's frame; made perpendicular to `axis`.
  const glm::vec3& swingAxis() const { return swingAxis_; }
  void SetSwingAxis(const glm::vec3& swingAxis);
  /// Swing limits. [Units: degrees] [Limit: 0..180]
  float swing1Limit() const { return swing1Limit_; }
  float swing2Limit() const { return swing2Limit_; }
  void SetSwingLimits(float swing1Limit, float swing2Limit);
  /// Twist limits. [Units: degrees] [Limit: -180 <= lowTwistLimit <= highTwistLimit <= 180]
  float lowTwistLimit() const { return lowTwistLimit_; }
  float highTwistLimit() const { return highTwistLimit_; }
  /// Refused (logged, nothing changes) when low exceeds high.
  void SetTwistLimits(float lowTwistLimit, float highTwistLimit);

 protected:
  JointId CreateInWorld(PhysicsWorld& world, BodyId self, BodyId other, const glm::vec3& scale) const override;

 private:
  glm::vec3 swingAxis_{0.0f, 0.0f, 1.0f};
  float swing1Limit_ = 45.0f;
  float swing2Limit_ = 45.0f;
  float lowTwistLimit_ = -20.0f;
  float highTwistLimit_ = 20.0f;
};

}  // namespace engine
