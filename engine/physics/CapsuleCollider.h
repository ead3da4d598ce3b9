#pragma once
// CapsuleCollider: a cylinder with round caps, centred on `center`, lying along one of its
// object's axes (Y, upright, unless `direction` says otherwise). See Collider.h for the rules
// every collider follows.

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Reflection.h"
#include "engine/physics/Collider.h"

namespace engine {

/// The object axis a capsule lies along. Content may write the name ("Y") or the number (1).
enum class CapsuleDirection : int { X = 0, Y = 1, Z = 2 };

template <>
struct EnumNames<CapsuleDirection> {
  static std::vector<std::pair<std::string, int>> Get() { return {{"X", 0}, {"Y", 1}, {"Z", 2}}; }
};

class CapsuleCollider final : public Collider {
  ENGINE_COMPONENT(CapsuleCollider, Collider)

 public:
  /// Radius of the caps and the cylinder, before scale (the larger of the two cross axes of the
  /// object's world scale applies). [Units: metres, local] [Limit: > 0]
  float radius() const { return radius_; }
  void SetRadius(float radius);
  /// Total length along `direction`, caps included, before scale (that axis's scale applies);
  /// below 2 * radius the capsule is a ball. [Units: metres, local] [Limit: >= 0]
  float height() const { return height_; }
  void SetHeight(float height);
  CapsuleDirection direction() const { return direction_; }
  void SetDirection(CapsuleDirection direction);

 protected:
  ColliderShape DescribeShape() const override { return ColliderShape::Capsule(radius_, height_); }
  glm::quat ShapeRotation() const override;
  glm::vec3 ShapeScale(const glm::vec3& lossyScale) const override;

 private:
  float radius_ = 0.5f;
  float height_ = 2.0f;
  CapsuleDirection direction_ = CapsuleDirection::Y;
};

}  // namespace engine
