#pragma once

#include <limits>

#include <glm/vec3.hpp>

namespace engine {

/// The answer of NavMesh::SamplePosition.
struct NavMeshHit {
  /// The mesh point found; the query point when none was. [Units: m]
  glm::vec3 position{0.0f};
  /// From the query point to `position`; +infinity when nothing was found. [Units: m]
  float distance = std::numeric_limits<float>::infinity();
  bool hit = false;
};

/// Queries over every navigation mesh of the active scene: the meshes of the enabled surfaces
/// (NavMeshSurface) that have one.
class NavMesh {
 public:
  /// The mesh point nearest to `point` within `maxDistance` of it (a sphere), over all meshes.
  /// False, with `hit.hit` false, when no mesh is that close, no scene is active or `maxDistance`
  /// is negative. [Units: m]
  static bool SamplePosition(glm::vec3 point, float maxDistance, NavMeshHit& hit);
};

}  // namespace engine
