#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include <glm/vec3.hpp>

namespace engine {

/// A solid box standing in the arena (a crate, a rock, a pillar). Agents cannot stand inside it or
/// walk through it. Its top face is an ordinary floor: walkable when it is flat and wide enough for
/// an agent, but reachable only if it is within the agent's climb height of the floor around it, so
/// the top of a tall box is an island of its own.
struct NavObstacleBox {
  glm::vec3 center{0.0f};       ///< Centre of the box, world space. [Units: m]
  glm::vec3 halfExtents{0.5f};  ///< Half sizes along the box's own axes. [Units: m] [Limit: > 0]
  /// Rotation about the vertical axis. Heading a turns the box's local +Z into (sin a, 0, cos a).
  /// [Units: degrees]
  float yawDegrees = 0.0f;
};

/// The geometry a navigation mesh is built from, in world space (right-handed, Y up, metres).
/// Three kinds of input, all optional, at least one non-empty:
/// - walkable triangles (`vertices` + `indices`): floors, ramps, arena surfaces. A triangle is
///   walkable where its slope is at most the build's max slope; steeper ones still block.
///   Triangles must wind counter-clockwise seen from above (from +Y) for their up side to count.
/// - obstacle boxes (`obstacleBoxes`): solid volumes, see NavObstacleBox.
/// - obstacle triangles (`obstacleVertices` + `obstacleIndices`): surfaces that block agents and
///   are never walked on, whatever their slope (walls, fences, props given as meshes).
/// The builder reads the source and keeps no reference to it.
struct NavMeshSource {
  std::vector<glm::vec3> vertices;             ///< Walkable geometry vertices. [Units: m]
  std::vector<std::uint32_t> indices;          ///< Three indices into `vertices` per triangle.
  std::vector<NavObstacleBox> obstacleBoxes;   ///< Solid boxes.
  std::vector<glm::vec3> obstacleVertices;     ///< Blocking-only geometry vertices. [Units: m]
  std::vector<std::uint32_t> obstacleIndices;  ///< Three indices into `obstacleVertices` per triangle.

  /// Appends walkable triangles; `indices` refer to `vertices` (they are offset on the way in).
  void AddTriangles(std::span<const glm::vec3> vertices, std::span<const std::uint32_t> indices);

  /// Appends blocking-only triangles; `indices` refer to `vertices`.
  void AddObstacleTriangles(std::span<const glm::vec3> vertices, std::span<const std::uint32_t> indices);

  /// Appends a horizontal walkable disc (a triangle fan facing up), the shape of an arena floor.
  /// @param center   Centre of the disc. [Units: m]
  /// @param radius   [Units: m] [Limit: > 0]
  /// @param segments Number of rim segments; the rim is a regular polygon. [Limit: >= 3]
  /// Does nothing when a limit is not met.
  void AddDisc(glm::vec3 center, float radius, int segments);

  /// Appends a solid box (see NavObstacleBox).
  void AddObstacleBox(const NavObstacleBox& box);

  /// True when the source holds no geometry at all.
  bool IsEmpty() const;
};

/// The eight corners of a box in world space, bottom face first (-Y), then top face, each face
/// in the order (-X,-Z), (+X,-Z), (+X,+Z), (-X,+Z) of the box's own axes.
std::vector<glm::vec3> GetBoxCorners(const NavObstacleBox& box);

/// The twelve triangles of a box's faces as indices into GetBoxCorners(), wound so that each
/// triangle's normal points out of the box.
std::span<const std::uint32_t> GetBoxTriangleIndices();

}  // namespace engine
