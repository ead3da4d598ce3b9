// [Physics][Components] Physics's queries naming components (layer masks, triggers, sphere
// overlaps, closest point on bounds) and joint components in instantiated templates.

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Instantiate.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Collider.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Physics.h"
#include "tests/engine/physics/PhysicsComponentFixture.h"

namespace physics_test {
namespace {

using engine::Collider;
using engine::GameObject;
using engine::Physics;
using engine::RaycastHit;
using engine::Rigidbody;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

using PhysicsComponentQueries = PhysicsSceneTest;

// Wall and crate lie on one ray along +Z, so the mask alone decides which is reported. Boxes are
// given by centre and full size: the wall's near face is at 3 - 0.5 = 2.5 and the crate's at 6 -
// 0.5 = 5.5, which are the distances expected below.
TEST_F(PhysicsComponentQueries, RaycastSkipsMaskedLayersAndNamesTheComponentsHit) {
  constexpr int kWall = 8;
  constexpr int kCrate = 9;
  GameObject* wall = MakeBox("Wall", glm::vec3(0.0f, 0.0f, 3.0f), glm::vec3(4.0f, 4.0f, 1.0f));
  wall->SetLayer(kWall);
  GameObject* crate = MakeBox("Crate", glm::vec3(0.0f, 0.0f, 6.0f), glm::vec3(1.0f));
  crate->SetLayer(kCrate);
  // The crate gets a body and the wall does not, so RigidbodyOf is checked both for a hit with one
  // and for a hit without. Gravity is off so that the step leaves the crate where it was put.
  Rigidbody* crateBody = crate->AddComponent<Rigidbody>();
  crateBody->SetUseGravity(false);
  Steps(1);  // the layers are read at the step

  const engine::QueryFilter wallAndCrate{.layerMask = engine::LayerBit(kWall) | engine::LayerBit(kCrate)};
  // The direction has length 2 on purpose: the distance must still come back in metres. Measured
  // in multiples of the direction it would be 1.25 instead of 2.5.
  std::optional<RaycastHit> hit = Physics::Raycast(glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, 2.0f), 100.0f, wallAndCrate);
  ASSERT_TRUE(hit);
  EXPECT_EQ(Physics::ColliderOf(*hit), wall->GetComponent<Collider>());
  EXPECT_EQ(Physics::RigidbodyOf(*hit), nullptr);
  EXPECT_EQ(Physics::TransformOf(*hit), &wall->transform());
  EXPECT_NEAR(hit->distance, 2.5f, 1e-4f);
  EXPECT_NEAR(hit->point.z, 2.5f, 1e-4f);
  EXPECT_NEAR(hit->normal.z, -1.0f, 1e-4f);

  // Inverting the bit keeps every layer but the wall's, so the ray passes through the nearer box
  // and reaches the crate.
  const engine::QueryFilter notTheWall{.layerMask = ~engine::LayerBit(kWall)};
  hit = Physics::Raycast(glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, 1.0f), 100.0f, notTheWall);
  ASSERT_TRUE(hit);
  EXPECT_EQ(Physics::ColliderOf(*hit), crate->GetComponent<Collider>());
  EXPECT_EQ(Physics::RigidbodyOf(*hit), crateBody);
  EXPECT_EQ(Physics::TransformOf(*hit), &crate->transform());
  EXPECT_NEAR(hit->distance, 5.5f, 1e-4f);

  // A reach of 5 ends short of the crate's face at 5.5. The wall at 2.5 is within reach but
  // masked, so nothing is left to hit.
  EXPECT_FALSE(Physics::Raycast(glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, 1.0f), 5.0f, notTheWall))
      << "the crate is beyond reach";
  EXPECT_FALSE(Physics::Raycast(glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, 1.0f), 100.0f, {engine::LayerBit(3)}));

  // Without a filter both layers count. The indices below rely on the hits being ordered from near
  // to far: wall at 2.5, then crate at 5.5.
  const std::vector<RaycastHit> all = Physics::RaycastAll(glm::vec3(0.0f), glm::vec3(0, 0, 1));
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(Physics::ColliderOf(all[0]), wall->GetComponent<Collider>());
  EXPECT_EQ(Physics::ColliderOf(all[1]), crate->GetComponent<Collider>());

  // A hit outlives its collider: it then names nothing.
  engine::DestroyImmediate(crate);
  // No step runs between the destruction and these lookups, so the stored hit must stop resolving
  // at once. `crateBody` dangles from here on and must not be used.
  EXPECT_EQ(Physics::ColliderOf(all[1]), nullptr);
  EXPECT_EQ(Physics::RigidbodyOf(all[1]), nullptr);
  EXPECT_EQ(Physics::TransformOf(all[1]), nullptr);
}

TEST_F(PhysicsComponentQueries, TriggersCountUnlessTheFilterLeavesThemOut) {
  GameObject* zone = MakeBox("Zone", glm::vec3(0.0f, 0.0f, 3.0f), glm::vec3(1.0f), /*trigger=*/true);
  const std::optional<RaycastHit> hit = Physics::Raycast(glm::vec3(0.0f), glm::vec3(0, 0, 1));
  ASSERT_TRUE(hit);
  EXPECT_EQ(Physics::ColliderOf(*hit), zone->GetComponent<Collider>());
  EXPECT_THAT(Physics::OverlapSphere(glm::vec3(0.0f, 0.0f, 3.0f), 1.0f), ElementsAre(zone->GetComponent<Collider>()));

  // The three queries repeat the geometry that finds the zone above, so only the flag can make
  // them come back empty.
  const engine::QueryFilter solidOnly{.hitTriggers = false};
  EXPECT_FALSE(Physics::Raycast(glm::vec3(0.0f), glm::vec3(0, 0, 1), engine::kUnlimitedRayDistance, solidOnly));
  EXPECT_TRUE(Physics::RaycastAll(glm::vec3(0.0f), glm::vec3(0, 0, 1), 100.0f, solidOnly).empty());
  EXPECT_TRUE(Physics::OverlapSphere(glm::vec3(0.0f, 0.0f, 3.0f), 1.0f, solidOnly).empty());
}

TEST_F(PhysicsComponentQueries, AHitOfAnotherScenesWorldNamesNoColliderHere) {
  MakeBox("Wall", glm::vec3(0.0f, 0.0f, 3.0f), glm::vec3(1.0f));
  const std::optional<RaycastHit> ours = Physics::Raycast(glm::vec3(0.0f), glm::vec3(0, 0, 1));
  ASSERT_TRUE(ours);

  // The same slot in another scene's world: the id says which world made it.
  engine::Scene other;
  // One box at the same place, as the first collider of a fresh scene, is meant to get the same
  // slot and generation as the wall.
  engine::GameObject* elsewhere = other.CreateGameObject("Elsewhere");
  elsewhere->transform().SetPosition(glm::vec3(0.0f, 0.0f, 3.0f));
  elsewhere->AddComponent<engine::BoxCollider>();
  const std::optional<RaycastHit> theirs =
      engine::PhysicsSystem::Of(other).Raycast(glm::vec3(0.0f), glm::vec3(0, 0, 1));
  ASSERT_TRUE(theirs);
  // These two are preconditions. If slot or generation differed, the lookup below could fail for
  // that reason alone and would prove nothing about telling worlds apart.
  ASSERT_EQ(theirs->collider.slot, ours->collider.slot);
  ASSERT_EQ(theirs->collider.generation, ours->collider.generation);

  // The same hit is looked up through both systems: the foreign one must refuse it, the one that
  // made it must resolve it.
  EXPECT_EQ(engine::PhysicsSystem::Of(scene).ColliderOf(*theirs), nullptr);
  EXPECT_EQ(engine::PhysicsSystem::Of(other).ColliderOf(*theirs), elsewhere->GetComponent<Collider>());
}

TEST_F(PhysicsComponentQueries, OverlapSphereReturnsWhatLiesWithinReach) {
  // Spheres of radius 0.5 along X: the query sphere of radius 2 at the origin reaches the
  // surfaces of those whose centre is within 2.5 m.
  std::vector<Collider*> balls;
  // The near surfaces lie 0.5, 1.9, 2.1 and 1.5 m from the origin, so only the third ball is out
  // of reach. None has a Rigidbody, so the step does not push the overlapping balls at 2.4 and 2.6
  // apart.
  for (float x : {1.0f, 2.4f, 2.6f, -2.0f}) {
    GameObject* ball = Make("Ball", glm::vec3(x, 0.0f, 0.0f));
    ball->AddComponent<engine::SphereCollider>()->SetRadius(0.5f);
    balls.push_back(ball->GetComponent<Collider>());
  }
  // The box's centre is 2.9 m away, beyond the radius of 2, so it is found only if its surface is
  // what counts.
  GameObject* box = MakeBox("Box", glm::vec3(0.0f, 0.0f, 2.9f), glm::vec3(2.0f));  // face at z 1.9
  box->SetLayer(7);
  Steps(1);

  // ElementsAre checks the order too. It is the order of creation, not of nearness: the ball at -2
  // is closer than the one at 2.4 yet comes after it.
  EXPECT_THAT(Physics::OverlapSphere(glm::vec3(0.0f), 2.0f),
              ElementsAre(balls[0], balls[1], balls[3], box->GetComponent<Collider>()));
  EXPECT_THAT(Physics::OverlapSphere(glm::vec3(0.0f), 2.0f, {.layerMask = ~engine::LayerBit(7)}),
              ElementsAre(balls[0], balls[1], balls[3]));
  EXPECT_TRUE(Physics::OverlapSphere(glm::vec3(0.0f, 10.0f, 0.0f), 2.0f).empty());
}

TEST_F(PhysicsComponentQueries, ClosestPointOnBoundsFollowsTheColliderAndItsStaticMoves) {
  GameObject* crate = MakeBox("Crate", glm::vec3(5.0f, 0.0f, 0.0f), glm::vec3(2.0f));
  Collider* box = crate->GetComponent<Collider>();
  // The crate spans x from 4 to 6 and y and z from -1 to 1, so the point (0, 3, 0) is pulled to x
  // 4 and y 1 while z stays 0.
  EXPECT_NEAR(glm::length(box->ClosestPointOnBounds(glm::vec3(0.0f, 3.0f, 0.0f)) - glm::vec3(4.0f, 1.0f, 0.0f)), 0.0f,
              1e-4f);
  // A point inside the bounds comes back unchanged, hence the exact comparison.
  EXPECT_EQ(box->ClosestPointOnBounds(glm::vec3(5.5f, 0.2f, 0.1f)), glm::vec3(5.5f, 0.2f, 0.1f));
  // A static collider moved by code reports where it is now, also while disabled.
  crate->transform().SetPosition(glm::vec3(-5.0f, 0.0f, 0.0f));
  box->SetEnabled(false);
  // No step has run since the move, so a position kept from an earlier step would still give x 5.
  EXPECT_NEAR(glm::length(box->bounds().center() - glm::vec3(-5.0f, 0.0f, 0.0f)), 0.0f, 1e-4f);
}

using PhysicsJointComponents = PhysicsSceneTest;

// A template: a fixed "Shoulder" (kinematic) with an "Arm" on a hinge and a "Hand" on a character
// joint below the arm, each joint anchored where the limbs meet.
std::unique_ptr<GameObject> MakeLimbTemplate() {
  // Each object is held by its own unique_ptr until its parent adopts it; the returned shoulder
  // then owns the whole limb. The raw body pointers stay valid, since moving a unique_ptr does not
  // move the object.
  auto shoulder = GameObject::CreateDetached("Shoulder");
  shoulder->AddComponent<engine::BoxCollider>()->SetSize(glm::vec3(0.4f));
  Rigidbody* shoulderBody = shoulder->AddComponent<Rigidbody>();
  shoulderBody->SetIsKinematic(true);

  auto arm = GameObject::CreateDetached("Arm");
  arm->transform().SetLocalPosition(glm::vec3(0.0f, -1.0f, 0.0f));
  arm->AddComponent<engine::BoxCollider>()->SetSize(glm::vec3(0.2f, 1.0f, 0.2f));
  Rigidbody* armBody = arm->AddComponent<Rigidbody>();
  auto* hinge = arm->AddComponent<engine::HingeJoint>();
  hinge->SetConnectedBody(shoulderBody);
  // The anchor is in the arm's own space: half its length of 1 m up, at its top end. With the arm
  // 1 m below the shoulder, that is 0.5 m below the shoulder's centre, the distance the test
  // measures later.
  hinge->SetAnchor(glm::vec3(0.0f, 0.5f, 0.0f));
  // Turning about Z lets the arm swing in the XY plane, so a push along X moves it.
  hinge->SetAxis(glm::vec3(0.0f, 0.0f, 1.0f));

  auto hand = GameObject::CreateDetached("Hand");
  hand->transform().SetLocalPosition(glm::vec3(0.0f, -1.0f, 0.0f));
  hand->AddComponent<engine::SphereCollider>()->SetRadius(0.2f);
  hand->AddComponent<Rigidbody>();
  auto* wrist = hand->AddComponent<engine::CharacterJoint>();
  wrist->SetConnectedBody(armBody);
  // The hand hangs 1 m below the arm, so 0.5 m up from it is the arm's lower end.
  wrist->SetAnchor(glm::vec3(0.0f, 0.5f, 0.0f));
  wrist->SetAxis(glm::vec3(0.0f, -1.0f, 0.0f));

  // The hand must be adopted first: once `arm` has been moved into the shoulder, the local pointer
  // is null.
  arm->AdoptChild(std::move(hand));
  shoulder->AdoptChild(std::move(arm));
  return shoulder;
}

TEST_F(PhysicsJointComponents, AnInstantiatedTemplateWithBodiesAndJointsHangsTogether) {
  std::unique_ptr<GameObject> limb = MakeLimbTemplate();
  // The copies stand 6 m apart so that a swinging limb cannot touch the other one. glm::quat takes
  // w first, so this is no rotation.
  GameObject* left = engine::Instantiate(*limb, glm::vec3(-3.0f, 5.0f, 0.0f), glm::quat(1, 0, 0, 0));
  GameObject* right = engine::Instantiate(*limb, glm::vec3(3.0f, 5.0f, 0.0f), glm::quat(1, 0, 0, 0));

  for (GameObject* copy : {left, right}) {
    GameObject* arm = copy->FindDescendant("Arm");
    GameObject* hand = copy->FindDescendant("Hand");
    auto* hinge = arm->GetComponent<engine::HingeJoint>();
    auto* wrist = hand->GetComponent<engine::CharacterJoint>();
    // A copied pointer left as it was would tie both copies to the template's shoulder instead of
    // their own.
    EXPECT_EQ(hinge->connectedBody(), copy->GetComponent<Rigidbody>()) << "remapped to the copy";
    EXPECT_EQ(wrist->connectedBody(), arm->GetComponent<Rigidbody>());
    EXPECT_TRUE(hinge->isConnected());
    EXPECT_TRUE(wrist->isConnected());
  }
  // Swing the right arm about its hinge, then let both hang for a second.
  right->FindDescendant("Arm")->GetComponent<Rigidbody>()->SetVelocity(glm::vec3(3.0f, 0.0f, 0.0f));
  auto* leftHinge = left->FindDescendant("Arm")->GetComponent<engine::HingeJoint>();
  auto* rightHinge = right->FindDescendant("Arm")->GetComponent<engine::HingeJoint>();
  float leftSwing = 0.0f;
  float rightSwing = 0.0f;
  for (int i = 0; i < 50; ++i) {
    Steps(1);
    // The largest angle is kept rather than the last, because a swinging arm may be passing
    // through zero when the loop ends. The sign is dropped so that either direction counts.
    leftSwing = std::max(leftSwing, std::abs(leftHinge->angle()));
    rightSwing = std::max(rightSwing, std::abs(rightHinge->angle()));
  }
  EXPECT_GT(rightSwing, 10.0f) << "the pushed arm swings about its hinge";
  EXPECT_LT(leftSwing, 0.5f) << "the other one hangs still";

  for (GameObject* copy : {left, right}) {
    // The shoulder is kinematic, so neither gravity nor the weight of the limb moves it and it
    // serves as the fixed reference.
    const glm::vec3 top = copy->transform().position();
    GameObject* arm = copy->FindDescendant("Arm");
    GameObject* hand = copy->FindDescendant("Hand");
    // Without joints they would have fallen 4.9 m; with them the limbs stay linked.
    EXPECT_NEAR(glm::length(arm->transform().TransformPoint(glm::vec3(0.0f, 0.5f, 0.0f)) - top), 0.5f, 0.05f)
        << copy->name();
    // Both points are taken to world space: the hand's anchor and the arm's lower end must
    // coincide however far the limb has swung.
    EXPECT_NEAR(glm::length(hand->transform().TransformPoint(glm::vec3(0.0f, 0.5f, 0.0f)) -
                            arm->transform().TransformPoint(glm::vec3(0.0f, -0.5f, 0.0f))),
                0.0f, 0.05f)
        << copy->name();
  }

  // Destroying one copy leaves the other whole.
  engine::DestroyImmediate(left);
  Steps(1);
  EXPECT_TRUE(rightHinge->isConnected());
  // Shoulder, arm and hand of the right copy remain. The template is still alive here but adds no
  // bodies.
  EXPECT_EQ(physics().bodyCount(), 3u);
}

TEST_F(PhysicsJointComponents, AJointWaitsForItsBodiesAndIsMadeAgainWhenOneReturns) {
  Rigidbody* anchorBody = MakeBall("Post", glm::vec3(0.0f, 3.0f, 0.0f), 0.2f, /*kinematic=*/true);
  GameObject* bob = Make("Bob", glm::vec3(0.0f, 2.0f, 0.0f));
  bob->AddComponent<engine::SphereCollider>()->SetRadius(0.2f);
  auto* hinge = bob->AddComponent<engine::HingeJoint>();  // before its own body exists
  hinge->SetConnectedBody(anchorBody);
  // The anchor, 1 m above the bob at y 2, falls on the post's centre at y 3.
  hinge->SetAnchor(glm::vec3(0.0f, 1.0f, 0.0f));
  EXPECT_FALSE(hinge->isConnected());
  Rigidbody* bobBody = bob->AddComponent<Rigidbody>();
  // Adding the missing body completes the joint at once, without a step.
  EXPECT_TRUE(hinge->isConnected());

  anchorBody->SetEnabled(false);
  EXPECT_FALSE(hinge->isConnected());
  anchorBody->SetEnabled(true);
  // Unlike the first connection, the renewed one is given a step before it is checked.
  Steps(1);
  EXPECT_TRUE(hinge->isConnected());
  Steps(50);
  // Unattached, the bob would have dropped about 5 m in these 51 steps of 0.02 s.
  EXPECT_NEAR(bobBody->position().y, 2.0f, 0.05f) << "hangs from the post";
}

}  // namespace
}  // namespace physics_test
