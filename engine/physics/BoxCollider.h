#pragma once
// BoxCollider: a box centred on `center`, axis-aligned in its object's frame. See Collider.h for
// the rules every collider follows.

#include <glm/vec3.hpp>

#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider final : public Collider {
  ENGINE_COMPONENT(BoxCollider, Collider)

 public:
  /// Full extents along the object's axes, before scale. [Units: metres, local] [Limit: > 0]
  const glm::vec3& size() const { return size_; }
  void SetSize(const glm::vec3& size);

 protected:
  ColliderShape DescribeShape() const override { return ColliderShape::Box(size_); }

 private:
  glm::vec3 size_{1.0f};
};

}  // namespace engine
