#pragma once
// CharacterJoint: a ball joint at `anchor` whose swing is held inside a cone around the twist
// axis (`axis`) and whose twist about that axis is limited (ragdoll shoulders, hips, neck).
// Swing 1 turns the twist axis about `swingAxis`, swing 2 about the axis perpendicular to both.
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
  /// Twist limit, the same both ways (-twistLimit..twistLimit). [Units: degrees] [Limit: 0..180]
  float twistLimit() const { return twistLimit_; }
  void SetTwistLimit(float twistLimit);

 protected:
  JointId CreateInWorld(PhysicsWorld& world, BodyId self, BodyId other, const glm::vec3& scale) const override;

 private:
  glm::vec3 swingAxis_{0.0f, 0.0f, 1.0f};
  float swing1Limit_ = 45.0f;
  float swing2Limit_ = 45.0f;
  float twistLimit_ = 20.0f;
};

}  // namespace engine
