#pragma once
// RaycastHit: one hit of Physics::Raycast / RaycastAll, naming the components that were hit.
// Copied data; the references are weak handles and read as empty once their target is destroyed.

#include <glm/vec3.hpp>

#include "engine/core/Handle.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;

struct RaycastHit {
  glm::vec3 point{0.0f};        ///< world point hit [Units: metres]
  glm::vec3 normal{0.0f};       ///< unit surface normal at the hit, facing the ray's origin side
  float distance = 0.0f;        ///< from the ray's origin to `point` [Units: metres]
  Handle<Collider> collider;    ///< the collider hit
  Handle<Rigidbody> rigidbody;  ///< the body it belongs to; empty for a static collider

  /// The hit rigid body's transform, or the collider's when it is static; null when gone.
  Transform* transform() const;
};

}  // namespace engine
