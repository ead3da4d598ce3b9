// [Particles][Memory] A frame of running particle systems allocates nothing: births, deaths, ray
// casts that miss, and FillBatch into a batch that kept its storage. Its own executable, because it
// replaces the global operator new.

#include <vector>

#include <gtest/gtest.h>

#include "tests/support/AllocationCounter.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/ParticleSystemManager.h"
#include "engine/physics/BoxCollider.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

TEST(ParticleAllocation, SteadyFramesAllocateNothing) {
  engine::Random::InitState(5);
  engine::Scene scene;
  // A wall beside the effects: every particle casts a ray each frame, none reaches it.
  engine::GameObject* wall = scene.CreateGameObject("Wall");
  wall->transform().SetPosition(glm::vec3(50.0f, 0.0f, 0.0f));
  wall->AddComponent<engine::BoxCollider>();

  std::vector<engine::ParticleSystem*> systems;
  for (int i = 0; i < 20; ++i) {
    engine::GameObject* object = scene.CreateGameObject("Fx");
    object->transform().SetPosition(glm::vec3(0.0f, 1.0f, static_cast<float>(i)));
    auto* fx = object->AddComponent<engine::ParticleSystem>();
    fx->startLifetime = engine::ParticleRange(0.3f, 0.6f);
    fx->startSpeed = engine::ParticleRange(0.5f, 1.0f);
    fx->emission.rateOverTime = 200.0f;
    fx->emission.bursts = {{0.0f, 10}};
    fx->duration = 0.25f;
    fx->gravityModifier = 0.1f;
    fx->simulationSpace = i % 2 == 0 ? engine::ParticleSimulationSpace::World : engine::ParticleSimulationSpace::Local;
    fx->collision.enabled = true;
    fx->collision.sendCollisionMessages = true;
    fx->colorOverLifetime.enabled = true;
    fx->sizeOverLifetime.enabled = true;
    systems.push_back(fx);
  }
  engine::ParticleBatch batch;
  batch.particles.reserve(1000);
  for (int i = 0; i < 60; ++i) scene.Tick(kFrame);  // reach a steady population
  ASSERT_GT(systems[0]->particleCount(), 50u);

  test_support::AllocationCounter::Start();
  for (int i = 0; i < 120; ++i) {
    scene.Tick(kFrame);
    for (engine::ParticleSystem* fx : systems) fx->FillBatch(batch);
  }
  const long allocations = test_support::AllocationCounter::Stop();
  EXPECT_EQ(allocations, 0);
  EXPECT_TRUE(systems[0]->isEmitting()) << "looping: births and deaths went on throughout";
}

}  // namespace
