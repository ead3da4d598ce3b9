// [Nav][Builder] Building navigation meshes from arena geometry.

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/engine/nav/NavTestArena.h"

namespace engine {
namespace {

using navtest::CentreBox;
using navtest::DiscWithBox;
using navtest::kArenaRadius;

float MaxRadius(const std::vector<glm::vec3>& points) {
  float radius = 0.0f;
  for (const glm::vec3& p : points) radius = std::max(radius, std::hypot(p.x, p.z));
  return radius;
}

// The walkable area ends about one agent radius inside the rim, so agents keep their body on the
// disc, and lies on the floor.
TEST(NavMeshBuilder, RimIsShrunkByTheAgentRadius) {
  for (float radius : {0.25f, 0.5f, 1.0f}) {
    SCOPED_TRACE(radius);
    NavMeshBuildSettings settings;
    settings.agentRadius = radius;
    const NavMeshBuildResult result = NavMeshBuilder::Build(DiscWithBox(), settings);
    ASSERT_EQ(result.status, NavBuildStatus::Ok);
    ASSERT_NE(result.mesh, nullptr);
    EXPECT_GT(result.mesh->GetPolygonCount(), 0);
    const std::vector<glm::vec3> triangles = result.mesh->CollectTriangles();
    ASSERT_FALSE(triangles.empty());
    // Voxels round the edge by up to a cell; simplification may cut in by maxEdgeError.
    const float rim = MaxRadius(triangles);
    EXPECT_LE(rim, kArenaRadius - radius + settings.cellSize);
    EXPECT_GE(rim, kArenaRadius - radius - settings.cellSize - settings.maxEdgeError);
    // Surfaces sit at the height of the geometry.
    for (const glm::vec3& p : triangles) EXPECT_NEAR(p.y, p.y > 1.0f ? 2.0f : 0.0f, 0.02f);
  }
}

// No floor survives under a box, however it is turned, and none inside a box taller than an agent
// (a box given only by its faces would be hollow and walkable inside).
TEST(NavMeshBuilder, NoFloorUnderObstacleBoxes) {
  for (float yaw : {0.0f, 30.0f, 45.0f}) {
    SCOPED_TRACE(yaw);
    NavObstacleBox box = CentreBox();
    box.yawDegrees = yaw;
    box.halfExtents.y = 1.5f;  // 3 m: more headroom inside than the 2 m agent needs
    box.center.y = 1.5f;
    const auto mesh = navtest::BuildMesh(DiscWithBox(box));
    ASSERT_NE(mesh, nullptr);
    const std::vector<glm::vec3> triangles = mesh->CollectTriangles();
    int floorTriangles = 0;
    int topTriangles = 0;
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
      const glm::vec3 centroid = (triangles[i] + triangles[i + 1] + triangles[i + 2]) / 3.0f;
      if (centroid.y < 1.0f) {
        ++floorTriangles;
        EXPECT_FALSE(navtest::InFootprint(box, centroid))
            << "floor triangle at (" << centroid.x << ", " << centroid.z << ")";
      } else {
        ++topTriangles;
        EXPECT_NEAR(centroid.y, 3.0f, 0.2f);
        EXPECT_TRUE(navtest::InFootprint(box, centroid));
      }
    }
    EXPECT_GT(floorTriangles, 0);
    EXPECT_GT(topTriangles, 0);  // the top of the box is an island of its own
  }
}

struct BuildFailureCase {
  const char* name;
  NavMeshSource source;
  NavMeshBuildSettings settings;
  NavBuildStatus expected;
};

std::vector<BuildFailureCase> BuildFailureCases() {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  std::vector<BuildFailureCase> cases;
  auto add = [&](const char* name, NavBuildStatus expected, auto&& editSource, auto&& editSettings) {
    BuildFailureCase c{name, DiscWithBox(), NavMeshBuildSettings{}, expected};
    editSource(c.source);
    editSettings(c.settings);
    cases.push_back(std::move(c));
  };
  auto keep = [](auto&) {};
  add(
      "empty source", NavBuildStatus::InvalidGeometry, [](NavMeshSource& s) { s = {}; }, keep);
  add(
      "indices not in threes", NavBuildStatus::InvalidGeometry, [](NavMeshSource& s) { s.indices.pop_back(); }, keep);
  add(
      "index out of range", NavBuildStatus::InvalidGeometry,
      [](NavMeshSource& s) { s.indices[4] = static_cast<std::uint32_t>(s.vertices.size()); }, keep);
  add(
      "vertex not finite", NavBuildStatus::InvalidGeometry, [nan](NavMeshSource& s) { s.vertices[3].y = nan; }, keep);
  add(
      "flat box", NavBuildStatus::InvalidGeometry, [](NavMeshSource& s) { s.obstacleBoxes[0].halfExtents.y = 0.0f; },
      keep);
  add(
      "obstacle index out of range", NavBuildStatus::InvalidGeometry,
      [](NavMeshSource& s) {
        s.obstacleIndices = {0, 1, 2};
      },
      keep);
  add("cell size zero", NavBuildStatus::InvalidSettings, keep, [](NavMeshBuildSettings& s) { s.cellSize = 0.0f; });
  add("cell height negative", NavBuildStatus::InvalidSettings, keep,
      [](NavMeshBuildSettings& s) { s.cellHeight = -0.1f; });
  add("slope 90 degrees", NavBuildStatus::InvalidSettings, keep,
      [](NavMeshBuildSettings& s) { s.agentMaxSlope = 90.0f; });
  add("height not finite", NavBuildStatus::InvalidSettings, keep,
      [nan](NavMeshBuildSettings& s) { s.agentHeight = nan; });
  add("height under three cells", NavBuildStatus::InvalidSettings, keep,
      [](NavMeshBuildSettings& s) { s.agentHeight = 0.2f; });
  add("negative radius", NavBuildStatus::InvalidSettings, keep, [](NavMeshBuildSettings& s) { s.agentRadius = -1.0f; });
  add("grid too large", NavBuildStatus::TooLarge, keep, [](NavMeshBuildSettings& s) { s.cellSize = 0.002f; });
  add(
      "disc narrower than the agent", NavBuildStatus::NoWalkableSurface,
      [](NavMeshSource& s) {
        s = {};
        s.AddDisc(glm::vec3(0.0f), 0.4f, 16);
      },
      keep);
  add(
      "only a steep ramp", NavBuildStatus::NoWalkableSurface,
      [](NavMeshSource& s) {
        s = {};
        // 4 x 4 m, rising 8 m: about 63 degrees.
        const std::vector<glm::vec3> ramp = {{0, 0, 0}, {4, 0, 0}, {4, 8, 4}, {0, 8, 4}};
        const std::vector<std::uint32_t> quad = {0, 2, 1, 0, 3, 2};
        s.AddTriangles(ramp, quad);
      },
      keep);
  add(
      "only obstacle triangles", NavBuildStatus::NoWalkableSurface,
      [](NavMeshSource& s) {
        s.vertices.clear();
        s.indices.clear();
        s.obstacleBoxes.clear();
        const std::vector<glm::vec3> floor = {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
        const std::vector<std::uint32_t> quad = {0, 2, 1, 0, 3, 2};
        s.AddObstacleTriangles(floor, quad);
      },
      keep);
  return cases;
}

// Every expected failure comes back as its status with no mesh, and logs one line naming the
// function.
TEST(NavMeshBuilder, FailuresReturnStatusAndLogTheFunctionName) {
  for (const BuildFailureCase& c : BuildFailureCases()) {
    SCOPED_TRACE(c.name);
    navtest::LogCapture log;
    const NavMeshBuildResult result = NavMeshBuilder::Build(c.source, c.settings);
    EXPECT_EQ(result.status, c.expected) << ToString(result.status);
    EXPECT_EQ(result.mesh, nullptr);
    const std::string text = log.Text();
    EXPECT_EQ(text.rfind("NavMeshBuilder::Build: ", 0), 0u) << text;
    EXPECT_NE(text.find(std::string(ToString(c.expected))), std::string::npos) << text;
  }
}

// Default settings on the test arena build, and the obstacle triangles of a wall block the floor
// they stand on like a box does.
TEST(NavMeshBuilder, ObstacleTrianglesBlockTheFloorUnderThem) {
  NavMeshSource source;
  source.AddDisc(glm::vec3(0.0f), kArenaRadius, 48);
  // A 2 m high, 6 m long wall across the x axis at x = 0, two faces back to back.
  const std::vector<glm::vec3> wall = {{0, 0, -3}, {0, 0, 3}, {0, 2, 3}, {0, 2, -3}};
  const std::vector<std::uint32_t> faces = {0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2};
  source.AddObstacleTriangles(wall, faces);
  const auto mesh = navtest::BuildMesh(source);
  ASSERT_NE(mesh, nullptr);
  const NavObstacleBox footprint{glm::vec3(0.0f), glm::vec3(0.01f, 1.0f, 3.0f), 0.0f};
  const std::vector<glm::vec3> triangles = mesh->CollectTriangles();
  for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
    const glm::vec3 centroid = (triangles[i] + triangles[i + 1] + triangles[i + 2]) / 3.0f;
    EXPECT_GT(navtest::DistanceToFootprint(footprint, centroid), 0.2f);
  }
}

}  // namespace
}  // namespace engine
