#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/nav/NavMeshBuildSettings.h"
#include "engine/nav/NavPath.h"

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;

namespace engine {

/// A built navigation mesh: one Detour tile (dtNavMesh) and the query object that answers questions
/// about it (dtNavMeshQuery). Made by NavMeshBuilder; shared with the NavCrowd that runs agents on
/// it, which keeps it alive.
///
/// Placing a point on the mesh: CalculatePath and the crowd's destinations and agent positions look
/// for the mesh within a box of GetQueryHalfExtents() around the point, and take the nearest mesh
/// point in it, preferring a surface right below or above the point (so a point on top of a box maps
/// to the box's top, not to the floor beside it). SamplePosition instead searches a sphere of a
/// radius the caller gives.
///
/// The query object keeps scratch state: use one NavMeshData from one thread (the main thread).
class NavMeshData {
 public:
  ~NavMeshData();
  NavMeshData(const NavMeshData&) = delete;
  NavMeshData& operator=(const NavMeshData&) = delete;

  /// The mesh point nearest to `point` within `maxDistance` of it (a sphere), or nothing when no
  /// part of the mesh is that close. [Units: m] [Limit: maxDistance >= 0]
  std::optional<glm::vec3> SamplePosition(glm::vec3 point, float maxDistance) const;

  /// The shortest path over the mesh from `from` to `to`, as the corners of a straight path
  /// (first corner: `from` placed on the mesh; last: `to` placed on the mesh, or for a Partial
  /// path the reachable mesh point nearest to it). Invalid, with no corners, when either end
  /// cannot be placed on the mesh. Costs a few microseconds on an arena mesh.
  NavPath CalculatePath(glm::vec3 from, glm::vec3 to) const;

  /// Half sizes of the box in which points are placed on the mesh (see the class comment).
  /// Default: 2 * agentRadius + cellSize across, agentHeight up and down. [Units: m]
  glm::vec3 GetQueryHalfExtents() const { return queryHalfExtents_; }
  /// [Units: m] [Limit: each > 0]; other values are ignored.
  void SetQueryHalfExtents(glm::vec3 halfExtents);

  /// The mesh's triangles (of the height detail mesh), three corners each, for debug drawing
  /// and checks. Allocates; not for every frame.
  std::vector<glm::vec3> CollectTriangles() const;

  int GetPolygonCount() const { return polygonCount_; }
  glm::vec3 GetBoundsMin() const { return boundsMin_; }  ///< Of the voxel grid. [Units: m]
  glm::vec3 GetBoundsMax() const { return boundsMax_; }  ///< Of the voxel grid. [Units: m]
  const NavMeshBuildSettings& GetSettings() const { return settings_; }

  /// The Detour objects, for the crowd and for debug tools. Owned by this object.
  dtNavMesh* GetDetourNavMesh() const { return navMesh_.get(); }
  dtNavMeshQuery* GetDetourQuery() const { return query_.get(); }
  const dtQueryFilter* GetDetourFilter() const { return filter_.get(); }

 private:
  friend class NavMeshBuilder;

  struct NavMeshDeleter {
    void operator()(dtNavMesh* mesh) const;
  };
  struct QueryDeleter {
    void operator()(dtNavMeshQuery* query) const;
  };

  NavMeshData(dtNavMesh* navMesh, dtNavMeshQuery* query, const NavMeshBuildSettings& settings, int polygonCount,
              glm::vec3 boundsMin, glm::vec3 boundsMax);

  std::unique_ptr<dtNavMesh, NavMeshDeleter> navMesh_;
  std::unique_ptr<dtNavMeshQuery, QueryDeleter> query_;
  std::unique_ptr<dtQueryFilter> filter_;
  NavMeshBuildSettings settings_;
  int polygonCount_ = 0;
  glm::vec3 boundsMin_{0.0f};
  glm::vec3 boundsMax_{0.0f};
  glm::vec3 queryHalfExtents_{1.0f};
};

}  // namespace engine
