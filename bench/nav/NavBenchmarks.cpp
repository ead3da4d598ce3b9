// Navigation costs on an arena the size of the game's: a radius-9 disc with four obstacles.
//   bench_nav --benchmark_filter=BuildArena   mesh build, by cell size (argument in centimetres)
//   bench_nav --benchmark_filter=Crowd        one crowd step with 10 agents walking
//   bench_nav --benchmark_filter=Path         one path query across the arena

#include <cmath>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>
#include <glm/trigonometric.hpp>

#include "engine/nav/NavCrowd.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/NavMeshData.h"

namespace engine {
namespace {

NavMeshSource ArenaSource()
{
    NavMeshSource source;
    source.AddDisc(glm::vec3(0.0f), 9.0f, 48);
    source.AddObstacleBox({glm::vec3(4.0f, 0.5f, 4.0f), glm::vec3(1.0f, 0.5f, 1.0f), 0.0f});
    source.AddObstacleBox({glm::vec3(-4.0f, 1.0f, 4.0f), glm::vec3(1.5f, 1.0f, 0.75f), 30.0f});
    source.AddObstacleBox({glm::vec3(-4.0f, 0.75f, -4.0f), glm::vec3(0.75f, 0.75f, 0.75f), 45.0f});
    source.AddObstacleBox({glm::vec3(4.0f, 1.5f, -4.0f), glm::vec3(2.0f, 1.5f, 1.0f), 0.0f});
    return source;
}

std::shared_ptr<NavMeshData> BuildArena(float cellSize = 0.25f)
{
    NavMeshBuildSettings settings;
    settings.cellSize = cellSize;
    return NavMeshBuilder::Build(ArenaSource(), settings).mesh;
}

void BM_BuildArenaNavMesh(benchmark::State& state)
{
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

void BM_CalculatePath(benchmark::State& state)
{
    const auto mesh = BuildArena();
    for (auto _ : state) {
        NavPath path = mesh->CalculatePath({-7.0f, 0.0f, 0.5f}, {7.0f, 0.0f, -0.5f});
        benchmark::DoNotOptimize(path);
    }
}
BENCHMARK(BM_CalculatePath)->Unit(benchmark::kMicrosecond);

// Ten agents wander between points of a ring, each taking the next point as soon as it arrives,
// so that every step has agents walking, turning at obstacles, avoiding each other and planning.
void BM_CrowdUpdate10Agents(benchmark::State& state)
{
    const auto mesh = BuildArena();
    auto crowd = NavCrowd::Create(mesh);
    std::vector<glm::vec3> points;
    for (int i = 0; i < 12; ++i) {
        const float heading = glm::radians(30.0f * static_cast<float>(i));
        points.emplace_back(7.0f * std::sin(heading), 0.0f, 7.0f * std::cos(heading));
    }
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

} // namespace
} // namespace engine

BENCHMARK_MAIN();
