// [Physics][Plate] A static mesh that is one flat convex polygon (an arena's floor) is worked out as
// a plane: which meshes count as one, bodies resting and sliding on it and over its rim, and rays.

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/FlatPlate.h"
#include "engine/physics/PhysicsWorld.h"
#include "tests/engine/physics/PhysicsTestScene.h"

namespace engine {
namespace {

using namespace physics_test;
using physics_detail::FlatPlate;

constexpr float kPi = 3.14159265f;

// The arena floor's shape: a fan of `sides` triangles around the centre, radius `radius`, at y = 0.
std::shared_ptr<TriangleMesh> Fan(int sides, float radius) {
  auto mesh = std::make_shared<TriangleMesh>();
  mesh->vertices.push_back(glm::vec3(0.0f));
  for (int i = 0; i < sides; ++i) {
    const float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(sides);
    mesh->vertices.push_back(glm::vec3(radius * std::sin(a), 0.0f, radius * std::cos(a)));
  }
  for (int i = 0; i < sides; ++i) {
    mesh->indices.insert(mesh->indices.end(),
                         {0u, static_cast<std::uint32_t>(1 + i), static_cast<std::uint32_t>(1 + (i + 1) % sides)});
  }
  return mesh;
}

// Triangles given corner by corner, every triangle with vertices of its own.
TriangleMesh Soup(const std::vector<glm::vec3>& corners) {
  TriangleMesh mesh;
  for (const glm::vec3& c : corners) {
    mesh.indices.push_back(static_cast<std::uint32_t>(mesh.vertices.size()));
    mesh.vertices.push_back(c);
  }
  return mesh;
}

// Two triangles making the square [x0, x1] x [z0, z1] at height y.
std::vector<glm::vec3> Square(float x0, float z0, float x1, float z1, float y = 0.0f) {
  return {{x0, y, z0}, {x0, y, z1}, {x1, y, z1}, {x0, y, z0}, {x1, y, z1}, {x1, y, z0}};
}

std::optional<FlatPlate> PlateOf(const TriangleMesh& mesh) {
  std::vector<btVector3> vertices;
  for (const glm::vec3& v : mesh.vertices) vertices.emplace_back(v.x, v.y, v.z);
  return FlatPlate::FromTriangles(vertices, mesh.indices);
}

TEST(FlatPlate, OnlyOneFlatConvexPolygonCoveredOnceIsAPlate) {
  auto join = [](std::vector<glm::vec3> a, const std::vector<glm::vec3>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  // A 3 x 3 frame of squares without its middle one: a hole.
  std::vector<glm::vec3> frame;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (i != 1 || j != 1) frame = join(frame, Square(i - 1.5f, j - 1.5f, i - 0.5f, j - 0.5f));
  std::vector<glm::vec3> tilted = Square(-1, -1, 1, 1);
  for (glm::vec3& v : tilted) v = glm::angleAxis(0.5f, glm::vec3(1, 0, 0)) * v + glm::vec3(0, 2, 0);
  std::vector<glm::vec3> tent = join(Square(-1, -1, 0, 1), Square(0, -1, 1, 1));
  for (glm::vec3& v : tent) v.y = 0.3f * (1.0f - std::abs(v.x));
  const glm::vec3 a(-1, 0, -1), b(-1, 0, 1), c(1, 0, 1);

  struct Case {
    const char* name;
    TriangleMesh mesh;
    bool plate;
    float inradius;
  };
  const Case cases[] = {
      {"the arena's fan of 32 triangles", *Fan(32, 9.0f), true, 9.0f * std::cos(kPi / 32)},
      {"a square whose triangles repeat their shared corners", Soup(Square(-1, -1, 1, 1)), true, 1.0f},
      {"a square tilted and raised", Soup(tilted), true, 1.0f},
      {"a tent of two slopes", Soup(tent), false, 0},
      {"a frame around a hole", Soup(frame), false, 0},
      {"an L of three squares", Soup(join(join(Square(0, 0, 1, 1), Square(1, 0, 2, 1)), Square(0, 1, 1, 2))), false, 0},
      {"two squares apart", Soup(join(Square(0, 0, 1, 1), Square(2, 0, 3, 1))), false, 0},
      {"one triangle twice", Soup({a, b, c, a, c, b}), false, 0},
      {"a square with a triangle laid over it", Soup(join(Square(-1, -1, 1, 1), {a, b, c})), false, 0},
      {"a flat triangle with a zero-area sliver on it", Soup({a, b, c, a, c, (a + c) * 0.5f}), false, 0},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    const std::optional<FlatPlate> plate = PlateOf(test.mesh);
    ASSERT_EQ(plate.has_value(), test.plate);
    if (!plate) continue;
    EXPECT_NEAR(plate->inradius(), test.inradius, 1e-4f);
    // The origin is inside, the corners' neighbourhood outside.
    EXPECT_TRUE(plate->Contains(0, 0));
    EXPECT_FALSE(plate->Contains(2 * test.inradius, 2 * test.inradius));
  }
}

// A world whose floor at y = 0 is the arena's fan as a plate, or a box top, for comparison.
struct Floors {
  PhysicsWorld plate;
  PhysicsWorld box;
  Floors() {
    AddCollider(plate, BodyId{}, ColliderShape::Mesh(Fan(32, 9.0f)), glm::vec3(0.0f));
    AddStaticBox(box, glm::vec3(0.0f, -0.5f, 0.0f), glm::vec3(30.0f, 1.0f, 30.0f));
  }
};

TEST(FlatPlate, BodiesComeToRestOnAPlateAsOnABoxTop) {
  struct Case {
    const char* name;
    ColliderShape shape;
    glm::vec3 start;
    glm::quat rotation;
    float restingY;  // of the body's centre
  };
  const Case cases[] = {
      {"a sphere", ColliderShape::Sphere(0.3f), {1, 1, 2}, glm::quat(1, 0, 0, 0), 0.3f},
      {"an upright capsule", ColliderShape::Capsule(0.25f, 1.2f), {-3, 1.2f, 0}, glm::quat(1, 0, 0, 0), 0.6f},
      {"a capsule falling flat",
       ColliderShape::Capsule(0.1f, 0.8f),
       {0, 0.6f, 6},
       glm::angleAxis(1.5708f, glm::vec3(0, 0, 1)),
       0.1f},
      // A limb landing fast can sink past its centre in one step; the rest of it still above.
      {"a capsule lying sunk past its centre",
       ColliderShape::Capsule(0.1f, 0.8f),
       {-2, -0.03f, -5},
       glm::angleAxis(1.5708f, glm::vec3(0, 0, 1)),
       0.1f},
      {"a box falling on an edge",
       ColliderShape::Box(glm::vec3(0.6f, 0.3f, 0.4f)),
       {4, 1, -4},
       glm::angleAxis(0.6f, glm::normalize(glm::vec3(1, 0, 1))),
       0.15f},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    Floors floors;
    std::vector<glm::vec3> rest;
    for (PhysicsWorld* world : {&floors.plate, &floors.box}) {
      const BodyId body = AddBody(*world, test.start, BodyOptions{.angularDrag = 0.5f, .rotation = test.rotation});
      AddCollider(*world, body, test.shape, glm::vec3(0.0f));
      StepFor(*world, 150);
      EXPECT_LT(glm::length(world->GetVelocity(body)), 0.05f) << "at rest";
      rest.push_back(world->GetBodyPose(body).position);
    }
    EXPECT_NEAR(rest[0].y, test.restingY, 0.02f) << "on the plate";
    EXPECT_NEAR(rest[0].y, rest[1].y, 0.01f) << "as high as on the box";
  }
}

TEST(FlatPlate, ABodyRollsOverTheRimAndFallsAndOneOnTheRimRollsOnToThePlate) {
  Floors floors;
  PhysicsWorld& world = floors.plate;
  const BodyId outward = AddBody(world, glm::vec3(7.0f, 0.3f, 0.0f));
  AddCollider(world, outward, ColliderShape::Sphere(0.3f), glm::vec3(0.0f));
  world.SetVelocity(outward, glm::vec3(3.0f, 0.0f, 0.0f));
  // Half over the edge, pushed inward: the triangles carry it until the plate does.
  const BodyId inward = AddBody(world, glm::vec3(0.0f, 0.3f, -8.9f));
  AddCollider(world, inward, ColliderShape::Sphere(0.3f), glm::vec3(0.0f));
  world.SetVelocity(inward, glm::vec3(0.0f, 0.0f, 2.0f));
  float lowestInward = 1.0f;
  for (int step = 0; step < 150; ++step) {
    world.Step(kStep);
    lowestInward = std::min(lowestInward, world.GetBodyPose(inward).position.y);
  }
  EXPECT_LT(world.GetBodyPose(outward).position.y, -3.0f) << "fell off the rim";
  EXPECT_GT(lowestInward, 0.28f) << "never sank in while crossing from the rim onto the plate";
  EXPECT_GT(world.GetBodyPose(inward).position.z, -7.0f) << "rolled inward";
}

TEST(FlatPlate, RaysMeetAPlateWhereItsTrianglesWould) {
  // Tilted and moved, so that the plate's frame is not the world's.
  PhysicsWorld world;
  const glm::quat tilt = glm::angleAxis(0.3f, glm::normalize(glm::vec3(1, 0, 2)));
  const ColliderId floor = AddCollider(world, BodyId{}, ColliderShape::Mesh(Fan(32, 9.0f)), glm::vec3(1, 2, 3),
                                       ColliderOptions{.rotation = tilt});
  const glm::vec3 up = tilt * glm::vec3(0, 1, 0);
  struct Case {
    const char* name;
    glm::vec3 from;  // in the floor's frame
    glm::vec3 direction;
    bool hits;
  };
  const Case cases[] = {
      {"straight down at the centre", {0, 2, 0}, {0, -1, 0}, true},
      {"down near the rim", {8.8f, 1, 0.5f}, {0, -1, 0}, true},
      {"down just past the rim", {0.5f, 1, 9.1f}, {0, -1, 0}, false},
      {"slanting down", {-3, 4, 2}, {1, -2, 0.5f}, true},
      {"up from underneath", {2, -1, -2}, {0, 1, 0}, true},
      {"level, above it", {-5, 0.5f, 0}, {1, 0, 0}, false},
      {"away from it", {0, 1, 0}, {0, 1, 0}, false},
      {"too short to reach", {0, 5, 0}, {0, -1, 0}, false},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    const glm::vec3 from = glm::vec3(1, 2, 3) + tilt * test.from;
    const glm::vec3 direction = tilt * test.direction;
    const float reach = test.from.y == 5 ? 4.0f : 100.0f;
    // Raycast tests the plate directly (only static colliders in the world); RaycastAll walks
    // Bullet's triangles.
    const std::optional<RaycastHit> hit = world.Raycast(from, direction, reach);
    const std::vector<RaycastHit> triangles = world.RaycastAll(from, direction, reach);
    ASSERT_EQ(hit.has_value(), test.hits);
    ASSERT_EQ(triangles.size(), test.hits ? 1u : 0u);
    if (!hit) continue;
    EXPECT_EQ(hit->collider, floor);
    EXPECT_NEAR(hit->distance, triangles[0].distance, 1e-4f);
    ExpectNear(hit->point, triangles[0].point, 1e-4f);
    ExpectNear(hit->normal, triangles[0].normal, 1e-5f);
    EXPECT_LT(glm::dot(hit->normal, direction), 0.0f) << "faces the ray";
    EXPECT_NEAR(std::abs(glm::dot(hit->normal, up)), 1.0f, 1e-5f);
  }
}

}  // namespace
}  // namespace engine
