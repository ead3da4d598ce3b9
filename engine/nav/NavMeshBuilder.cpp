#include "engine/nav/NavMeshBuilder.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>
#include <spdlog/spdlog.h>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>
#include <glm/vec2.hpp>

#include "engine/nav/NavMeshData.h"

namespace engine {

namespace {

// Every polygon of our meshes is plain ground; the query filters include this flag.
constexpr unsigned short kWalkableFlag = 1;
constexpr int kMaxVertsPerPoly = 6;
// Regions smaller than this many cells merge into a neighbour when they can (Recast's usual value).
constexpr int kMergeRegionCells = 20 * 20;
// Search nodes of the mesh's query object: enough for any path across a single-tile arena.
constexpr int kQueryMaxNodes = 2048;
// Lengths divided by cell sizes land a hair off whole numbers (0.4 / 0.1 = 3.9999998); this slack
// keeps such a length on the whole number before rounding up or down.
constexpr float kCellSlack = 1e-3f;
// How far below the lowest point the voxel grid starts, in cells (see Build).
constexpr float kGridDrop = 0.99f;

// Routes Recast's own messages to the engine log, under the name of the function that called it.
class RecastLogContext : public rcContext {
 public:
  RecastLogContext() : rcContext(true) {}

 protected:
  void doLog(const rcLogCategory category, const char* message, const int length) override {
    const std::string_view text(message, static_cast<std::size_t>(std::max(length, 0)));
    if (category == RC_LOG_ERROR)
      spdlog::error("NavMeshBuilder::Build: Recast: {}", text);
    else if (category == RC_LOG_WARNING)
      spdlog::warn("NavMeshBuilder::Build: Recast: {}", text);
    else
      spdlog::debug("NavMeshBuilder::Build: Recast: {}", text);
  }
};

// unique_ptr deleter calling one of Recast's free functions.
template <auto Free>
struct RecastDeleter {
  template <typename T>
  void operator()(T* object) const {
    Free(object);
  }
};
using HeightfieldPtr = std::unique_ptr<rcHeightfield, RecastDeleter<rcFreeHeightField>>;
using CompactHeightfieldPtr = std::unique_ptr<rcCompactHeightfield, RecastDeleter<rcFreeCompactHeightfield>>;
using ContourSetPtr = std::unique_ptr<rcContourSet, RecastDeleter<rcFreeContourSet>>;
using PolyMeshPtr = std::unique_ptr<rcPolyMesh, RecastDeleter<rcFreePolyMesh>>;
using PolyMeshDetailPtr = std::unique_ptr<rcPolyMeshDetail, RecastDeleter<rcFreePolyMeshDetail>>;

// All triangles in Recast's layout, one area id per triangle.
struct RasterInput {
  std::vector<float> vertices;
  std::vector<int> triangles;
  std::vector<unsigned char> areas;

  int VertexCount() const { return static_cast<int>(vertices.size() / 3); }
  int TriangleCount() const { return static_cast<int>(areas.size()); }

  void Append(std::span<const glm::vec3> points, std::span<const std::uint32_t> indices) {
    const int base = VertexCount();
    for (const glm::vec3& p : points) vertices.insert(vertices.end(), {p.x, p.y, p.z});
    for (std::uint32_t index : indices) triangles.push_back(base + static_cast<int>(index));
    areas.resize(areas.size() + indices.size() / 3, RC_NULL_AREA);
  }

  // Marks the triangles from `firstTriangle` on walkable where their slope allows.
  void MarkWalkableFrom(rcContext& context, int firstTriangle, float maxSlopeDegrees) {
    rcMarkWalkableTriangles(&context, maxSlopeDegrees, vertices.data(), VertexCount(),
                            triangles.data() + 3 * firstTriangle, TriangleCount() - firstTriangle,
                            areas.data() + firstTriangle);
  }
};

bool IsFinite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Empty when the triangle list is well formed, else what is wrong with it.
std::string CheckTriangles(const char* name, const std::vector<glm::vec3>& vertices,
                           const std::vector<std::uint32_t>& indices) {
  if (indices.size() % 3 != 0) return fmt::format("{} holds {} indices, not a multiple of 3", name, indices.size());
  for (std::size_t i = 0; i < indices.size(); ++i) {
    if (indices[i] >= vertices.size())
      return fmt::format("{}[{}] is {}, out of range of {} vertices", name, i, indices[i], vertices.size());
  }
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    if (!IsFinite(vertices[i])) return fmt::format("vertex {} of {} is not finite", i, name);
  }
  return {};
}

std::string CheckSource(const NavMeshSource& source) {
  if (source.IsEmpty()) return "the source holds no geometry";
  if (std::string problem = CheckTriangles("indices", source.vertices, source.indices); !problem.empty())
    return problem;
  if (std::string problem = CheckTriangles("obstacleIndices", source.obstacleVertices, source.obstacleIndices);
      !problem.empty())
    return problem;
  for (std::size_t i = 0; i < source.obstacleBoxes.size(); ++i) {
    const NavObstacleBox& box = source.obstacleBoxes[i];
    const glm::vec3 h = box.halfExtents;
    if (!IsFinite(box.center) || !IsFinite(h) || !std::isfinite(box.yawDegrees))
      return fmt::format("obstacle box {} has a coordinate that is not finite", i);
    if (!(h.x > 0.0f && h.y > 0.0f && h.z > 0.0f))
      return fmt::format("obstacle box {} has half extents ({}, {}, {}); each must be > 0 m", i, h.x, h.y, h.z);
  }
  return {};
}

// Fills the inside of a box with one solid span per cell whose centre lies in its footprint, from
// its bottom to its top. Rasterising only the faces would leave a hollow box whose inner floor an
// agent could stand on whenever the box is taller than the agent.
void FillObstacleBox(rcContext& context, rcHeightfield& field, const NavObstacleBox& box, int mergeThreshold) {
  const std::vector<glm::vec3> corners = GetBoxCorners(box);
  float minX = corners[0].x, maxX = corners[0].x, minZ = corners[0].z, maxZ = corners[0].z;
  for (const glm::vec3& corner : corners) {
    minX = std::min(minX, corner.x);
    maxX = std::max(maxX, corner.x);
    minZ = std::min(minZ, corner.z);
    maxZ = std::max(maxZ, corner.z);
  }
  const float cs = field.cs;
  const int x0 = std::max(0, static_cast<int>(std::floor((minX - field.bmin[0]) / cs)));
  const int x1 = std::min(field.width - 1, static_cast<int>(std::floor((maxX - field.bmin[0]) / cs)));
  const int z0 = std::max(0, static_cast<int>(std::floor((minZ - field.bmin[2]) / cs)));
  const int z1 = std::min(field.height - 1, static_cast<int>(std::floor((maxZ - field.bmin[2]) / cs)));

  // Same rounding as Recast's triangle rasteriser, so the span meets the top face's span exactly.
  const float bottom = box.center.y - box.halfExtents.y - field.bmin[1];
  const float top = box.center.y + box.halfExtents.y - field.bmin[1];
  const int spanMin = std::clamp(static_cast<int>(std::floor(bottom / field.ch)), 0, RC_SPAN_MAX_HEIGHT);
  const int spanMax = std::clamp(static_cast<int>(std::ceil(top / field.ch)), spanMin + 1, RC_SPAN_MAX_HEIGHT);

  const float yaw = glm::radians(box.yawDegrees);
  const glm::vec2 axisX(std::cos(yaw), -std::sin(yaw));
  const glm::vec2 axisZ(std::sin(yaw), std::cos(yaw));
  const glm::vec2 center(box.center.x, box.center.z);
  for (int z = z0; z <= z1; ++z) {
    for (int x = x0; x <= x1; ++x) {
      const glm::vec2 cell(field.bmin[0] + (static_cast<float>(x) + 0.5f) * cs,
                           field.bmin[2] + (static_cast<float>(z) + 0.5f) * cs);
      const glm::vec2 offset = cell - center;
      if (std::abs(glm::dot(offset, axisX)) > box.halfExtents.x ||
          std::abs(glm::dot(offset, axisZ)) > box.halfExtents.z)
        continue;
      rcAddSpan(&context, field, x, z, static_cast<unsigned short>(spanMin), static_cast<unsigned short>(spanMax),
                RC_NULL_AREA, mergeThreshold);
    }
  }
}

NavMeshBuildResult Fail(NavBuildStatus status, const std::string& why) {
  spdlog::error("NavMeshBuilder::Build: {} ({})", why, ToString(status));
  return {status, nullptr};
}

}  // namespace

std::string_view ToString(NavBuildStatus status) {
  switch (status) {
    case NavBuildStatus::Ok:
      return "Ok";
    case NavBuildStatus::InvalidSettings:
      return "InvalidSettings";
    case NavBuildStatus::InvalidGeometry:
      return "InvalidGeometry";
    case NavBuildStatus::TooLarge:
      return "TooLarge";
    case NavBuildStatus::NoWalkableSurface:
      return "NoWalkableSurface";
    case NavBuildStatus::BuildFailed:
      return "BuildFailed";
    case NavBuildStatus::UnregisteredGeometry:
      return "UnregisteredGeometry";
  }
  return "Unknown";
}

NavMeshBuildResult NavMeshBuilder::Build(const NavMeshSource& source, const NavMeshBuildSettings& settings) {
  const auto startTime = std::chrono::steady_clock::now();
  if (std::string problem = settings.Validate(); !problem.empty())
    return Fail(NavBuildStatus::InvalidSettings, problem);
  if (std::string problem = CheckSource(source); !problem.empty())
    return Fail(NavBuildStatus::InvalidGeometry, problem);

  RecastLogContext context;

  // [SECTION] Gather every triangle with its area: walkable by slope, obstacles never.
  RasterInput input;
  input.Append(source.vertices, source.indices);
  input.MarkWalkableFrom(context, 0, settings.agentMaxSlope);
  for (const NavObstacleBox& box : source.obstacleBoxes) {
    const int first = input.TriangleCount();
    input.Append(GetBoxCorners(box), GetBoxTriangleIndices());
    input.MarkWalkableFrom(context, first, settings.agentMaxSlope);
  }
  input.Append(source.obstacleVertices, source.obstacleIndices);

  // [SECTION] Configuration, from metres to cells.
  rcConfig config{};
  config.cs = settings.cellSize;
  config.ch = settings.cellHeight;
  config.walkableSlopeAngle = settings.agentMaxSlope;
  config.walkableHeight = static_cast<int>(std::ceil(settings.agentHeight / config.ch - kCellSlack));
  config.walkableClimb = static_cast<int>(std::floor(settings.agentMaxClimb / config.ch + kCellSlack));
  config.walkableRadius = static_cast<int>(std::ceil(settings.agentRadius / config.cs - kCellSlack));
  config.maxEdgeLen = static_cast<int>(settings.maxEdgeLength / config.cs);
  config.maxSimplificationError = settings.maxEdgeError / config.cs;
  config.minRegionArea = static_cast<int>(std::round(settings.minRegionArea / (config.cs * config.cs)));
  config.mergeRegionArea = kMergeRegionCells;
  config.maxVertsPerPoly = kMaxVertsPerPoly;
  config.detailSampleDist = std::max(6.0f * config.cs, 0.9f);
  config.detailSampleMaxError = config.ch;
  rcCalcBounds(input.vertices.data(), input.VertexCount(), config.bmin, config.bmax);
  // Recast puts a walkable surface on the top of its voxel, which lies up to one cell above the
  // geometry (a floor at the bottom of the grid comes out a whole cell high). Starting the grid
  // just under one cell below the lowest point puts every surface at a whole number of cells
  // above it (the arena floor, box tops at round heights) at its true height.
  config.bmin[1] -= kGridDrop * config.ch;
  rcCalcGridSize(config.bmin, config.bmax, config.cs, &config.width, &config.height);

  if (config.width <= 0 || config.height <= 0)
    return Fail(NavBuildStatus::NoWalkableSurface, "the geometry has no horizontal extent");
  const long long cells = static_cast<long long>(config.width) * config.height;
  const float heightCells = (config.bmax[1] - config.bmin[1]) / config.ch;
  if (cells > kMaxGridCells || heightCells > static_cast<float>(RC_SPAN_MAX_HEIGHT))
    return Fail(
        NavBuildStatus::TooLarge,
        fmt::format("the voxel grid would be {} x {} cells and {} high; the limits are {} "
                    "cells in all and {} high, use larger cells",
                    config.width, config.height, static_cast<int>(heightCells), kMaxGridCells, RC_SPAN_MAX_HEIGHT));

  // [SECTION] Rasterise and filter the heightfield.
  HeightfieldPtr field(rcAllocHeightfield());
  if (!field || !rcCreateHeightfield(&context, *field, config.width, config.height, config.bmin, config.bmax, config.cs,
                                     config.ch))
    return Fail(NavBuildStatus::BuildFailed, "could not allocate the heightfield");
  if (!rcRasterizeTriangles(&context, input.vertices.data(), input.VertexCount(), input.triangles.data(),
                            input.areas.data(), input.TriangleCount(), *field, config.walkableClimb))
    return Fail(NavBuildStatus::BuildFailed, "could not rasterise the triangles");
  for (const NavObstacleBox& box : source.obstacleBoxes) FillObstacleBox(context, *field, box, config.walkableClimb);
  rcFilterLowHangingWalkableObstacles(&context, config.walkableClimb, *field);
  rcFilterLedgeSpans(&context, config.walkableHeight, config.walkableClimb, *field);
  rcFilterWalkableLowHeightSpans(&context, config.walkableHeight, *field);

  // [SECTION] Regions of walkable cells, shrunk by the agent radius.
  CompactHeightfieldPtr compact(rcAllocCompactHeightfield());
  if (!compact || !rcBuildCompactHeightfield(&context, config.walkableHeight, config.walkableClimb, *field, *compact))
    return Fail(NavBuildStatus::BuildFailed, "could not build the compact heightfield");
  field.reset();
  if (config.walkableRadius > 0 && !rcErodeWalkableArea(&context, config.walkableRadius, *compact))
    return Fail(NavBuildStatus::BuildFailed, "could not erode the walkable area");
  if (!rcBuildDistanceField(&context, *compact))
    return Fail(NavBuildStatus::BuildFailed, "could not build the distance field");
  if (!rcBuildRegions(&context, *compact, 0, config.minRegionArea, config.mergeRegionArea))
    return Fail(NavBuildStatus::BuildFailed, "could not build the regions");

  // [SECTION] Outlines, polygons and height detail.
  ContourSetPtr contours(rcAllocContourSet());
  if (!contours || !rcBuildContours(&context, *compact, config.maxSimplificationError, config.maxEdgeLen, *contours))
    return Fail(NavBuildStatus::BuildFailed, "could not trace the region outlines");
  if (contours->nconts == 0)
    return Fail(NavBuildStatus::NoWalkableSurface, "nothing is walkable for an agent of this radius, height and slope");
  PolyMeshPtr polyMesh(rcAllocPolyMesh());
  if (!polyMesh || !rcBuildPolyMesh(&context, *contours, config.maxVertsPerPoly, *polyMesh))
    return Fail(NavBuildStatus::BuildFailed, "could not build the polygon mesh");
  if (polyMesh->npolys == 0)
    return Fail(NavBuildStatus::NoWalkableSurface, "nothing is walkable for an agent of this radius, height and slope");
  PolyMeshDetailPtr detailMesh(rcAllocPolyMeshDetail());
  if (!detailMesh || !rcBuildPolyMeshDetail(&context, *polyMesh, *compact, config.detailSampleDist,
                                            config.detailSampleMaxError, *detailMesh))
    return Fail(NavBuildStatus::BuildFailed, "could not build the height detail mesh");
  compact.reset();
  for (int i = 0; i < polyMesh->npolys; ++i)
    polyMesh->flags[i] = polyMesh->areas[i] == RC_WALKABLE_AREA ? kWalkableFlag : 0;

  // [SECTION] Detour tile, mesh and query.
  if (polyMesh->nverts >= 0xffff)
    return Fail(NavBuildStatus::BuildFailed,
                fmt::format("{} polygon vertices exceed the 65535 of one tile; use larger cells", polyMesh->nverts));
  dtNavMeshCreateParams params{};
  params.verts = polyMesh->verts;
  params.vertCount = polyMesh->nverts;
  params.polys = polyMesh->polys;
  params.polyAreas = polyMesh->areas;
  params.polyFlags = polyMesh->flags;
  params.polyCount = polyMesh->npolys;
  params.nvp = polyMesh->nvp;
  params.detailMeshes = detailMesh->meshes;
  params.detailVerts = detailMesh->verts;
  params.detailVertsCount = detailMesh->nverts;
  params.detailTris = detailMesh->tris;
  params.detailTriCount = detailMesh->ntris;
  params.walkableHeight = settings.agentHeight;
  params.walkableRadius = settings.agentRadius;
  params.walkableClimb = settings.agentMaxClimb;
  rcVcopy(params.bmin, polyMesh->bmin);
  rcVcopy(params.bmax, polyMesh->bmax);
  params.cs = config.cs;
  params.ch = config.ch;
  params.buildBvTree = true;

  unsigned char* tileData = nullptr;
  int tileSize = 0;
  if (!dtCreateNavMeshData(&params, &tileData, &tileSize))
    return Fail(NavBuildStatus::BuildFailed, "Detour could not create the tile data");
  dtNavMesh* navMesh = dtAllocNavMesh();
  if (!navMesh) {
    dtFree(tileData);
    return Fail(NavBuildStatus::BuildFailed, "could not allocate the Detour mesh");
  }
  // With DT_TILE_FREE_DATA the mesh owns the tile data once init succeeds, not before.
  if (dtStatusFailed(navMesh->init(tileData, tileSize, DT_TILE_FREE_DATA))) {
    dtFree(tileData);
    dtFreeNavMesh(navMesh);
    return Fail(NavBuildStatus::BuildFailed, "Detour could not load the tile");
  }
  dtNavMeshQuery* query = dtAllocNavMeshQuery();
  if (!query || dtStatusFailed(query->init(navMesh, kQueryMaxNodes))) {
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(navMesh);
    return Fail(NavBuildStatus::BuildFailed, "could not set up the Detour query");
  }

  const glm::vec3 boundsMin(config.bmin[0], config.bmin[1], config.bmin[2]);
  const glm::vec3 boundsMax(config.bmax[0], config.bmax[1], config.bmax[2]);
  std::shared_ptr<NavMeshData> mesh(new NavMeshData(navMesh, query, settings, polyMesh->npolys, boundsMin, boundsMax));

  const double milliseconds =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - startTime).count();
  spdlog::debug("NavMeshBuilder::Build: {} polygons on a {} x {} grid of {} m cells in {:.1f} ms", polyMesh->npolys,
                config.width, config.height, config.cs, milliseconds);
  return {NavBuildStatus::Ok, std::move(mesh)};
}

}  // namespace engine
