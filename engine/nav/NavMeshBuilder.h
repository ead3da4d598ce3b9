#pragma once

// Navigation module (engine/nav)
// ==============================
// Conventions for every class of this folder: right-handed coordinates, Y up, lengths in metres,
// speeds in metres per second, times in seconds of game clock, angles in degrees. Positions are
// world space glm::vec3. Detour uses 32-bit polygon references (DT_POLYREF64 stays undefined).
//
//   NavMeshSource         geometry in: walkable triangles, obstacle boxes, obstacle triangles
//   NavMeshBuildSettings  agent size and voxel resolution
//   NavMeshBuilder        Recast: source + settings -> NavMeshData (one Detour tile)
//   NavMeshData           the mesh, SamplePosition and CalculatePath (-> NavPath)
//   NavCrowd              DetourCrowd agents on one mesh: destinations, paths, halt, warp, Update
//
// The scene components built on these (NavMeshSurface, NavMeshAgent, ...) are listed in
// NavigationSystem.h.
//
// Expected failures (bad settings, bad geometry, nothing walkable, a point off the mesh) come back
// as a status or an empty result, never as an exception, and builder failures log one line that
// starts with the name of the function that failed. All of it runs on the main thread.

#include <memory>
#include <string_view>

#include "engine/nav/NavMeshBuildSettings.h"
#include "engine/nav/NavMeshSource.h"

namespace engine {

class NavMeshData;

/// Why a build failed (or Ok).
enum class NavBuildStatus {
  Ok,
  InvalidSettings,       ///< NavMeshBuildSettings::Validate() reported a problem.
  InvalidGeometry,       ///< Empty source, a non-finite coordinate, an index out of range, a
                         ///< triangle list whose length is not a multiple of 3, a box with a size <= 0.
  TooLarge,              ///< The voxel grid would exceed the limits below; use larger cells.
  NoWalkableSurface,     ///< The geometry was read but nothing is walkable for this agent size.
  BuildFailed,           ///< Recast or Detour failed (out of memory, too many vertices in one tile).
  UnregisteredGeometry,  ///< NavMeshSurface only: a component below the surface has navigation
                         ///< geometry (kNavigationGeometryTrait) but no geometry collector is
                         ///< registered for its type (engine::RegisterEngineTypes was not called).
};

/// A short English name of the status ("Ok", "InvalidSettings", ...), for log lines and tests.
std::string_view ToString(NavBuildStatus status);

/// The outcome of NavMeshBuilder::Build: `mesh` is set exactly when `status` is Ok.
struct NavMeshBuildResult {
  NavBuildStatus status = NavBuildStatus::BuildFailed;
  std::shared_ptr<NavMeshData> mesh;
};

/// Turns arena geometry into a single-tile Detour navigation mesh with Recast.
///
/// Pipeline: rasterise every triangle into a voxel heightfield (walkable triangles by slope,
/// obstacle triangles never walkable), fill the inside of every obstacle box with solid voxels so
/// that no floor survives under it, drop floors without headroom or at ledges, shrink the walkable
/// area by the agent radius, split it into regions, trace and simplify their outlines into convex
/// polygons (up to 6 vertices), add a height detail mesh, and hand the result to Detour.
///
/// Cost: about proportional to the number of cells, (extent / cellSize)². An 18 m arena disc with
/// four boxes measured 1.7-1.8 ms at 0.25 m cells, 4.1-4.5 ms at 0.15 m and 9.0-9.9 ms at 0.10 m
/// (Release, desktop development machine; bench/nav). Build once per arena, not per frame.
class NavMeshBuilder {
 public:
  /// Largest voxel grid accepted, in cells along X times Z. [Limit: 2048 x 2048]
  static constexpr long long kMaxGridCells = 2048LL * 2048LL;

  /// Builds the mesh. The source is read, not kept. On failure returns the status, no mesh, and
  /// logs an error line starting with "NavMeshBuilder::Build:".
  static NavMeshBuildResult Build(const NavMeshSource& source, const NavMeshBuildSettings& settings);
};

}  // namespace engine
