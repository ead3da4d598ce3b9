#pragma once
// Shared by the particle tests: a seeded scene stepped with exact binary frame lengths, one-line
// builders for particle systems, and a component that journals every OnParticleCollision.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/ParticleSystemManager.h"

namespace particles_test {

/// Names the cases of a table "Case0", "Case1", ... (the table's `what` says what each is).
template <class T>
std::string CaseName(const ::testing::TestParamInfo<T>& param) {
  return "Case" + std::to_string(param.index);
}

/// A quarter of a second: exact in binary, so times and lifetimes add up without rounding.
inline constexpr float kQuarter = 0.25f;

/// Appends "<own object>.OnParticleCollision(<other>)" to the shared journal. `react` (when set)
/// runs after the entry is written, so a test can destroy things from inside a message.
class CollisionJournal : public engine::Component {
  ENGINE_COMPONENT(CollisionJournal, engine::Component)

 public:
  static std::vector<std::string>& Entries();
  /// The entries so far; clears the journal.
  static std::vector<std::string> Take();

  std::function<void(engine::GameObject& other)> react;

  void OnParticleCollision(engine::GameObject& other) override;
};

class ParticleSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Random::InitState(1234);
    CollisionJournal::Take();
  }

  /// A stopped system (playOnAwake off) with a long lifetime, no gravity, no stream, shooting
  /// along its +Z at 1 m/s from its origin: each test turns on what it looks at.
  engine::ParticleSystem* MakeSystem(const std::string& name = "Fx", glm::vec3 position = glm::vec3(0.0f)) {
    engine::GameObject* object = scene.CreateGameObject(name);
    object->transform().SetPosition(position);
    auto* system = object->AddComponent<engine::ParticleSystem>();
    system->Stop(false, engine::ParticleStopBehavior::StopEmittingAndClear);
    system->playOnAwake = false;
    system->startLifetime = 100.0f;
    system->startSpeed = 1.0f;
    system->startSize = 0.5f;
    system->emission.rateOverTime = 0.0f;
    system->shape.enabled = false;
    return system;
  }

  void Frames(int count, float length = kQuarter) {
    for (int i = 0; i < count; ++i) scene.Tick(length);
  }

  engine::Scene scene;
};

}  // namespace particles_test
