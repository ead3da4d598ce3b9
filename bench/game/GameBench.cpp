// The headless game's speed: game seconds simulated per wall second, beside the raw cost of the
// same scene's Bullet world and DetourCrowd stepped alone, in the same run.
//
//   bench_game [--seconds S] [--seed N] [--content DIR] [--fighters 6|10]
//
// For an arena with 6 fighters (the shipped MapsLite/Map0) and the same arena with 4 more start
// points (10 fighters), it loads the game scene as the executable does (headless: no window, no
// audio), lets the autoplay driver press Play and steer the player's fighter, and after one second
// of play measures S seconds of game clock (default 60) in frames of 1/60 s. Then it steps the
// scene's physics world (PhysicsWorld::Step) and the arena's crowd (NavCrowd::Update) alone, as
// many 0.02 s steps as the game ran, from the state the game left. The ratio is the game's wall
// time over the two raw steppings' wall time added up. `--fighters` measures one of the two
// arenas only (for profiling one case under callgrind).
//
// Pin it to one core for figures: `taskset -c 3 build/release/bench/game/bench_game`.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <spdlog/spdlog.h>
#include <glm/trigonometric.hpp>

#include "engine/EngineTypes.h"
#include "engine/audio/AudioSystem.h"
#include "engine/content/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavCrowd.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/storage/Preferences.h"
#include "game/ai/AutoPilot.h"
#include "game/ai/AutoPlay.h"
#include "game/characters/Character.h"
#include "game/core/Game.h"
#include "game/core/GameTypes.h"
#include "game/core/Map.h"
#include "game/core/ResourcesManager.h"
#include "game/core/VDBehaviour.h"
#include "game/core/VdGameObjectExtensions.h"

namespace fs = std::filesystem;
using WallClock = std::chrono::steady_clock;

namespace {

double Seconds(WallClock::duration d) { return std::chrono::duration<double>(d).count(); }

struct Figures {
  int fighters = 0;
  double gameSeconds = 0;
  double gameWall = 0;
  double physicsWall = 0;
  double crowdWall = 0;
  int steps = 0;
};

/// Adds start points on a ring of radius 3 to the arena template the current level selects, so
/// that it spawns `fighters` fighters.
void AddStartPoints(int fighters) {
  ResourcesManager* catalogue = VDBehaviour::RESOURCESMANAGER.Get();
  engine::GameObject* arena = catalogue ? catalogue->GetMap() : nullptr;
  engine::GameObject* starts =
      arena ? VdGameObjectExtensions::GetChildGameObjectByNameRec(*arena, "StartPoints") : nullptr;
  if (!starts) return;
  int existing = starts->transform().childCount();
  for (int i = existing; i < fighters; ++i) {
    float heading = glm::radians(45.0f + 90.0f * static_cast<float>(i - existing));
    engine::GameObject* point = VdGameObjectExtensions::AddGameObject(*starts, "Start" + std::to_string(i));
    point->transform().SetPosition({3 * std::sin(heading), 0, 3 * std::cos(heading)});
  }
}

Figures Measure(const fs::path& content, int fighters, double seconds, uint64_t seed) {
  Figures f;
  f.fighters = fighters;
  engine::Random::InitState(seed);
  engine::Preferences::Use(engine::KeyValueStore::OpenInMemory());
  VDBehaviour::ClearServices();
  engine::Resources resources(content);
  resources.MakeCurrent();
  auto scene = std::make_unique<engine::Scene>();
  engine::AudioSystem::Open(*scene, engine::AudioMode::None);
  if (!resources.LoadScene("Scenes/Game", *scene)) {
    std::fprintf(stderr, "bench_game: cannot load the game scene: %s\n", resources.lastError().c_str());
    std::exit(1);
  }
  AddStartPoints(fighters);
  engine::GameObject* driverObject = scene->CreateGameObject("AutoPlay");
  driverObject->AddComponent<AutoPlay>()->gameTimeLimit = static_cast<float>(seconds + 60);
  driverObject->AddComponent<AutoPilot>();

  constexpr float kFrame = 1.0f / 60.0f;
  Game* game = VDBehaviour::GAME.Get();
  while (game->state() != Game::States::Playing) scene->Tick(kFrame);
  for (int i = 0; i < 60; ++i) scene->Tick(kFrame);
  int spawned = static_cast<int>(game->map()->GetCharacters().size());
  if (spawned != fighters) std::fprintf(stderr, "bench_game: %d fighters asked, %d spawned\n", fighters, spawned);
  f.fighters = spawned;

  double start = scene->clock().timeAsDouble();
  int frames = static_cast<int>(seconds * 60 + 0.5);
  auto t0 = WallClock::now();
  for (int i = 0; i < frames; ++i) scene->Tick(kFrame);
  f.gameWall = Seconds(WallClock::now() - t0);
  f.gameSeconds = scene->clock().timeAsDouble() - start;
  f.steps = static_cast<int>(f.gameSeconds / 0.02 + 0.5);

  // The same scene's libraries alone, from where the game left them.
  engine::PhysicsWorld& world = scene->GetSystem<engine::PhysicsSystem>()->world();
  t0 = WallClock::now();
  for (int i = 0; i < f.steps; ++i) world.Step(0.02f);
  f.physicsWall = Seconds(WallClock::now() - t0);
  engine::NavCrowd* crowd = game->map()->GetComponent<engine::NavMeshSurface>()->crowd();
  t0 = WallClock::now();
  for (int i = 0; i < f.steps; ++i) crowd->Update(0.02f);
  f.crowdWall = Seconds(WallClock::now() - t0);

  scene->Quit();
  scene.reset();
  VDBehaviour::ClearServices();
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  double seconds = 60;
  uint64_t seed = 1;
  int onlyFighters = 0;
  fs::path content = fs::path(argv[0]).parent_path() / ".." / ".." / "content";
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string option = argv[i];
    if (option == "--seconds") seconds = std::atof(argv[i + 1]);
    if (option == "--seed") seed = std::strtoull(argv[i + 1], nullptr, 10);
    if (option == "--content") content = argv[i + 1];
    if (option == "--fighters") onlyFighters = std::atoi(argv[i + 1]);
  }
  spdlog::set_level(spdlog::level::warn);
  engine::RegisterEngineTypes();
  RegisterGameTypes();

  std::printf("%-9s %12s %14s %16s %14s %14s %7s\n", "fighters", "game s", "game / wall", "physics us/step",
              "crowd us/step", "game us/step", "ratio");
  for (int fighters : {6, 10}) {
    if (onlyFighters != 0 && fighters != onlyFighters) continue;
    Figures f = Measure(content, fighters, seconds, seed);
    double perStep = 1e6 / f.steps;
    std::printf("%-9d %12.1f %13.0fx %16.1f %14.1f %14.1f %6.2fx\n", f.fighters, f.gameSeconds,
                f.gameSeconds / f.gameWall, f.physicsWall * perStep, f.crowdWall * perStep, f.gameWall * perStep,
                f.gameWall / (f.physicsWall + f.crowdWall));
  }
  return 0;
}
