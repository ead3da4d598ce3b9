/*
 * Answers point and path questions on a built Detour mesh and converts between glm vectors and
 * Detour's float arrays. Both kinds of query reject non-finite input, then place points on the
 * mesh with findNearestPoly; a path goes on from the two placed ends to a corridor of polygons,
 * and from that corridor to straight corners. They share one query object and one default filter.
 * A query that fails at some step returns an empty optional, or the path just as it was
 * constructed.
 */
#include "engine/nav/NavMeshData.h"

#include <array>
#include <cmath>

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <glm/geometric.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace engine {

namespace {

// Longest polygon corridor and straight path a query returns; far more than an arena needs.
constexpr int kMaxPathPolygons = 256;
constexpr int kMaxPathCorners = 256;

bool IsFinite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

glm::vec3 ToVec3(const float* p) { return {p[0], p[1], p[2]}; }

}  // namespace

// Detour objects come from Detour's own allocator, so they must go back through its free functions
// and not through delete.
void NavMeshData::NavMeshDeleter::operator()(dtNavMesh* mesh) const { dtFreeNavMesh(mesh); }

void NavMeshData::QueryDeleter::operator()(dtNavMeshQuery* query) const { dtFreeNavMeshQuery(query); }

NavMeshData::NavMeshData(dtNavMesh* navMesh, dtNavMeshQuery* query, const NavMeshBuildSettings& settings,
                         int polygonCount, glm::vec3 boundsMin, glm::vec3 boundsMax)
    : navMesh_(navMesh),
      query_(query),
      filter_(std::make_unique<dtQueryFilter>()),
      settings_(settings),
      polygonCount_(polygonCount),
      boundsMin_(boundsMin),
      boundsMax_(boundsMax) {
  // With a radius of 0.5 and cells of 0.25 this gives 2 * 0.5 + 0.25 = 1.25 m to each side.
  const float across = 2.0f * settings.agentRadius + settings.cellSize;
  queryHalfExtents_ = glm::vec3(across, settings.agentHeight, across);
}

// Defined here because destroying filter_ needs the complete dtQueryFilter, which the header only
// declares. Members die in reverse order, so the query goes before the mesh it points to.
NavMeshData::~NavMeshData() = default;

void NavMeshData::SetQueryHalfExtents(glm::vec3 halfExtents) {
  // One bad component rejects the whole vector, and the previous extents stay in force.
  if (IsFinite(halfExtents) && halfExtents.x > 0.0f && halfExtents.y > 0.0f && halfExtents.z > 0.0f)
    queryHalfExtents_ = halfExtents;
}

std::optional<glm::vec3> NavMeshData::SamplePosition(glm::vec3 point, float maxDistance) const {
  // The negated comparison also catches NaN, which fails every ordered comparison. Zero passes.
  if (!IsFinite(point) || !(maxDistance >= 0.0f) || !std::isfinite(maxDistance)) return std::nullopt;
  const float extents[3] = {maxDistance, maxDistance, maxDistance};
  dtPolyRef ref = 0;
  float nearest[3];
  const dtStatus status = query_->findNearestPoly(glm::value_ptr(point), extents, filter_.get(), &ref, nearest);
  // Detour reports success with a zero reference when the box holds no polygon, and `nearest` then
  // has no usable value, so both must be checked.
  if (dtStatusFailed(status) || ref == 0) return std::nullopt;
  // Detour searched a box; keep the answer only inside the sphere.
  const glm::vec3 result = ToVec3(nearest);
  // With maxDistance 1, a mesh point offset by (0.9, 0, 0.9) lies in the box but about 1.27 m
  // away, so it is dropped.
  if (glm::distance(result, point) > maxDistance) return std::nullopt;
  return result;
}

NavPath NavMeshData::CalculatePath(glm::vec3 from, glm::vec3 to) const {
  NavPath path;
  if (!IsFinite(from) || !IsFinite(to)) return path;

  const dtQueryFilter* filter = filter_.get();
  dtPolyRef startRef = 0;
  dtPolyRef endRef = 0;
  float start[3];
  float end[3];
  // The statuses can be ignored: the references start at 0, and a zero reference afterwards means
  // the point was not placed.
  query_->findNearestPoly(glm::value_ptr(from), glm::value_ptr(queryHalfExtents_), filter, &startRef, start);
  query_->findNearestPoly(glm::value_ptr(to), glm::value_ptr(queryHalfExtents_), filter, &endRef, end);
  if (startRef == 0 || endRef == 0) return path;

  std::array<dtPolyRef, kMaxPathPolygons> polygons{};
  int polygonCount = 0;
  const dtStatus status =
      query_->findPath(startRef, endRef, start, end, filter, polygons.data(), &polygonCount, kMaxPathPolygons);
  if (dtStatusFailed(status) || polygonCount == 0) return path;

  // An unreachable end: Detour stops at the polygon nearest to it; the path then ends at the
  // point of that polygon nearest to the requested end.
  const bool partial = polygons[polygonCount - 1] != endRef;
  // `end` lies on endRef, so it suits a complete path only; a partial one needs an end on the last
  // polygon of its corridor.
  float pathEnd[3] = {end[0], end[1], end[2]};
  if (partial) query_->closestPointOnPoly(polygons[polygonCount - 1], end, pathEnd, nullptr);

  std::array<float, 3 * kMaxPathCorners> corners{};
  int cornerCount = 0;
  if (dtStatusFailed(query_->findStraightPath(start, pathEnd, polygons.data(), polygonCount, corners.data(), nullptr,
                                              nullptr, &cornerCount, kMaxPathCorners)) ||
      cornerCount == 0)
    return path;

  // Set only once corners exist, so each early return above leaves the status at its default.
  path.status = partial ? NavPathStatus::Partial : NavPathStatus::Complete;
  path.corners.reserve(static_cast<std::size_t>(cornerCount));
  for (int i = 0; i < cornerCount; ++i) path.corners.push_back(ToVec3(&corners[3 * static_cast<std::size_t>(i)]));
  return path;
}

std::vector<glm::vec3> NavMeshData::CollectTriangles() const {
  std::vector<glm::vec3> triangles;
  const dtNavMesh& mesh = *navMesh_;
  for (int t = 0; t < mesh.getMaxTiles(); ++t) {
    const dtMeshTile* tile = mesh.getTile(t);
    // getMaxTiles counts slots, not loaded tiles; an unused slot has no header.
    if (!tile || !tile->header) continue;
    for (int p = 0; p < tile->header->polyCount; ++p) {
      const dtPoly& poly = tile->polys[p];
      // Off-mesh connections are two-point links without a surface, so they have no triangles to
      // give.
      if (poly.getType() == DT_POLYTYPE_OFFMESH_CONNECTION) continue;
      const dtPolyDetail& detail = tile->detailMeshes[p];
      for (int k = 0; k < detail.triCount; ++k) {
        // Each detail triangle takes four bytes: three vertex indices and one byte of edge flags,
        // hence the stride of 4.
        const unsigned char* tri = &tile->detailTris[(detail.triBase + static_cast<unsigned int>(k)) * 4];
        // In a polygon with 5 vertices, index 3 names its own fourth vertex, while index 6 names
        // detail vertex vertBase + 1.
        for (int m = 0; m < 3; ++m) {
          // Indices below the polygon's vertex count name polygon vertices; the others
          // name vertices the detail mesh added.
          const float* v = tri[m] < poly.vertCount
                               ? &tile->verts[poly.verts[tri[m]] * 3]
                               : &tile->detailVerts[(detail.vertBase + tri[m] - poly.vertCount) * 3];
          triangles.push_back(ToVec3(v));
        }
      }
    }
  }
  return triangles;
}

}  // namespace engine
