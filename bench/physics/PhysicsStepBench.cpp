// One physics step of a typical brawl: 10 capsule fighters steering around an arena of primitive
// colliders (box floor and walls), each carrying a weapon trigger, plus 10 static pick-up
// triggers: 20 triggers in all. Also the same arena on a triangle-mesh floor, and the two queries
// the game leans on most (raycast, sphere overlap).

#include <cmath>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/physics/PhysicsWorld.h"

namespace engine {
namespace {

constexpr float kStep = 0.02f;
constexpr int kFighters = 10;
constexpr int kPickups = 10;
constexpr float kArenaHalf = 9.0f;  // [metres]

enum Layer { kDefault = 0, kGround = 1, kPlayer = 2, kWeapon = 3, kCoin = 5 };

// Neighbouring cells share their corner vertices, so there are (cells + 1) squared of them. With
// 16 cells the 20 m side gives 1.25 m cells, 289 vertices and 512 triangles. The count must be
// positive, since the coordinates are divided by it.
std::shared_ptr<TriangleMesh> FloorMesh(int cells) {
  auto mesh = std::make_shared<TriangleMesh>();
  const float size = 2.0f * (kArenaHalf + 1.0f);
  for (int z = 0; z <= cells; ++z) {
    for (int x = 0; x <= cells; ++x) {
      mesh->vertices.emplace_back(-size / 2 + size * x / cells, 0.0f, -size / 2 + size * z / cells);
    }
  }
  for (int z = 0; z < cells; ++z) {
    for (int x = 0; x < cells; ++x) {
      const std::uint32_t i = static_cast<std::uint32_t>(z * (cells + 1) + x);
      const std::uint32_t row = static_cast<std::uint32_t>(cells + 1);
      // Both triangles are wound so that their counter-clockwise side faces up, towards the
      // fighters. The first cell of a 16-cell grid gives 0, 17, 1 and 1, 17, 18.
      mesh->indices.insert(mesh->indices.end(), {i, i + row, i + 1, i + 1, i + row, i + row + 1});
    }
  }
  return mesh;
}

struct Arena {
  PhysicsWorld world;
  std::vector<BodyId> fighters;
  int tick = 0;

  explicit Arena(bool meshFloor) {
    LayerCollisionMatrix matrix;
    // With these two pairs off, a weapon passing over the floor or through a pick-up adds nothing
    // to the event count.
    matrix.SetCollides(kWeapon, kGround, false);
    matrix.SetCollides(kCoin, kWeapon, false);
    world.SetLayerCollisionMatrix(matrix);

    auto addStatic = [&](ColliderShape shape, glm::vec3 position, int layer, bool trigger) {
      ColliderDesc desc;
      desc.shape = std::move(shape);
      desc.pose.position = position;
      desc.layer = layer;
      desc.isTrigger = trigger;
      world.CreateCollider(desc);
    };
    // The walls stand 9 m out and are 0.5 m thick, so their outer faces are at 9.25 m; a length of
    // 19 m reaches 9.5 m and closes the corners.
    const float wallLength = 2.0f * kArenaHalf + 1.0f;
    if (meshFloor) {
      addStatic(ColliderShape::Mesh(FloorMesh(16)), glm::vec3(0.0f), kGround, false);
    } else {
      addStatic(ColliderShape::Box({wallLength + 1.0f, 1.0f, wallLength + 1.0f}), {0, -0.5f, 0}, kGround, false);
    }
    addStatic(ColliderShape::Box({wallLength, 2.0f, 0.5f}), {0, 1, kArenaHalf}, kDefault, false);
    addStatic(ColliderShape::Box({wallLength, 2.0f, 0.5f}), {0, 1, -kArenaHalf}, kDefault, false);
    addStatic(ColliderShape::Box({0.5f, 2.0f, wallLength}), {kArenaHalf, 1, 0}, kDefault, false);
    addStatic(ColliderShape::Box({0.5f, 2.0f, wallLength}), {-kArenaHalf, 1, 0}, kDefault, false);
    addStatic(ColliderShape::Box({1.5f, 2.0f, 1.5f}), {3, 1, 3}, kDefault, false);
    addStatic(ColliderShape::Box({1.5f, 2.0f, 1.5f}), {-3, 1, -3}, kDefault, false);
    for (int i = 0; i < kPickups; ++i) {
      const float a = 6.2831853f * static_cast<float>(i) / kPickups;
      addStatic(ColliderShape::Sphere(0.5f), {5.0f * std::sin(a), 0.5f, 5.0f * std::cos(a)}, kCoin, true);
    }

    for (int i = 0; i < kFighters; ++i) {
      const float a = 6.2831853f * (static_cast<float>(i) + 0.5f) / kFighters;
      RigidbodyDesc body;
      body.pose.position = glm::vec3(7.0f * std::sin(a), 0.0f, 7.0f * std::cos(a));
      body.mass = 70.0f;
      // Only the turn about Y stays free, so contacts cannot tip a capsule over.
      body.constraints = RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationZ;
      const BodyId id = world.CreateBody(body);
      ColliderDesc capsule;
      // Raising the centre by half the height puts the capsule's lower end at the body's origin,
      // so a body's position is at the fighter's feet.
      capsule.shape = ColliderShape::Capsule(0.35f, 1.8f, glm::vec3(0.0f, 0.9f, 0.0f));
      capsule.body = id;
      capsule.layer = kPlayer;
      world.CreateCollider(capsule);
      ColliderDesc weapon;
      weapon.shape = ColliderShape::Box({0.4f, 0.4f, 1.2f});
      weapon.body = id;
      weapon.pose.position = glm::vec3(0.0f, 1.0f, 0.8f);
      weapon.layer = kWeapon;
      weapon.isTrigger = true;
      world.CreateCollider(weapon);
      fighters.push_back(id);
    }
    for (int i = 0; i < 100; ++i) Tick();  // settle onto the floor and get moving
  }

  // What the game does each fixed step: steer every fighter towards a wandering point, step,
  // then read the events.
  std::size_t Tick() {
    ++tick;
    for (std::size_t i = 0; i < fighters.size(); ++i) {
      // The goal depends only on the tick and the index, so each run repeats the same targets. The
      // 0.7 offset spreads the fighters along the path, and the 6 m reach keeps goals inside the
      // walls.
      const float t = 0.013f * static_cast<float>(tick) + 0.7f * static_cast<float>(i);
      const glm::vec3 goal(6.0f * std::sin(t), 0.0f, 6.0f * std::cos(1.3f * t));
      const glm::vec3 here = world.GetBodyPose(fighters[i]).position;
      glm::vec3 toward = goal - here;
      toward.y = 0.0f;
      const float distance = glm::length(toward);
      const glm::vec3 velocity = world.GetVelocity(fighters[i]);
      // An offset of (3, 0, 4) has length 5 and gives the velocity (2.4, 0, 3.2), a run at 4 m/s.
      // Within 0.1 m the fighter stops, which also avoids a division by zero.
      const glm::vec3 run = distance > 0.1f ? toward / distance * 4.0f : glm::vec3(0.0f);
      // The vertical speed is carried over so that steering does not cancel a fall.
      world.SetVelocity(fighters[i], glm::vec3(run.x, velocity.y, run.z));
    }
    world.Step(kStep);
    return world.TriggerEvents().size() + world.CollisionEvents().size();
  }
};

void BM_ArenaStep(benchmark::State& state) {
  // Built before the timed loop, so neither the setup nor the 100 settling ticks are measured.
  Arena arena(/*meshFloor=*/state.range(0) != 0);
  std::size_t events = 0;
  for (auto _ : state) {
    events += arena.Tick();
  }
  benchmark::DoNotOptimize(events);
  state.counters["events/step"] = benchmark::Counter(static_cast<double>(events), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ArenaStep)->ArgName("meshFloor")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_Raycast(benchmark::State& state) {
  Arena arena(false);
  int i = 0;
  for (auto _ : state) {
    // The 63 steps of 0.1 rad sweep almost a full turn, from 0 to 6.2. The world is not stepped in
    // between, so every round meets the same scene.
    const float a = 0.1f * static_cast<float>(i++ % 63);
    // The ray sinks 0.05 m for each metre travelled, so it is still about 0.55 m up at a wall 9 m
    // away and cannot pass over or under it. Leaving out coins and triggers lets only solid
    // colliders stop it.
    auto hit = arena.world.Raycast(glm::vec3(0.0f, 1.0f, 0.0f), glm::vec3(std::sin(a), -0.05f, std::cos(a)), 30.0f,
                                   {.layerMask = ~LayerBit(kCoin), .hitTriggers = false});
    benchmark::DoNotOptimize(hit);
  }
}
BENCHMARK(BM_Raycast)->Unit(benchmark::kMicrosecond);

void BM_OverlapSphere(benchmark::State& state) {
  Arena arena(false);
  int i = 0;
  for (auto _ : state) {
    // The fighters take turns as the centre. Lifted 1 m from the feet, the sphere surrounds the
    // fighter's own capsule, so a query has at least that one to find.
    const glm::vec3 centre = arena.world.GetBodyPose(arena.fighters[i++ % kFighters]).position;
    auto found = arena.world.OverlapSphere(centre + glm::vec3(0, 1, 0), 2.5f, {LayerBit(kPlayer)});
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_OverlapSphere)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace engine

BENCHMARK_MAIN();
