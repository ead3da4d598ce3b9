// One physics step through the component layer (PhysicsSystem, Rigidbody, colliders): the same
// brawl as PhysicsStepBench's BM_ArenaStep, built from components in a scene. 10 capsule fighters
// (Rigidbody + CapsuleCollider, a trigger weapon on a child object, steered by a component's
// FixedUpdate), 10 pick-up triggers (20 triggers in all), a box floor, four walls and two
// pillars; every fighter also listens to its contacts. Optionally each fighter carries a ragdoll
// of kinematic bones (Rigidbody + disabled CapsuleCollider each, as while it is alive), which the
// step must carry along. Each iteration is one scene frame with exactly one fixed step.

#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace bench {
namespace {

using namespace engine;

// Passed to `Scene::Tick` as the length of each frame. The "one fixed step per iteration" figure
// depends on it matching the scene's fixed step, which nothing here sets.
constexpr float kStep = 0.02f;
constexpr int kFighters = 10;
constexpr int kPickups = 10;
constexpr float kArenaHalf = 9.0f;  // [metres]
// Values are layer numbers, not masks; queries turn them into bits with `LayerBit`.
enum Layer { kDefault = 0, kGround = 1, kPlayer = 2, kWeapon = 3, kCoin = 5 };

// Shared by the listeners of all fighters, and it outlives each benchmark call, so a run must zero
// it before counting.
std::size_t contactCallbacks = 0;

// Steers its fighter towards a wandering point, like the world benchmark's loop.
class Steering : public Component {
  ENGINE_COMPONENT(Steering, Component)

 public:
  // Not owned. `FixedUpdate` uses it unchecked, so it must be set before the scene's first tick.
  Rigidbody* body = nullptr;
  int index = 0;
  int tick = 0;

 protected:
  void FixedUpdate() override {
    ++tick;
    // The phase grows by 0.013 rad a step, and neighbouring indices are 0.7 rad apart: fighter 1
    // chases the same curve about 54 steps ahead of fighter 0 (0.7 / 0.013).
    const float t = 0.013f * static_cast<float>(tick) + 0.7f * static_cast<float>(index);
    // The different rates for x and z make the goal weave across the arena instead of circling. It
    // stays within 6 m on each axis, inside the walls at 9.
    const glm::vec3 goal(6.0f * std::sin(t), 0.0f, 6.0f * std::cos(1.3f * t));
    glm::vec3 toward = goal - body->position();
    toward.y = 0.0f;
    const float distance = glm::length(toward);
    const glm::vec3 velocity = body->velocity();
    // The threshold prevents a division by zero at the goal and stops jitter around it: at 4 m/s a
    // step covers 0.08 m, less than the 0.1 m limit.
    const glm::vec3 run = distance > 0.1f ? toward / distance * 4.0f : glm::vec3(0.0f);
    // The vertical velocity is kept, so steering does not cancel falling or settling.
    body->SetVelocity(glm::vec3(run.x, velocity.y, run.z));
  }
};
ENGINE_REFLECT(Steering) {}

// Counts every contact callback it gets.
class Listener : public Component {
  ENGINE_COMPONENT(Listener, Component)

 public:
  void OnTriggerEnter(Collider&) override { ++contactCallbacks; }
  void OnTriggerStay(Collider&) override { ++contactCallbacks; }
  void OnTriggerExit(Collider&) override { ++contactCallbacks; }
  void OnCollisionEnter(const Collision&) override { ++contactCallbacks; }
  void OnCollisionStay(const Collision&) override { ++contactCallbacks; }
  void OnCollisionExit(const Collision&) override { ++contactCallbacks; }
};
ENGINE_REFLECT(Listener) {}

struct ComponentArena {
  Scene scene;

  explicit ComponentArena(int bonesPerFighter) {
    Physics::IgnoreLayerCollision(kWeapon, kGround);
    Physics::IgnoreLayerCollision(kCoin, kWeapon);
    GameObject* arena = scene.CreateGameObject("Arena");
    auto addBox = [&](const char* name, glm::vec3 position, glm::vec3 size, int layer) {
      GameObject* o = scene.CreateGameObject(name);
      o->transform().SetParent(&arena->transform(), false);
      o->transform().SetLocalPosition(position);
      o->SetLayer(layer);
      o->AddComponent<BoxCollider>()->SetSize(size);
    };
    // 19 m for walls centred 9 m out: each reaches 9.5 m to either side, past the neighbouring
    // wall's outer face at 9.25, so the corners are closed.
    const float wallLength = 2.0f * kArenaHalf + 1.0f;
    // Half the thickness below zero puts the floor's top at y = 0, where the fighters stand.
    addBox("Floor", {0, -0.5f, 0}, {wallLength + 1.0f, 1.0f, wallLength + 1.0f}, kGround);
    addBox("WallN", {0, 1, kArenaHalf}, {wallLength, 2.0f, 0.5f}, kDefault);
    addBox("WallS", {0, 1, -kArenaHalf}, {wallLength, 2.0f, 0.5f}, kDefault);
    addBox("WallE", {kArenaHalf, 1, 0}, {0.5f, 2.0f, wallLength}, kDefault);
    addBox("WallW", {-kArenaHalf, 1, 0}, {0.5f, 2.0f, wallLength}, kDefault);
    addBox("PillarA", {3, 1, 3}, {1.5f, 2.0f, 1.5f}, kDefault);
    addBox("PillarB", {-3, 1, -3}, {1.5f, 2.0f, 1.5f}, kDefault);
    for (int i = 0; i < kPickups; ++i) {
      const float a = 6.2831853f * static_cast<float>(i) / kPickups;
      GameObject* coin = scene.CreateGameObject("Coin");
      coin->transform().SetPosition({5.0f * std::sin(a), 0.5f, 5.0f * std::cos(a)});
      coin->SetLayer(kCoin);
      auto* sphere = coin->AddComponent<SphereCollider>();
      sphere->SetRadius(0.5f);
      sphere->SetIsTrigger(true);
    }

    GameObject* roster = scene.CreateGameObject("Roster");
    for (int i = 0; i < kFighters; ++i) {
      // The half step places fighters at 18, 54, 90... degrees, between the directions of the
      // coins at 0, 36, 72...
      const float a = 6.2831853f * (static_cast<float>(i) + 0.5f) / kFighters;
      GameObject* fighter = scene.CreateGameObject("Fighter");
      fighter->transform().SetParent(&roster->transform(), false);
      fighter->transform().SetPosition({7.0f * std::sin(a), 0.0f, 7.0f * std::cos(a)});
      fighter->SetLayer(kPlayer);
      auto* capsule = fighter->AddComponent<CapsuleCollider>();
      capsule->SetRadius(0.35f);
      capsule->SetHeight(1.8f);
      // Half the height, which puts the object's origin at the fighter's feet.
      capsule->SetCenter({0.0f, 0.9f, 0.0f});
      auto* body = fighter->AddComponent<Rigidbody>();
      body->SetMass(70.0f);
      // Keeps the capsule upright when it is pushed; turning about y stays free.
      body->SetConstraints(RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationZ);
      auto* steering = fighter->AddComponent<Steering>();
      steering->body = body;
      steering->index = i;
      fighter->AddComponent<Listener>();

      GameObject* weapon = scene.CreateGameObject("Weapon");
      weapon->transform().SetParent(&fighter->transform(), false);
      weapon->transform().SetLocalPosition({0.0f, 1.0f, 0.8f});
      weapon->SetLayer(kWeapon);
      auto* blade = weapon->AddComponent<BoxCollider>();
      blade->SetSize({0.4f, 0.4f, 1.2f});
      blade->SetIsTrigger(true);

      GameObject* parent = fighter;
      // Bones form one chain, each the child of the last, so moving the fighter moves them all.
      // Local heights add up: with 11 bones the last sits at 0.9 + 10 * 0.1 = 1.9 m. Zero bones
      // skips the loop.
      for (int b = 0; b < bonesPerFighter; ++b) {
        GameObject* bone = scene.CreateGameObject("Bone");
        bone->transform().SetParent(&parent->transform(), false);
        bone->transform().SetLocalPosition({0.0f, b == 0 ? 0.9f : 0.1f, 0.0f});
        auto* limb = bone->AddComponent<CapsuleCollider>();
        limb->SetRadius(0.08f);
        limb->SetHeight(0.3f);
        limb->SetEnabled(false);
        bone->AddComponent<Rigidbody>()->SetIsKinematic(true);
        parent = bone;
      }
    }
    // Two simulated seconds, run in the constructor so that they fall outside the timed loops. All
    // components are wired by now, as `Steering` requires.
    for (int i = 0; i < 100; ++i) scene.Tick(kStep);  // settle onto the floor and get moving
  }
};

// The argument is the number of bones per fighter. The 11-bone case adds 110 kinematic bodies to
// the same brawl, so its difference from the 0 case is the cost of carrying them.
void BM_ComponentArenaStep(benchmark::State& state) {
  ComponentArena arena(static_cast<int>(state.range(0)));
  // Drops the callbacks counted during the 100 settling ticks, which would otherwise inflate the
  // average per iteration.
  contactCallbacks = 0;
  for (auto _ : state) {
    arena.scene.Tick(kStep);
  }
  state.counters["callbacks/step"] =
      benchmark::Counter(static_cast<double>(contactCallbacks), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ComponentArenaStep)->ArgName("bones")->Arg(0)->Arg(11)->Unit(benchmark::kMicrosecond);

// The same rays as BM_Raycast (solid colliders only, every layer but the coins').
void BM_ComponentRaycast(benchmark::State& state) {
  ComponentArena arena(0);
  // The mask alone would still let rays hit the weapons; `hitTriggers = false` leaves those out.
  const engine::QueryFilter solidNoCoins{.layerMask = ~LayerBit(kCoin), .hitTriggers = false};
  int i = 0;
  for (auto _ : state) {
    // 63 directions from 0 to 6.2 rad, just under a full turn, then over again. The slope drops a
    // ray only about 0.4 m by the inner wall face at 8.75 m, so it meets a wall, pillar or fighter
    // before the floor. No tick runs in the loop, so the targets stand still.
    const float a = 0.1f * static_cast<float>(i++ % 63);
    auto hit =
        Physics::Raycast(glm::vec3(0.0f, 1.0f, 0.0f), glm::vec3(std::sin(a), -0.05f, std::cos(a)), 30.0f, solidNoCoins);
    benchmark::DoNotOptimize(hit);
  }
}
BENCHMARK(BM_ComponentRaycast)->Unit(benchmark::kMicrosecond);

void BM_ComponentOverlapSphere(benchmark::State& state) {
  ComponentArena arena(0);
  int i = 0;
  for (auto _ : state) {
    // Ten centres on the 7 m ring, from 0 to 5.4 rad, so successive queries search different
    // neighbourhoods of the settled scene.
    const float a = 0.6f * static_cast<float>(i++ % 10);
    auto found =
        Physics::OverlapSphere(glm::vec3(7.0f * std::sin(a), 1.0f, 7.0f * std::cos(a)), 2.5f, {LayerBit(kPlayer)});
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_ComponentOverlapSphere)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace bench
