#pragma once

#include <string>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/nav/NavMeshSource.h"

namespace engine {

/// The shapes a NavMeshGeometry can give.
enum class NavGeometryShape {
  Disc,  ///< A flat disc in the object's XZ plane (an arena floor).
  Box,   ///< A box centred on `center` (a crate, a rock, a platform).
};

template <>
struct EnumNames<NavGeometryShape> {
  static std::vector<std::pair<std::string, int>> Get() {
    return {{"Disc", static_cast<int>(NavGeometryShape::Disc)}, {"Box", static_cast<int>(NavGeometryShape::Box)}};
  }
};

/// Geometry for a NavMeshSurface that needs no physics: a disc or a box, in the object's space
/// (position, rotation and scale of its transform apply). For tests and for simple content; arena
/// colliders give their own geometry through collectors of the physics module.
///
/// - Disc, walkable: a floor (walkable triangles facing up). Not walkable: blocking triangles.
/// - Box, not walkable: a solid obstacle; nothing inside or under it is walkable and its flat top
///   is a floor of its own. Only its heading is taken from the rotation (a tilted box is set
///   upright).
/// - Box, walkable: a platform given by its six faces as walkable triangles: its top (and any face
///   within the surface's slope) is walked on, the space below it stays free.
/// The surface turns walkable triangles into blocking ones on layers outside its walkableMask.
class NavMeshGeometry : public Component {
  ENGINE_COMPONENT(NavMeshGeometry, Component)

 public:
  NavGeometryShape shape = NavGeometryShape::Disc;
  /// Centre of the shape in the object's space. [Units: m]
  glm::vec3 center{0.0f};
  /// Disc radius in the object's space. [Units: m] [Limit: > 0]
  float radius = 1.0f;
  /// Rim segments of the disc. [Limit: >= 3]
  int segments = 48;
  /// Box size in the object's space. [Units: m] [Limit: each > 0]
  glm::vec3 size{1.0f};
  /// Whether agents may walk on it (see the class comment).
  bool walkable = true;

  /// Adds the shape, in world space, to `source`. Shapes outside their limits add nothing.
  void Collect(NavMeshSource& source) const;
};

}  // namespace engine
