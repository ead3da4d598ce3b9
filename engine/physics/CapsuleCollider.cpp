#include "engine/physics/CapsuleCollider.h"

#include <numbers>

namespace engine {

ENGINE_REFLECT(CapsuleCollider) {
  t.Field("radius", &CapsuleCollider::radius_);
  t.Field("height", &CapsuleCollider::height_);
  t.Field("direction", &CapsuleCollider::direction_);
}

void CapsuleCollider::SetRadius(float radius) {
  radius_ = radius;
  ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
  height_ = height;
  ShapeChanged();
}

void CapsuleCollider::SetDirection(CapsuleDirection direction) {
  direction_ = direction;
  ShapeChanged();
}

// The world's capsules stand along Y; one along X or Z is turned a quarter about the third axis.
glm::quat CapsuleCollider::ShapeRotation() const {
  constexpr float kQuarter = std::numbers::pi_v<float> / 2.0f;
  switch (direction_) {
    case CapsuleDirection::X:
      return glm::angleAxis(-kQuarter, glm::vec3(0.0f, 0.0f, 1.0f));
    case CapsuleDirection::Z:
      return glm::angleAxis(kQuarter, glm::vec3(1.0f, 0.0f, 0.0f));
    case CapsuleDirection::Y:
      break;
  }
  return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
}

// The same quarter turn, applied to the scale: the shape frame's Y is the capsule's own axis.
glm::vec3 CapsuleCollider::ShapeScale(const glm::vec3& s) const {
  switch (direction_) {
    case CapsuleDirection::X:
      return glm::vec3(s.y, s.x, s.z);
    case CapsuleDirection::Z:
      return glm::vec3(s.x, s.z, s.y);
    case CapsuleDirection::Y:
      break;
  }
  return s;
}

}  // namespace engine
