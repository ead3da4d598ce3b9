// [Particles][Memory] A frame of running particle systems allocates nothing: births, deaths, ray
// casts that miss, and FillBatch into a batch that kept its storage. Its own executable, because it
// replaces the global operator new.

#include <cstdlib>
#include <new>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/ParticleSystemManager.h"
#include "engine/physics/BoxCollider.h"

namespace {
bool counting = false;
long allocations = 0;
}  // namespace

// Every unaligned form, so that each allocation and its release meet the same pair of functions.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  if (counting) ++allocations;
  return std::malloc(size ? size : 1);
}
void* operator new(std::size_t size) {
  if (void* p = operator new(size, std::nothrow)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return operator new(size, std::nothrow); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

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

  allocations = 0;
  counting = true;
  for (int i = 0; i < 120; ++i) {
    scene.Tick(kFrame);
    for (engine::ParticleSystem* fx : systems) fx->FillBatch(batch);
  }
  counting = false;
  EXPECT_EQ(allocations, 0);
  EXPECT_TRUE(systems[0]->isEmitting()) << "looping: births and deaths went on throughout";
}

}  // namespace
