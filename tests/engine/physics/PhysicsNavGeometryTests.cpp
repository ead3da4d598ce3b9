// [Physics][Navigation] Colliders as navigation geometry: which colliders give what, and an arena
// of colliders that builds a mesh agents can use.

#include <gtest/gtest.h>

#include "engine/EngineTypes.h"
#include "engine/nav/NavMeshData.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "tests/engine/physics/PhysicsComponentFixture.h"

namespace physics_test {
namespace {

using engine::GameObject;

using PhysicsNavGeometry = PhysicsSceneTest;

// Builds one arena holding a collider of each kind that matters, then checks the geometry gathered
// from it twice. CollectSources must turn upright shapes into yawed boxes and tilted or mesh
// shapes into world-space triangles, leaving out what does not stand still. BuildNavMesh then has
// to give a mesh with ground in the open and none inside the pillar.
TEST_F(PhysicsNavGeometry, StandingCollidersBelowASurfaceBuildItsMesh) {
  engine::RegisterEngineTypes();
  GameObject* arena = Make("Arena", glm::vec3(0.0f));
  auto* surface = arena->AddComponent<engine::NavMeshSurface>();
  MakeBox("Floor", glm::vec3(0.0f, -0.5f, 0.0f), glm::vec3(20.0f, 1.0f, 20.0f), false, arena);
  GameObject* pillar = MakeBox("Pillar", glm::vec3(4.0f, 1.5f, 0.0f), glm::vec3(2.0f, 3.0f, 2.0f), false, arena);
  // A turn about Y keeps the box upright, so a yaw angle can still describe it; the plank below is
  // pitched by 20 degrees and has to become triangles instead.
  pillar->transform().SetLocalRotation(AboutY(30.0f));
  // None of these stand: a trigger, a ball on a moving body, a disabled collider.
  MakeBox("Zone", glm::vec3(-4.0f, 1.0f, 0.0f), glm::vec3(2.0f), /*trigger=*/true, arena);
  GameObject* ball = MakeBox("Ball", glm::vec3(-4.0f, 1.0f, 4.0f), glm::vec3(1.0f), false, arena);
  ball->AddComponent<engine::Rigidbody>();
  MakeBox("Off", glm::vec3(0.0f, 1.0f, -4.0f), glm::vec3(1.0f), false, arena)
      ->GetComponent<engine::Collider>()
      ->SetEnabled(false);
  // These do: a kinematic post lying along X, a tilted plank and a mesh.
  GameObject* post = Make("Post", glm::vec3(0.0f, 0.3f, 6.0f), arena);
  auto* capsule = post->AddComponent<engine::CapsuleCollider>();
  capsule->SetRadius(0.3f);
  capsule->SetHeight(4.0f);
  capsule->SetDirection(engine::CapsuleDirection::X);
  // Being kinematic is what sets the post apart from the ball: both have a Rigidbody, but the
  // ball's is left dynamic.
  post->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
  GameObject* plank = MakeBox("Plank", glm::vec3(-6.0f, 0.5f, -6.0f), glm::vec3(1.0f, 0.1f, 3.0f), false, arena);
  plank->transform().SetLocalEulerAngles(glm::vec3(20.0f, 0.0f, 0.0f));
  GameObject* rampObject = Make("Ramp", glm::vec3(6.0f, 0.0f, 6.0f), arena);
  // The order 0, 2, 1 makes the face point up: (0,1,2) x (2,0,0) = (0,4,-2).
  rampObject->AddComponent<engine::MeshCollider>()->SetMesh({{0, 0, 0}, {2, 0, 0}, {0, 1, 2}}, {0, 2, 1});

  const engine::NavMeshSource source = surface->CollectSources();
  ASSERT_EQ(source.obstacleBoxes.size(), 3u) << "floor, pillar, post";
  const engine::NavObstacleBox& floorBox = source.obstacleBoxes[0];
  EXPECT_NEAR(floorBox.center.y, -0.5f, 1e-5f);
  EXPECT_NEAR(floorBox.halfExtents.x, 10.0f, 1e-5f);
  const engine::NavObstacleBox& pillarBox = source.obstacleBoxes[1];
  EXPECT_NEAR(pillarBox.yawDegrees, 30.0f, 1e-3f);
  EXPECT_NEAR(glm::length(pillarBox.halfExtents - glm::vec3(1.0f, 1.5f, 1.0f)), 0.0f, 1e-5f);
  // The box's long half extent, 4 / 2 = 2 m, is on its own Z, so a quarter turn lays it along X.
  // Either sign of the turn gives the same box.
  const engine::NavObstacleBox& postBox = source.obstacleBoxes[2];
  EXPECT_NEAR(std::abs(postBox.yawDegrees), 90.0f, 1e-3f) << "lying along X";
  EXPECT_NEAR(glm::length(postBox.halfExtents - glm::vec3(0.3f, 0.3f, 2.0f)), 0.0f, 1e-4f);
  EXPECT_EQ(source.indices.size(), 36u + 3u) << "the plank's twelve triangles and the mesh's one";
  EXPECT_NEAR(source.vertices.back().y, 1.0f, 1e-5f);

  ASSERT_EQ(surface->BuildNavMesh(), engine::NavBuildStatus::Ok);
  const auto& mesh = surface->navMeshData();
  const auto onFloor = mesh->SamplePosition(glm::vec3(-2.0f, 0.0f, 3.0f), 0.3f);
  ASSERT_TRUE(onFloor.has_value());
  EXPECT_NEAR(onFloor->y, 0.0f, 0.2f);
  // The pillar's centre is 1 m from its nearest side, so a 0.3 m search cannot reach the floor
  // outside.
  EXPECT_FALSE(mesh->SamplePosition(glm::vec3(4.0f, 0.0f, 0.0f), 0.3f).has_value())
      << "nothing to walk inside the pillar";
}

}  // namespace
}  // namespace physics_test
