#pragma once
// Bounds: a world-space axis-aligned box, as colliders report their extent (Collider::bounds).

#include <glm/common.hpp>
#include <glm/vec3.hpp>
#include <glm/vector_relational.hpp>

namespace engine {

struct Bounds {
  glm::vec3 min{0.0f};  ///< [Units: metres]
  glm::vec3 max{0.0f};  ///< [Units: metres]

  glm::vec3 center() const { return 0.5f * (min + max); }
  /// Full extents along each axis. [Units: metres]
  glm::vec3 size() const { return max - min; }
  /// Half of size(). [Units: metres]
  glm::vec3 extents() const { return 0.5f * (max - min); }
  /// True when `point` lies inside or on the box.
  bool Contains(glm::vec3 point) const {
    return glm::all(glm::greaterThanEqual(point, min)) && glm::all(glm::lessThanEqual(point, max));
  }
  /// The point of the box nearest `point` (`point` itself when inside).
  glm::vec3 ClosestPoint(glm::vec3 point) const { return glm::clamp(point, min, max); }
};

}  // namespace engine
