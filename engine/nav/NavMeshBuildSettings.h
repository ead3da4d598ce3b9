#pragma once

#include <string>

namespace engine {

template <class T>
class TypeBuilder;

/// How a navigation mesh is built: the size of the agents it is built for and the resolution of
/// the voxel grid Recast rasterises the geometry into. All lengths in metres, world space.
///
/// The mesh is built for one agent size: walkable areas are shrunk by `agentRadius` away from
/// walls, ledges and obstacles, so an agent's centre may go anywhere on the mesh. Agents of a crowd
/// may be smaller than this radius (they then keep a little more room than they need), but not
/// larger without clipping corners.
///
/// Lengths are converted to whole cells: the radius and height round up, the climb rounds down.
/// Voxels still round the outline of the walkable area by up to one cell (the mesh edge lies
/// within about cellSize of agentRadius from a wall or rim, and simplification may cut in by up to
/// maxEdgeError more). Smaller cells follow the geometry more closely and cost more to build
/// (roughly with the number of cells). Surfaces come out at the height of the geometry.
struct NavMeshBuildSettings {
  /// Radius of the agents the mesh is built for. [Units: m] [Limit: >= 0]
  float agentRadius = 0.5f;
  /// Height of the agents; floors with less headroom are not walkable. [Units: m]
  /// [Limit: >= 3 * cellHeight]
  float agentHeight = 2.0f;
  /// Highest step an agent walks up or down; higher ledges separate areas. [Units: m]
  /// [Limit: >= 0]
  float agentMaxClimb = 0.4f;
  /// Steepest walkable slope. [Units: degrees] [Limit: 0 <= value < 90]
  float agentMaxSlope = 45.0f;
  /// Horizontal size of a voxel cell. [Units: m] [Limit: > 0]
  float cellSize = 0.25f;
  /// Vertical size of a voxel cell. [Units: m] [Limit: > 0]
  float cellHeight = 0.1f;
  /// Walkable islands smaller than this are dropped (stray ledges, tops of thin props).
  /// [Units: m²] [Limit: >= 0]
  float minRegionArea = 0.5f;
  /// Longest polygon edge along the border of the mesh; 0 for no limit. [Units: m] [Limit: >= 0]
  float maxEdgeLength = 12.0f;
  /// How far the mesh border may stray from the voxelised outline when simplified. [Units: m]
  /// [Limit: >= 0]
  float maxEdgeError = 0.3f;

  /// Empty when the settings are usable, otherwise a sentence saying which field is wrong and
  /// what it must be. The limits above are the ones checked.
  std::string Validate() const;

  /// Declares the fields above for content (the surface that holds the settings defines it, in
  /// NavMeshSurface.cpp; this library never calls it).
  static void Reflect(TypeBuilder<NavMeshBuildSettings>& t);
};

}  // namespace engine
