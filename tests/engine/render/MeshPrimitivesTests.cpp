// [Render][Mesh] Procedural primitives: well formed, unit normals pointing out, closed where they
// should be, the right size; and the Mesh helpers the fighters' body parts are built with.

#include "engine/render/MeshPrimitives.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <tuple>

namespace engine {
namespace {

// Signed volume by the divergence theorem: positive when the faces wind outward.
double SignedVolume(const Mesh& m) {
  double volume = 0.0;
  for (size_t t = 0; t < m.indices.size(); t += 3) {
    const glm::dvec3 a(m.positions[m.indices[t]]), b(m.positions[m.indices[t + 1]]), c(m.positions[m.indices[t + 2]]);
    volume += glm::dot(a, glm::cross(b, c)) / 6.0;
  }
  return volume;
}

double Area(const Mesh& m) {
  double area = 0.0;
  for (size_t t = 0; t < m.indices.size(); t += 3) {
    const glm::dvec3 a(m.positions[m.indices[t]]), b(m.positions[m.indices[t + 1]]), c(m.positions[m.indices[t + 2]]);
    area += glm::length(glm::cross(b - a, c - a)) * 0.5;
  }
  return area;
}

// Closed means every edge (welding vertices at the same place, as seams and poles repeat them) is
// used exactly once in each direction: no holes, no flipped faces. Degenerate triangles at the poles
// are skipped, their edges have zero length.
std::string ClosedProblem(const Mesh& m) {
  auto key = [](const glm::vec3& p) {
    return std::make_tuple(std::lround(p.x * 1e4), std::lround(p.y * 1e4), std::lround(p.z * 1e4));
  };
  using Key = decltype(key(glm::vec3()));
  std::map<std::pair<Key, Key>, int> edges;
  for (size_t t = 0; t < m.indices.size(); t += 3) {
    Key k[3];
    for (int i = 0; i < 3; ++i) k[i] = key(m.positions[m.indices[t + static_cast<size_t>(i)]]);
    if (k[0] == k[1] || k[1] == k[2] || k[0] == k[2]) continue;
    for (int i = 0; i < 3; ++i) ++edges[{k[i], k[(i + 1) % 3]}];
  }
  for (const auto& [edge, count] : edges) {
    const auto reverse = edges.find({edge.second, edge.first});
    if (count != 1 || reverse == edges.end() || reverse->second != 1) return "an edge is open or shared wrongly";
  }
  return {};
}

struct PrimitiveCase {
  std::string name;
  std::function<Mesh()> build;
  glm::vec3 size;  // expected bounds size, centred on the origin
  bool closed;
  double volume;       // exact volume of the ideal shape (0 for open shapes)
  double volumeSlack;  // relative: a faceted shape is a little smaller than the ideal one
};

class PrimitiveTest : public ::testing::TestWithParam<PrimitiveCase> {};

TEST_P(PrimitiveTest, IsWellFormedWithOutwardUnitNormalsAndTheRightSize) {
  const PrimitiveCase& c = GetParam();
  const Mesh mesh = c.build();
  ASSERT_EQ(mesh.Validate(), "");
  ASSERT_GT(mesh.TriangleCount(), 0u);
  EXPECT_EQ(mesh.uvs.size(), mesh.VertexCount());

  for (const glm::vec3& n : mesh.normals) EXPECT_NEAR(glm::length(n), 1.0f, 1e-4f);
  // Each face's vertex normals lean the same way as the face (the winding agrees with them).
  for (size_t t = 0; t < mesh.indices.size(); t += 3) {
    const glm::vec3 a = mesh.positions[mesh.indices[t]], b = mesh.positions[mesh.indices[t + 1]],
                    cpos = mesh.positions[mesh.indices[t + 2]];
    const glm::vec3 face = glm::cross(b - a, cpos - a);
    if (glm::length(face) < 1e-8f) continue;
    const glm::vec3 n =
        mesh.normals[mesh.indices[t]] + mesh.normals[mesh.indices[t + 1]] + mesh.normals[mesh.indices[t + 2]];
    EXPECT_GT(glm::dot(face, n), 0.0f) << c.name << " triangle " << t / 3;
  }

  const MeshBounds bounds = mesh.Bounds();
  for (int axis = 0; axis < 3; ++axis) {
    EXPECT_NEAR(bounds.Size()[axis], c.size[axis], 1e-4f) << c.name << " axis " << axis;
    EXPECT_NEAR(bounds.Center()[axis], 0.0f, 1e-4f) << c.name << " axis " << axis;
  }

  if (c.closed) {
    EXPECT_EQ(ClosedProblem(mesh), "") << c.name;
    const double volume = SignedVolume(mesh);
    EXPECT_GT(volume, c.volume * (1.0 - c.volumeSlack)) << c.name;
    EXPECT_LE(volume, c.volume * (1.0 + 1e-6)) << c.name;
  }
}

constexpr double kPi = glm::pi<double>();

INSTANTIATE_TEST_SUITE_P(
    MeshPrimitives, PrimitiveTest,
    ::testing::Values(
        PrimitiveCase{"box",
                      [] {
                        return MeshPrimitives::Box({2.0f, 1.0f, 0.5f});
                      },
                      {2.0f, 1.0f, 0.5f},
                      true,
                      1.0,
                      1e-6},
        PrimitiveCase{"sphere",
                      [] { return MeshPrimitives::Sphere(0.5f, 24, 12); },
                      {1.0f, 1.0f, 1.0f},
                      true,
                      4.0 / 3.0 * kPi * 0.125,
                      0.05},
        PrimitiveCase{"capsule",
                      [] { return MeshPrimitives::Capsule(0.5f, 3.0f, 24, 6); },
                      {1.0f, 3.0f, 1.0f},
                      true,
                      kPi * 0.25 * 2.0 + 4.0 / 3.0 * kPi * 0.125,
                      0.05},
        PrimitiveCase{"short capsule is a sphere",
                      [] { return MeshPrimitives::Capsule(0.5f, 0.2f, 16, 4); },
                      {1.0f, 1.0f, 1.0f},
                      true,
                      4.0 / 3.0 * kPi * 0.125,
                      0.1},
        PrimitiveCase{"cylinder",
                      [] { return MeshPrimitives::Cylinder(1.0f, 2.0f, 32); },
                      {2.0f, 2.0f, 2.0f},
                      true,
                      kPi * 2.0,
                      0.02},
        PrimitiveCase{"cone", [] { return MeshPrimitives::Cone(1.0f, 3.0f, 32); }, {2.0f, 3.0f, 2.0f}, true, kPi, 0.02},
        PrimitiveCase{"disc", [] { return MeshPrimitives::Disc(2.0f, 32); }, {4.0f, 0.0f, 4.0f}, false, 0.0, 0.0},
        PrimitiveCase{
            "plane", [] { return MeshPrimitives::Plane(3.0f, 2.0f, 4); }, {3.0f, 0.0f, 2.0f}, false, 0.0, 0.0}),
    [](const auto& param) {
      std::string name = param.param.name;
      for (char& ch : name)
        if (ch == ' ') ch = '_';
      return name;
    });

TEST(MeshPrimitivesTest, CountsFollowTheSegmentParameters) {
  const Mesh box = MeshPrimitives::Box();
  EXPECT_EQ(box.VertexCount(), 24u);
  EXPECT_EQ(box.TriangleCount(), 12u);
  // A uv sphere: two pole fans of `segments` triangles and two triangles per cell between them.
  EXPECT_EQ(MeshPrimitives::Sphere(0.5f, 10, 6).TriangleCount(), 10u * 2u + 10u * 2u * 4u);
  EXPECT_EQ(MeshPrimitives::Cylinder(0.5f, 1.0f, 9).TriangleCount(), 9u * 4u);
  EXPECT_EQ(MeshPrimitives::Cone(0.5f, 1.0f, 9).TriangleCount(), 9u * 2u);
  EXPECT_EQ(MeshPrimitives::Disc(1.0f, 12).TriangleCount(), 12u);
  EXPECT_EQ(MeshPrimitives::Plane(1.0f, 1.0f, 3).TriangleCount(), 18u);
  // Too few segments are raised to the minimum instead of producing a broken mesh.
  EXPECT_EQ(MeshPrimitives::Cylinder(0.5f, 1.0f, 1).TriangleCount(), 3u * 4u);
}

TEST(MeshPrimitivesTest, FlatDiscAndPlaneFaceUpWithTheirArea) {
  const Mesh disc = MeshPrimitives::Disc(1.0f, 64);
  const Mesh plane = MeshPrimitives::Plane(3.0f, 2.0f, 2);
  for (const Mesh* m : {&disc, &plane}) {
    for (size_t t = 0; t < m->indices.size(); t += 3) {
      const glm::vec3 a = m->positions[m->indices[t]], b = m->positions[m->indices[t + 1]],
                      c = m->positions[m->indices[t + 2]];
      EXPECT_GT(glm::cross(b - a, c - a).y, 0.0f);
    }
  }
  EXPECT_NEAR(Area(disc), kPi, 0.01);
  EXPECT_NEAR(Area(plane), 6.0, 1e-5);
}

TEST(MeshTest, FlatShadingSplitsVerticesAndKeepsTheShape) {
  Mesh sphere = MeshPrimitives::Sphere(1.0f, 8, 4);
  const double before = SignedVolume(sphere);
  sphere.MakeFlatShaded();
  EXPECT_EQ(sphere.VertexCount(), sphere.indices.size());
  EXPECT_EQ(sphere.Validate(), "");
  EXPECT_NEAR(SignedVolume(sphere), before, 1e-5);
  for (size_t t = 0; t < sphere.indices.size(); t += 3) {
    EXPECT_EQ(sphere.normals[t], sphere.normals[t + 1]);
    EXPECT_EQ(sphere.normals[t], sphere.normals[t + 2]);
  }
}

TEST(MeshTest, AppendMovesPartsFillsMissingColoursAndMirroringStaysOutward) {
  Mesh body = MeshPrimitives::Box();
  body.SetColor({1.0f, 0.0f, 0.0f, 1.0f});
  const Mesh arm = MeshPrimitives::Box({0.2f, 0.2f, 0.2f});
  body.Append(arm, glm::translate(glm::mat4(1.0f), {2.0f, 0.0f, 0.0f}));
  // The mirrored copy must not come out inside out.
  body.Append(arm, glm::scale(glm::translate(glm::mat4(1.0f), {-2.0f, 0.0f, 0.0f}), {-1.0f, 1.0f, 1.0f}));
  EXPECT_EQ(body.Validate(), "");
  EXPECT_EQ(body.VertexCount(), 72u);
  EXPECT_EQ(body.colors[0], glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
  EXPECT_EQ(body.colors[30], glm::vec4(1.0f));  // the arm had no colours: white
  EXPECT_NEAR(SignedVolume(body), 1.0 + 2 * 0.008, 1e-5);
  EXPECT_NEAR(body.Bounds().max.x, 2.1f, 1e-5f);
  EXPECT_NEAR(body.Bounds().min.x, -2.1f, 1e-5f);
}

TEST(MeshTest, ValidateNamesTheProblem) {
  Mesh mesh = MeshPrimitives::Box();
  mesh.indices.push_back(0);
  EXPECT_NE(mesh.Validate().find("multiple of 3"), std::string::npos);
  mesh = MeshPrimitives::Box();
  mesh.indices[5] = 99;
  EXPECT_NE(mesh.Validate().find("indices[5]"), std::string::npos);
  mesh = MeshPrimitives::Box();
  mesh.normals.pop_back();
  EXPECT_NE(mesh.Validate().find("normals"), std::string::npos);
}

}  // namespace
}  // namespace engine
