// [Nav][Query] Path queries and position sampling on a built mesh.

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "tests/engine/nav/NavTestArena.h"

namespace engine {
namespace {

using navtest::CentreBox;
using navtest::DiscWithBox;

// Smallest horizontal distance between the obstacle's footprint and the path, sampled every 2 cm
// along each segment (0 when the path crosses the footprint).
float Clearance(const NavPath& path, const NavObstacleBox& footprint) {
  float clearance = std::numeric_limits<float>::max();
  for (std::size_t i = 1; i < path.corners.size(); ++i) {
    const glm::vec3 a = path.corners[i - 1];
    const glm::vec3 b = path.corners[i];
    const int steps = std::max(1, static_cast<int>(glm::distance(a, b) / 0.02f));
    for (int s = 0; s <= steps; ++s) {
      const glm::vec3 p = a + (b - a) * (static_cast<float>(s) / static_cast<float>(steps));
      clearance = std::min(clearance, navtest::DistanceToFootprint(footprint, p));
    }
  }
  return clearance;
}

struct RoutingCase {
  const char* name;
  std::function<NavMeshSource()> source;
  NavObstacleBox footprint;  // where the obstacle stands
};

std::vector<RoutingCase> RoutingCases() {
  NavObstacleBox turned = CentreBox();
  turned.yawDegrees = 45.0f;
  const NavObstacleBox wallFootprint{glm::vec3(0.0f), glm::vec3(0.01f, 1.0f, 3.0f), 0.0f};
  return {
      {"box", [] { return DiscWithBox(); }, CentreBox()},
      {"box turned 45 degrees", [turned] { return DiscWithBox(turned); }, turned},
      {"wall of obstacle triangles",
       [] {
         NavMeshSource source;
         source.AddDisc(glm::vec3(0.0f), navtest::kArenaRadius, 48);
         const std::vector<glm::vec3> wall = {{0, 0, -3}, {0, 0, 3}, {0, 2, 3}, {0, 2, -3}};
         const std::vector<std::uint32_t> faces = {0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2};
         source.AddObstacleTriangles(wall, faces);
         return source;
       },
       wallFootprint},
  };
}

// A path across the arena goes around whatever stands in the middle, and is longer than the
// straight line it cannot take.
TEST(NavMeshQuery, PathRoutesAroundObstacles) {
  const glm::vec3 from(-6.0f, 0.0f, 0.0f);
  const glm::vec3 to(6.0f, 0.0f, 0.0f);
  for (const RoutingCase& c : RoutingCases()) {
    SCOPED_TRACE(c.name);
    const auto mesh = navtest::BuildMesh(c.source());
    ASSERT_NE(mesh, nullptr);
    const NavPath path = mesh->CalculatePath(from, to);
    ASSERT_EQ(path.status, NavPathStatus::Complete);
    ASSERT_GE(path.corners.size(), 3u);
    EXPECT_NEAR(glm::distance(path.corners.front(), from), 0.0f, 0.05f);
    EXPECT_NEAR(glm::distance(path.corners.back(), to), 0.0f, 0.05f);
    // Agents are 0.5 m in radius; the mesh outline may cut corners by up to maxEdgeError.
    EXPECT_GT(Clearance(path, c.footprint), 0.15f);
    EXPECT_GT(path.GetLength(), glm::distance(from, to) + 0.2f);
  }
}

// An end that lies on a part of the mesh the start cannot reach gives a Partial path that stops
// at the reachable point nearest to it.
TEST(NavMeshQuery, UnreachableEndGivesPartialPath) {
  NavMeshSource source = DiscWithBox();
  source.AddDisc(glm::vec3(20.0f, 0.0f, 0.0f), 3.0f, 24);  // an island across the water
  const auto mesh = navtest::BuildMesh(source);
  ASSERT_NE(mesh, nullptr);

  struct Case {
    const char* name;
    glm::vec3 end;
  };
  for (const Case& c : {Case{"top of the tall box", {0.0f, 2.0f, 0.0f}}, Case{"island", {20.0f, 0.0f, 0.0f}}}) {
    SCOPED_TRACE(c.name);
    // The end is on the mesh (so the path is not Invalid) but on another piece of it.
    ASSERT_TRUE(mesh->SamplePosition(c.end, 0.2f).has_value());
    const NavPath path = mesh->CalculatePath({-6.0f, 0.0f, 0.0f}, c.end);
    ASSERT_EQ(path.status, NavPathStatus::Partial);
    ASSERT_FALSE(path.corners.empty());
    const glm::vec3 last = path.corners.back();
    EXPECT_NEAR(last.y, 0.0f, 0.15f);  // on the arena floor
    EXPECT_GT(glm::distance(last, c.end), 1.0f);
  }
  // The nearest reachable point to the box top is beside the box; to the island, the rim
  // facing it.
  const NavPath toBox = mesh->CalculatePath({-6.0f, 0.0f, 0.0f}, {0.0f, 2.0f, 0.0f});
  EXPECT_LT(navtest::DistanceToFootprint(CentreBox(), toBox.corners.back()), 1.0f);
  const NavPath toIsland = mesh->CalculatePath({-6.0f, 0.0f, 0.0f}, {20.0f, 0.0f, 0.0f});
  EXPECT_GT(toIsland.corners.back().x, 8.0f);
}

TEST(NavMeshQuery, EndsOffTheMeshGiveInvalidPath) {
  const auto mesh = navtest::BuildMesh(DiscWithBox());
  ASSERT_NE(mesh, nullptr);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    glm::vec3 from;
    glm::vec3 to;
  };
  for (const Case& c : {Case{"start in the water", {20.0f, 0.0f, 0.0f}, {5.0f, 0.0f, 0.0f}},
                        Case{"end in the water", {-5.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -20.0f}},
                        Case{"end high above the arena", {-5.0f, 0.0f, 0.0f}, {5.0f, 10.0f, 0.0f}},
                        Case{"start not a number", {nan, 0.0f, 0.0f}, {5.0f, 0.0f, 0.0f}}}) {
    SCOPED_TRACE(c.name);
    const NavPath path = mesh->CalculatePath(c.from, c.to);
    EXPECT_EQ(path.status, NavPathStatus::Invalid);
    EXPECT_TRUE(path.corners.empty());
    EXPECT_EQ(path.GetLength(), 0.0f);
  }
}

// SamplePosition finds the nearest mesh point within the radius, or nothing.
TEST(NavMeshQuery, SamplePositionFindsNearestPointWithinRange) {
  const auto mesh = navtest::BuildMesh(DiscWithBox());
  ASSERT_NE(mesh, nullptr);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    glm::vec3 point;
    float maxDistance;
    std::optional<glm::vec3> expected;  // within 0.1 m horizontally when set
  };
  // The walkable rim is at about 9 - 0.5 m from the centre.
  const Case cases[] = {
      {"on the mesh", {3.0f, 0.0f, 3.0f}, 0.5f, glm::vec3(3.0f, 0.0f, 3.0f)},
      {"just above the floor", {3.0f, 0.3f, 3.0f}, 0.5f, glm::vec3(3.0f, 0.0f, 3.0f)},
      {"in the water, in range", {11.0f, 0.0f, 0.0f}, 3.0f, glm::vec3(8.4f, 0.0f, 0.0f)},
      {"in the water, out of range", {11.0f, 0.0f, 0.0f}, 1.5f, std::nullopt},
      {"high above the floor, out of range", {3.0f, 1.5f, 3.0f}, 1.0f, std::nullopt},
      {"high above the floor, in range", {3.0f, 1.5f, 3.0f}, 2.0f, glm::vec3(3.0f, 0.0f, 3.0f)},
      {"negative radius", {3.0f, 0.0f, 3.0f}, -1.0f, std::nullopt},
      {"not a number", {nan, 0.0f, 3.0f}, 1.0f, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<glm::vec3> found = mesh->SamplePosition(c.point, c.maxDistance);
    ASSERT_EQ(found.has_value(), c.expected.has_value());
    if (!found) continue;
    EXPECT_LE(glm::distance(*found, c.point), c.maxDistance);
    EXPECT_NEAR(found->x, c.expected->x, 0.15f);
    EXPECT_NEAR(found->z, c.expected->z, 0.15f);
    EXPECT_NEAR(found->y, 0.0f, 0.15f);
    // The answer is itself on the mesh.
    ASSERT_TRUE(mesh->SamplePosition(*found, 0.01f).has_value());
  }
}

}  // namespace
}  // namespace engine
