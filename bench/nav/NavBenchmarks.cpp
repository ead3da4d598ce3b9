// Navigation costs on an arena the size of the game's: a radius-9 disc with four obstacles.
//   bench_nav --benchmark_filter=BuildArena   mesh build, by cell size (argument in centimetres)
//   bench_nav --benchmark_filter=Crowd        one crowd step with 10 agents walking
//   bench_nav --benchmark_filter=Path         one path query across the arena
//   bench_nav --benchmark_filter=Scene        one scene frame with one fixed step: the same 10
//                                             agents as NavMeshAgent components moving objects

#include <cmath>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>
#include <glm/trigonometric.hpp>

#include "engine/EngineTypes.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavCrowd.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/NavMeshData.h"
#include "engine/nav/NavMeshGeometry.h"
#include "engine/nav/NavMeshSurface.h"

namespace engine {
namespace {

NavMeshSource ArenaSource() {
  NavMeshSource source;
  source.AddDisc(glm::vec3(0.0f), 9.0f, 48);
  source.AddObstacleBox({glm::vec3(4.0f, 0.5f, 4.0f), glm::vec3(1.0f, 0.5f, 1.0f), 0.0f});
  source.AddObstacleBox({glm::vec3(-4.0f, 1.0f, 4.0f), glm::vec3(1.5f, 1.0f, 0.75f), 30.0f});
  source.AddObstacleBox({glm::vec3(-4.0f, 0.75f, -4.0f), glm::vec3(0.75f, 0.75f, 0.75f), 45.0f});
  source.AddObstacleBox({glm::vec3(4.0f, 1.5f, -4.0f), glm::vec3(2.0f, 1.5f, 1.0f), 0.0f});
  return source;
}

std::vector<glm::vec3> RingPoints() {
  std::vector<glm::vec3> points;
  for (int i = 0; i < 12; ++i) {
    const float heading = glm::radians(30.0f * static_cast<float>(i));
    points.emplace_back(7.0f * std::sin(heading), 0.0f, 7.0f * std::cos(heading));
  }
  return points;
}

std::shared_ptr<NavMeshData> BuildArena(float cellSize = 0.25f) {
  NavMeshBuildSettings settings;
  settings.cellSize = cellSize;
  return NavMeshBuilder::Build(ArenaSource(), settings).mesh;
}

void BM_BuildArenaNavMesh(benchmark::State& state) {
  const NavMeshSource source = ArenaSource();
  NavMeshBuildSettings settings;
  settings.cellSize = static_cast<float>(state.range(0)) / 100.0f;
  int polygons = 0;
  for (auto _ : state) {
    NavMeshBuildResult result = NavMeshBuilder::Build(source, settings);
    if (result.status != NavBuildStatus::Ok) {
      state.SkipWithError("build failed");
      break;
    }
    polygons = result.mesh->GetPolygonCount();
    benchmark::DoNotOptimize(result.mesh);
  }
  state.counters["polygons"] = polygons;
}
BENCHMARK(BM_BuildArenaNavMesh)->Arg(25)->Arg(15)->Arg(10)->Unit(benchmark::kMillisecond);

void BM_CalculatePath(benchmark::State& state) {
  const auto mesh = BuildArena();
  for (auto _ : state) {
    NavPath path = mesh->CalculatePath({-7.0f, 0.0f, 0.5f}, {7.0f, 0.0f, -0.5f});
    benchmark::DoNotOptimize(path);
  }
}
BENCHMARK(BM_CalculatePath)->Unit(benchmark::kMicrosecond);

// Ten agents wander between points of a ring, each taking the next point as soon as it arrives,
// so that every step has agents walking, turning at obstacles, avoiding each other and planning.
void BM_CrowdUpdate10Agents(benchmark::State& state) {
  const auto mesh = BuildArena();
  auto crowd = NavCrowd::Create(mesh);
  const std::vector<glm::vec3> points = RingPoints();
  NavAgentParams params;
  params.speed = 0.9f * 1.75f;
  std::vector<NavAgentId> agents;
  std::vector<std::size_t> next;
  for (std::size_t i = 0; i < 10; ++i) {
    agents.push_back(crowd->AddAgent(points[i], params));
    next.push_back((i + 6) % points.size());
    crowd->SetDestination(agents.back(), points[next.back()]);
  }
  long long requests = 0;
  for (auto _ : state) {
    crowd->Update(0.02f);
    for (std::size_t i = 0; i < agents.size(); ++i) {
      if (!crowd->HasPath(agents[i]) && !crowd->IsPathPending(agents[i])) {
        next[i] = (next[i] + 5) % points.size();
        crowd->SetDestination(agents[i], points[next[i]]);
        ++requests;
      }
    }
  }
  state.counters["agent_steps"] = benchmark::Counter(static_cast<double>(state.iterations()) * 10.0,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["new_paths"] = static_cast<double>(requests);
}
BENCHMARK(BM_CrowdUpdate10Agents)->Unit(benchmark::kMicrosecond);

// The crowd case above in a scene: the arena's geometry under a NavMeshSurface, the agents as
// NavMeshAgent components on their own objects. One iteration is one frame of 0.02 s, which runs
// one fixed step: the crowd update plus writing every agent's object position.
void BM_SceneStep10Agents(benchmark::State& state) {
  RegisterEngineTypes();
  Scene scene;
  GameObject* arena = scene.CreateGameObject("Arena");
  auto* surface = arena->AddComponent<NavMeshSurface>();
  const NavMeshSource source = ArenaSource();
  GameObject* floor = scene.CreateGameObject("Floor");
  floor->transform().SetParent(&arena->transform());
  floor->AddComponent<NavMeshGeometry>()->radius = 9.0f;
  for (const NavObstacleBox& box : source.obstacleBoxes) {
    GameObject* object = scene.CreateGameObject("Box");
    object->transform().SetParent(&arena->transform());
    object->transform().SetPosition(box.center);
    object->transform().SetLocalEulerAngles(glm::vec3(0.0f, box.yawDegrees, 0.0f));
    auto* shape = object->AddComponent<NavMeshGeometry>();
    shape->shape = NavGeometryShape::Box;
    shape->size = 2.0f * box.halfExtents;
    shape->walkable = false;
  }
  if (surface->BuildNavMesh() != NavBuildStatus::Ok) {
    state.SkipWithError("build failed");
    return;
  }
  const std::vector<glm::vec3> points = RingPoints();
  std::vector<NavMeshAgent*> agents;
  std::vector<std::size_t> next;
  for (std::size_t i = 0; i < 10; ++i) {
    GameObject* object = scene.CreateGameObject("Bot");
    object->transform().SetPosition(points[i]);
    auto* agent = object->AddComponent<NavMeshAgent>();
    agent->SetSpeed(0.9f * 1.75f);
    agents.push_back(agent);
    next.push_back((i + 6) % points.size());
    agent->SetDestination(points[next.back()]);
  }
  long long requests = 0;
  for (auto _ : state) {
    scene.Tick(0.02f);
    for (std::size_t i = 0; i < agents.size(); ++i) {
      if (!agents[i]->hasPath() && !agents[i]->pathPending()) {
        next[i] = (next[i] + 5) % points.size();
        agents[i]->SetDestination(points[next[i]]);
        ++requests;
      }
    }
  }
  state.counters["new_paths"] = static_cast<double>(requests);
}
BENCHMARK(BM_SceneStep10Agents)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace engine

BENCHMARK_MAIN();
