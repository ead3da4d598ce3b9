#pragma once

// The scene fixture of the navigation component tests: the test arena (a radius-9 floor disc and
// the 4 x 2 x 4 m centre box, see NavTestArena.h) made of NavMeshGeometry objects under a
// NavMeshSurface, and agents standing on it.

#include <functional>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "engine/EngineTypes.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavCrowd.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshGeometry.h"
#include "engine/nav/NavMeshSurface.h"
#include "tests/engine/nav/NavTestArena.h"

namespace engine::navtest {

constexpr float kFrame = 1.0f / 60.0f;  // the headless frame length, seconds

/// A floor disc of radius kArenaRadius as a child of `parent`.
inline GameObject* AddFloor(Scene& scene, GameObject& parent, glm::vec3 position = glm::vec3(0.0f)) {
  GameObject* floor = scene.CreateGameObject("Floor");
  floor->transform().SetParent(&parent.transform());
  floor->transform().SetPosition(position);
  auto* disc = floor->AddComponent<NavMeshGeometry>();
  disc->shape = NavGeometryShape::Disc;
  disc->radius = kArenaRadius;
  return floor;
}

/// The centre box (CentreBox()) as a solid obstacle under `parent`.
inline GameObject* AddCentreBox(Scene& scene, GameObject& parent) {
  GameObject* object = scene.CreateGameObject("Box");
  object->transform().SetParent(&parent.transform());
  object->transform().SetPosition(CentreBox().center);
  auto* box = object->AddComponent<NavMeshGeometry>();
  box->shape = NavGeometryShape::Box;
  box->size = 2.0f * CentreBox().halfExtents;
  box->walkable = false;
  return object;
}

class NavSceneTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterEngineTypes(); }

  /// An "Arena" root with a surface over the floor disc and the centre box, built unless asked.
  NavMeshSurface* MakeArena(bool build = true) {
    GameObject* arena = scene.CreateGameObject("Arena");
    auto* surface = arena->AddComponent<NavMeshSurface>();
    AddFloor(scene, *arena);
    AddCentreBox(scene, *arena);
    if (build) {
      EXPECT_EQ(surface->BuildNavMesh(), NavBuildStatus::Ok);
    }
    return surface;
  }

  /// A root object at `position` with an agent of `speed` m/s.
  NavMeshAgent* MakeAgent(glm::vec3 position, float speed = 3.5f, const std::string& name = "Agent") {
    GameObject* object = scene.CreateGameObject(name);
    object->transform().SetPosition(position);
    auto* agent = object->AddComponent<NavMeshAgent>();
    agent->SetSpeed(speed);
    return agent;
  }

  /// Runs frames of kFrame until `done` holds or `seconds` of game clock pass; returns the time
  /// taken, or +infinity. `each` runs after every frame.
  float RunUntil(
      const std::function<bool()>& done, float seconds, const std::function<void()>& each = [] {}) {
    for (float t = 0.0f; t < seconds; t += kFrame) {
      scene.Tick(kFrame);
      each();
      if (done()) return t + kFrame;
    }
    return std::numeric_limits<float>::infinity();
  }

  void Run(float seconds) {
    RunUntil([] { return false; }, seconds);
  }

  static int AgentsIn(const NavMeshSurface& surface) { return surface.crowd() ? surface.crowd()->GetAgentCount() : -1; }

  Scene scene;
};

}  // namespace engine::navtest
