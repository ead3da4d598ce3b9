// [Physics][Components] Colliders in a scene: which body they belong to (children, bodies added
// and removed later, re-parenting), scale and capsule direction, layers, mesh colliders.

#include <ostream>

#include <gtest/gtest.h>

#include "engine/core/Instantiate.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "tests/engine/physics/PhysicsComponentFixture.h"

namespace physics_test {
namespace {

using engine::BoxCollider;
using engine::Collider;
using engine::GameObject;
using engine::Rigidbody;

using PhysicsColliders = PhysicsSceneTest;

TEST_F(PhysicsColliders, CollidersOnChildObjectsBelongToTheParentsRigidbody) {
  MakeFloor();
  GameObject* body = Make("Body", glm::vec3(0.0f, 2.0f, 0.0f));
  Rigidbody* rigidbody = body->AddComponent<Rigidbody>();
  GameObject* left = MakeBox("Left", glm::vec3(-1.0f, 0.0f, 0.0f), glm::vec3(1.0f), false, body);
  GameObject* shoulder = Make("Shoulder", glm::vec3(1.0f, 0.0f, 0.0f), body);
  GameObject* right = MakeBox("Right", glm::vec3(0.0f), glm::vec3(1.0f), false, shoulder);

  EXPECT_EQ(left->GetComponent<Collider>()->attachedRigidbody(), rigidbody);
  EXPECT_EQ(right->GetComponent<Collider>()->attachedRigidbody(), rigidbody);
  EXPECT_NEAR(glm::length(physics().world().GetCenterOfMass(rigidbody->bodyId()) - glm::vec3(0.0f, 2.0f, 0.0f)), 0.0f,
              1e-4f)
      << "the mass sits midway between the two boxes";

  Steps(100);
  // The two boxes land together, level, and the children ride along with the body.
  EXPECT_NEAR(body->transform().position().y, 0.5f, 0.02f);
  EXPECT_NEAR(left->transform().position().y, 0.5f, 0.02f);
  EXPECT_NEAR(right->transform().position().y, 0.5f, 0.02f);
  EXPECT_NEAR(right->transform().position().x - left->transform().position().x, 2.0f, 1e-3f);
}

TEST_F(PhysicsColliders, AddingRemovingAndReparentingBodiesReattachesColliders) {
  GameObject* crate = MakeBox("Crate", glm::vec3(0.0f, 5.0f, 0.0f), glm::vec3(1.0f));
  Collider* box = crate->GetComponent<Collider>();
  EXPECT_EQ(box->attachedRigidbody(), nullptr);
  Steps(5);
  EXPECT_EQ(crate->transform().position().y, 5.0f) << "a static collider stays put";

  // A body added later takes the collider: the crate falls.
  Rigidbody* body = crate->AddComponent<Rigidbody>();
  EXPECT_EQ(box->attachedRigidbody(), body);
  Steps(5);
  EXPECT_LT(crate->transform().position().y, 4.99f);

  // Moving the crate under a kinematic carrier: its own body still wins, it is the nearest.
  GameObject* carrier = Make("Carrier", glm::vec3(10.0f, 0.0f, 0.0f));
  Rigidbody* carrierBody = carrier->AddComponent<Rigidbody>();
  carrierBody->SetIsKinematic(true);
  crate->transform().SetParent(&carrier->transform());
  Steps(1);
  EXPECT_EQ(box->attachedRigidbody(), body);

  // Without its own body, the collider joins the carrier's and is carried.
  engine::DestroyImmediate(body);
  EXPECT_EQ(box->attachedRigidbody(), carrierBody);
  carrierBody->MovePosition(glm::vec3(12.0f, 0.0f, 0.0f));
  const glm::vec3 before = crate->transform().position();
  Steps(1);
  EXPECT_NEAR(glm::length(crate->transform().position() - before - glm::vec3(2.0f, 0.0f, 0.0f)), 0.0f, 1e-4f);
  auto hit = engine::Physics::Raycast(crate->transform().position() + glm::vec3(0, 3, 0), glm::vec3(0, -1, 0));
  ASSERT_TRUE(hit);
  EXPECT_EQ(engine::Physics::ColliderOf(*hit), box);
  EXPECT_EQ(engine::Physics::RigidbodyOf(*hit), carrierBody);

  // Taken out from under the carrier, it is static again where it stands.
  crate->transform().SetParent(nullptr);
  Steps(1);
  EXPECT_EQ(box->attachedRigidbody(), nullptr);
  carrierBody->MovePosition(glm::vec3(20.0f, 0.0f, 0.0f));
  const glm::vec3 left = crate->transform().position();
  Steps(2);
  EXPECT_EQ(crate->transform().position(), left);
  hit = engine::Physics::Raycast(left + glm::vec3(0, 3, 0), glm::vec3(0, -1, 0));
  ASSERT_TRUE(hit);
  EXPECT_EQ(engine::Physics::ColliderOf(*hit), box);
  EXPECT_EQ(engine::Physics::RigidbodyOf(*hit), nullptr);
}

struct ShapeCase {
  const char* name;
  glm::vec3 parentScale;
  glm::vec3 expectedSize;  // of the world bounds
};

// Names the case in test listings (instead of dumping its bytes).
void PrintTo(const ShapeCase& c, std::ostream* out) { *out << c.name; }

class PhysicsColliderShapes : public PhysicsSceneTest, public ::testing::WithParamInterface<ShapeCase> {
 protected:
  // Makes the collider named by the case under a parent with the case's scale.
  Collider* MakeShape(GameObject* parent) {
    const std::string shape = GetParam().name;
    GameObject* object = Make("Shape", glm::vec3(0.0f, 0.0f, 1.0f), parent);
    if (shape.rfind("Box", 0) == 0) {
      auto* box = object->AddComponent<BoxCollider>();
      box->SetSize(glm::vec3(1.0f, 2.0f, 3.0f));
      return box;
    }
    if (shape.rfind("Sphere", 0) == 0) {
      auto* sphere = object->AddComponent<engine::SphereCollider>();
      sphere->SetRadius(0.5f);
      return sphere;
    }
    auto* capsule = object->AddComponent<engine::CapsuleCollider>();
    capsule->SetRadius(0.5f);
    capsule->SetHeight(3.0f);
    if (shape.find("AlongX") != std::string::npos) capsule->SetDirection(engine::CapsuleDirection::X);
    if (shape.find("AlongZ") != std::string::npos) capsule->SetDirection(engine::CapsuleDirection::Z);
    return capsule;
  }
};

TEST_P(PhysicsColliderShapes, ScaleOfTheTransformChainAppliesToTheShape) {
  const ShapeCase& c = GetParam();
  GameObject* parent = Make("Parent", glm::vec3(0.0f));
  parent->transform().SetLocalScale(c.parentScale);
  Collider* collider = MakeShape(parent);
  const engine::Bounds bounds = collider->bounds();
  EXPECT_NEAR(glm::length(bounds.size() - c.expectedSize), 0.0f, 2e-3f)
      << bounds.size().x << " " << bounds.size().y << " " << bounds.size().z;
  // The shape sits at the child's world position (its offset is scaled too).
  EXPECT_NEAR(glm::length(bounds.center() - collider->transform().position()), 0.0f, 1e-4f);

  // Scaling again later reaches the world at the next step.
  parent->transform().SetLocalScale(c.parentScale * 2.0f);
  Steps(1);
  EXPECT_NEAR(glm::length(collider->bounds().size() - 2.0f * c.expectedSize), 0.0f, 4e-3f);
}

INSTANTIATE_TEST_SUITE_P(Shapes, PhysicsColliderShapes,
                         ::testing::Values(ShapeCase{"BoxUnscaled", {1, 1, 1}, {1, 2, 3}},
                                           ShapeCase{"BoxScaledPerAxis", {2, 1, 0.5f}, {2, 2, 1.5f}},
                                           ShapeCase{"SphereTakesTheLargestAxis", {1, 3, 1}, {3, 3, 3}},
                                           ShapeCase{"CapsuleUpright", {1, 1, 1}, {1, 3, 1}},
                                           ShapeCase{"CapsuleUprightScaled", {2, 1, 1}, {2, 3, 2}},
                                           ShapeCase{"CapsuleAlongX", {1, 1, 1}, {3, 1, 1}},
                                           ShapeCase{"CapsuleAlongZScaled", {1, 1, 2}, {1, 1, 6}}),
                         [](const ::testing::TestParamInfo<ShapeCase>& p) { return std::string(p.param.name); });

TEST_F(PhysicsColliders, ALayerChangeOfTheObjectIsPickedUpAtTheNextStep) {
  constexpr int kGhost = 9;
  engine::Physics::IgnoreLayerCollision(0, kGhost);
  EXPECT_TRUE(engine::Physics::GetIgnoreLayerCollision(kGhost, 0));
  GameObject* floor = MakeFloor();
  Rigidbody* ball = MakeBall("Ball", glm::vec3(0.0f, 0.5f, 0.0f));
  Steps(20);
  EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.02f) << "resting on the floor";

  floor->SetLayer(kGhost);
  Steps(20);
  EXPECT_LT(ball->transform().position().y, 0.0f) << "the floor no longer holds the ball";
}

TEST_F(PhysicsColliders, ABadShapeStaysOutOfTheWorldUntilItIsFixed) {
  GameObject* flat = Make("Flat", glm::vec3(0.0f, 0.0f, 3.0f));
  auto* box = flat->AddComponent<BoxCollider>();
  box->SetSize(glm::vec3(1.0f, 0.0f, 1.0f));  // refused: the world keeps the last good shape
  EXPECT_TRUE(engine::Physics::Raycast(glm::vec3(0.0f), glm::vec3(0, 0, 1)).has_value());
  engine::DestroyImmediate(box);

  // One that never had a good shape is not in the world at all, until it gets one.
  engine::GameObject* thin = scene.CreateGameObject("Thin");
  thin->SetActive(false);
  auto* sphere = thin->AddComponent<engine::SphereCollider>();
  sphere->SetRadius(0.0f);
  thin->transform().SetPosition(glm::vec3(0.0f, 0.0f, 3.0f));
  thin->SetActive(true);
  EXPECT_FALSE(sphere->colliderId());
  EXPECT_FALSE(engine::Physics::Raycast(glm::vec3(0.0f), glm::vec3(0, 0, 1)).has_value());
  sphere->SetRadius(0.5f);
  EXPECT_TRUE(sphere->colliderId());
  EXPECT_TRUE(engine::Physics::Raycast(glm::vec3(0.0f), glm::vec3(0, 0, 1)).has_value());
}

TEST_F(PhysicsColliders, MeshColliderFromCodeIsAStaticFloorEvenBelowABody) {
  GameObject* ground = Make("Ground", glm::vec3(0.0f));
  ground->AddComponent<Rigidbody>()->SetIsKinematic(true);
  GameObject* surface = Make("Surface", glm::vec3(0.0f), ground);
  auto* mesh = surface->AddComponent<engine::MeshCollider>();
  EXPECT_FALSE(mesh->colliderId()) << "no triangles yet: not in the world";
  mesh->SetMesh({{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}}, {0, 2, 1, 0, 3, 2});
  EXPECT_TRUE(mesh->colliderId());
  EXPECT_EQ(mesh->attachedRigidbody(), nullptr);

  Rigidbody* ball = MakeBall("Ball", glm::vec3(1.0f, 2.0f, 1.0f));
  Steps(100);
  EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.03f);
}

}  // namespace
}  // namespace physics_test
