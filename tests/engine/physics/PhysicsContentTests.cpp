// [Physics][Components][Content] The physics components written as content: every reflected
// field name the game's templates use reads into the component, and the loaded template works
// once instantiated.

#include <filesystem>
#include <memory>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/EngineTypes.h"
#include "engine/content/ObjectLoader.h"
#include "engine/content/Resources.h"
#include "engine/core/Instantiate.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/MeshCollider.h"
#include "tests/engine/physics/PhysicsComponentFixture.h"

namespace physics_test {
namespace {

using engine::GameObject;
using engine::Rigidbody;

// The fields use values that differ from one another, so one read into the wrong place shows up:
// swing1Limit is 30 and swing2Limit 40. Weapon and Knee carry colliders but no Rigidbody and so
// become parts of the root's body, while Hips and Bone bring kinematic bodies of their own. The
// "id" on Hips is what both joints' {"ref": "hips"} look up.
constexpr const char* kFighter = R"({
  "name": "Fighter", "id": "fighter",
  "components": [
    {"type": "Rigidbody", "fields": {"mass": 70, "drag": 0.5, "angularDrag": 0.2, "useGravity": true,
      "isKinematic": false, "freezePositionX": false, "freezePositionY": false, "freezePositionZ": false,
      "freezeRotationX": true, "freezeRotationY": false, "freezeRotationZ": true}},
    {"type": "CapsuleCollider", "fields": {"radius": 0.35, "height": 1.8, "center": [0, 0.9, 0],
      "direction": "Y", "isTrigger": false}}
  ],
  "children": [
    {"name": "Weapon", "position": [0, 1, 0.8], "components": [
      {"type": "BoxCollider", "fields": {"size": [0.4, 0.4, 1.2], "isTrigger": true}}]},
    {"name": "Hips", "id": "hips", "position": [0, 1.0, 0], "components": [
      {"type": "Rigidbody", "fields": {"mass": 5, "isKinematic": true, "useGravity": false}}],
     "children": [
      {"name": "Bone", "position": [0, 0.2, 0], "components": [
        {"type": "Rigidbody", "fields": {"mass": 5, "isKinematic": true, "useGravity": false}},
        {"type": "CapsuleCollider", "enabled": false, "fields": {"radius": 0.1, "height": 0.6, "direction": "X"}},
        {"type": "CharacterJoint", "fields": {"connectedBody": {"ref": "hips"}, "anchor": [0, -0.1, 0],
          "axis": [0, 1, 0], "swingAxis": [0, 0, 1], "swing1Limit": 30, "swing2Limit": 40,
          "lowTwistLimit": -10, "highTwistLimit": 25, "enableCollision": false}},
        {"type": "HingeJoint", "enabled": false, "fields": {"connectedBody": {"ref": "hips"},
          "useLimits": true, "minAngle": -10, "maxAngle": 90}}]}]},
    {"name": "Knee", "position": [0.2, 0, 0], "components": [
      {"type": "SphereCollider", "fields": {"radius": 0.25}}]}
  ]
})";

// One triangle, wound 0, 2, 1 so that its counter-clockwise normal points up: (0,0,1) x (1,0,0) =
// (0,1,0). At z = 5 it lies clear of the fighter, which stands at the origin.
constexpr const char* kRamp = R"({
  "name": "Ramp", "position": [0, 0, 5], "components": [
    {"type": "MeshCollider", "fields": {"vertices": [[0, 0, 0], [1, 0, 0], [0, 0, 1]], "indices": [0, 2, 1]}}]
})";

using PhysicsContent = PhysicsSceneTest;

// Goes from JSON to a template, from the template to a copy, and then steps the copy. The checks
// are made on the copy, so a field lost in loading and one lost in instantiating both fail here.
TEST_F(PhysicsContent, AFighterTemplateWrittenAsContentLoadsAndWorks) {
  engine::RegisterEngineTypes();
  engine::Resources resources(std::filesystem::temp_directory_path());
  engine::ObjectLoader loader(resources, "Characters/Fighter.json");
  const nlohmann::json json = nlohmann::json::parse(kFighter);  // read again by ResolveFields
  std::unique_ptr<GameObject> fighter = loader.BuildObject(json, "");
  // References are filled in by this second pass, once the whole tree exists. It has to come
  // before Instantiate, or the copy would be taken from joints that have no connected body yet.
  loader.ResolveFields();

  GameObject* copy = engine::Instantiate(*fighter, glm::vec3(0.0f, 0.1f, 0.0f), glm::quat(1, 0, 0, 0));
  auto* body = copy->GetComponent<Rigidbody>();
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->mass(), 70.0f);
  EXPECT_EQ(body->drag(), 0.5f);
  EXPECT_EQ(body->angularDrag(), 0.2f);
  // The six freeze booleans end up in one set of flags. Comparing the whole set also proves that
  // the four written as false stayed clear.
  EXPECT_EQ(body->constraints(),
            engine::RigidbodyConstraints::FreezeRotationX | engine::RigidbodyConstraints::FreezeRotationZ);
  auto* capsule = copy->GetComponent<engine::CapsuleCollider>();
  EXPECT_EQ(capsule->center(), glm::vec3(0.0f, 0.9f, 0.0f));
  EXPECT_EQ(capsule->attachedRigidbody(), body);
  auto* weapon = copy->FindDescendant("Weapon")->GetComponent<engine::BoxCollider>();
  EXPECT_TRUE(weapon->isTrigger());
  EXPECT_EQ(weapon->size(), glm::vec3(0.4f, 0.4f, 1.2f));
  // Weapon has no Rigidbody, so its collider belongs to the body on its parent, the fighter's
  // root.
  EXPECT_EQ(weapon->attachedRigidbody(), body);

  GameObject* bone = copy->FindDescendant("Bone");
  auto* boneCapsule = bone->GetComponent<engine::CapsuleCollider>();
  // "enabled" stands beside "fields" in the JSON, not inside it, so it is read separately from the
  // reflected fields.
  EXPECT_FALSE(boneCapsule->enabled());
  EXPECT_EQ(boneCapsule->direction(), engine::CapsuleDirection::X);
  auto* joint = bone->GetComponent<engine::CharacterJoint>();
  // The content names an object, but the field holds that object's Rigidbody. A pointer left on
  // the template's Hips would join the copy's bone to a body outside the copy.
  EXPECT_EQ(joint->connectedBody(), copy->FindDescendant("Hips")->GetComponent<Rigidbody>())
      << "the reference points at the copy";
  EXPECT_EQ(joint->swing2Limit(), 40.0f);
  EXPECT_EQ(joint->lowTwistLimit(), -10.0f);
  EXPECT_EQ(joint->highTwistLimit(), 25.0f);
  EXPECT_TRUE(joint->isConnected());
  auto* hinge = bone->GetComponent<engine::HingeJoint>();
  EXPECT_TRUE(hinge->useLimits());
  EXPECT_EQ(hinge->maxAngle(), 90.0f);
  // The limits above were read although the hinge is disabled; being disabled only keeps it from
  // being connected.
  EXPECT_FALSE(hinge->isConnected()) << "disabled";

  EXPECT_EQ(copy->FindDescendant("Knee")->GetComponent<engine::SphereCollider>()->radius(), 0.25f);

  const nlohmann::json rampJson = nlohmann::json::parse(kRamp);
  // The same loader builds a second template, which needs its own ResolveFields call before it is
  // instantiated.
  std::unique_ptr<GameObject> ramp = loader.BuildObject(rampJson, "");
  loader.ResolveFields();
  auto* mesh = engine::Instantiate(*ramp)->GetComponent<engine::MeshCollider>();
  ASSERT_NE(mesh->mesh(), nullptr);
  // The order matters as well as the values: swapping two indices would turn the triangle to face
  // down.
  EXPECT_EQ(mesh->mesh()->indices, (std::vector<std::uint32_t>{0, 2, 1}));
  EXPECT_TRUE(mesh->colliderId());

  // It stands on a floor (its knee ball is the lowest part), its kinematic bones carried along.
  MakeFloor();
  // 50 steps of 0.02 s make one second, enough for the body to settle on the floor.
  Steps(50);
  // The knee ball's centre is level with the root and its radius is 0.25, so the root rests at y =
  // 0.25; the capsule's lower end, at 0.9 - 1.8 / 2 = 0, stays above the floor. The copy starts at
  // y = 0.1, with the ball 0.15 m into the floor, and has to be pushed out.
  EXPECT_NEAR(copy->transform().position().y, 0.25f, 0.03f);
  // Compares the physics body with the transform: a kinematic bone that did not follow its moving
  // parent would leave the two apart.
  EXPECT_NEAR(glm::length(bone->GetComponent<Rigidbody>()->position() - bone->transform().position()), 0.0f, 1e-4f);
}

}  // namespace
}  // namespace physics_test
