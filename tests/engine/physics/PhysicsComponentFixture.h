#pragma once
// Shared by the component-level physics tests: a scene stepped at the game's fixed step, one-line
// builders for objects with colliders and bodies, a component that journals every contact
// callback it receives, and one that runs a test's action in its next FixedUpdate.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace physics_test {

inline constexpr float kFixedStep = 0.02f;  // the game's physics step [Units: seconds]
inline constexpr float kGravity = 9.81f;    // [Units: m/s^2]

/// Appends "<own object>.<Callback>(<other collider's object>)" to the shared journal for every
/// contact callback. `react` (when set) runs after the entry is written, with the callback's
/// name and the other collider, so a test can destroy or disable things from inside a callback.
class ContactJournal : public engine::Component {
  ENGINE_COMPONENT(ContactJournal, engine::Component)

 public:
  static std::vector<std::string>& Entries();
  /// The entries so far; clears the journal.
  static std::vector<std::string> Take();

  std::function<void(const std::string& callback, engine::Collider& other)> react;
  std::vector<engine::Collision> collisions;  // every Collision received, in order

  void OnTriggerEnter(engine::Collider& other) override { Note("TriggerEnter", other); }
  void OnTriggerStay(engine::Collider& other) override { Note("TriggerStay", other); }
  void OnTriggerExit(engine::Collider& other) override { Note("TriggerExit", other); }
  void OnCollisionEnter(const engine::Collision& c) override { Note("CollisionEnter", c); }
  void OnCollisionStay(const engine::Collision& c) override { Note("CollisionStay", c); }
  void OnCollisionExit(const engine::Collision& c) override { Note("CollisionExit", c); }

 private:
  void Note(const std::string& callback, engine::Collider& other);
  void Note(const std::string& callback, const engine::Collision& collision);
};

/// Runs `action` once, in its next FixedUpdate (just before that step's physics).
class FixedAction : public engine::Component {
  ENGINE_COMPONENT(FixedAction, engine::Component)

 public:
  std::function<void()> action;

 protected:
  void FixedUpdate() override {
    if (!action) return;
    std::function<void()> run = std::move(action);
    action = nullptr;
    run();
  }
};

/// How many journal entries equal `entry`.
int Count(const std::vector<std::string>& journal, const std::string& entry);

class PhysicsSceneTest : public ::testing::Test {
 protected:
  void SetUp() override { ContactJournal::Take(); }

  engine::GameObject* Make(const std::string& name, glm::vec3 position, engine::GameObject* parent = nullptr) {
    engine::GameObject* object = scene.CreateGameObject(name);
    if (parent != nullptr) object->transform().SetParent(&parent->transform(), false);
    object->transform().SetLocalPosition(position);
    return object;
  }

  /// An object with a box collider (static unless a Rigidbody is added).
  engine::GameObject* MakeBox(const std::string& name, glm::vec3 position, glm::vec3 size, bool trigger = false,
                              engine::GameObject* parent = nullptr) {
    engine::GameObject* object = Make(name, position, parent);
    auto* box = object->AddComponent<engine::BoxCollider>();
    box->SetSize(size);
    box->SetIsTrigger(trigger);
    return object;
  }

  /// A static 20 x 1 x 20 m floor whose top is at y = 0.
  engine::GameObject* MakeFloor() {
    return MakeBox("Floor", glm::vec3(0.0f, -0.5f, 0.0f), glm::vec3(20.0f, 1.0f, 20.0f));
  }

  /// A body with a sphere collider.
  engine::Rigidbody* MakeBall(const std::string& name, glm::vec3 position, float radius = 0.5f,
                              bool kinematic = false) {
    engine::GameObject* object = Make(name, position);
    object->AddComponent<engine::SphereCollider>()->SetRadius(radius);
    auto* body = object->AddComponent<engine::Rigidbody>();
    body->SetIsKinematic(kinematic);
    return body;
  }

  void Steps(int count) {
    for (int i = 0; i < count; ++i) scene.Tick(kFixedStep);
  }

  engine::PhysicsSystem& physics() { return engine::PhysicsSystem::Of(scene); }

  engine::Scene scene;
};

inline glm::quat AboutY(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 1.0f, 0.0f)); }

}  // namespace physics_test
