#pragma once

#include <vector>

#include <glm/vec3.hpp>

namespace engine {

/// How far a computed path gets.
enum class NavPathStatus {
  Complete,  ///< The path ends at the requested end point (placed on the mesh).
  Partial,   ///< The end cannot be reached; the path ends at the reachable point nearest to it.
  Invalid,   ///< No path: the start or the end could not be placed on the mesh.
};

/// A path computed over a navigation mesh (NavMeshData::CalculatePath): the corners of the
/// straight path an agent walks, start and end included, in world space. [Units: m]
struct NavPath {
  NavPathStatus status = NavPathStatus::Invalid;
  std::vector<glm::vec3> corners;

  /// Sum of the segment lengths between consecutive corners; 0 with fewer than two. [Units: m]
  float GetLength() const;
};

}  // namespace engine
