// The headless game's speed in a fight: game seconds simulated per wall second, beside the share
// of it the scene's Bullet world and DetourCrowd take, measured in the same frames.
//
//   bench_game [--seconds S] [--seed N] [--content DIR] [--fighters 6|10]
//
// For an arena with 6 fighters (the shipped MapsLite/Map0) and the same arena with 4 more start
// points (10 fighters), it loads the game scene as the executable does (headless: no window, no
// audio) and lets the autoplay driver play game after game (pressing Play, steering the player's
// fighter, pressing the end screen's button), always on the same arena: the level is put back
// before each new game. It measures the frames of 1/60 s that are played (the game in Playing)
// until S seconds of game clock (default 60) have been played, leaving out the menus between games.
// In the same frames it adds up the wall time the game spends inside PhysicsWorld::Step (Bullet's
// step with its contact read-out) and NavCrowd::Update (DetourCrowd's update with its read-back):
// the libraries' cost of exactly the states the game went through. The ratio is the played frames'
// wall time over those two. `--fighters` measures one of the two arenas only (for profiling one
// case: under callgrind, `--toggle-collect='*PlayOneFrame*'` counts the played frames alone).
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
#include "engine/render/Font.h"
#include "engine/storage/Preferences.h"
#include "game/ai/AutoPilot.h"
#include "game/ai/AutoPlay.h"
#include "game/characters/Character.h"
#include "game/core/DataManager.h"
#include "game/core/Game.h"
#include "game/core/GameTypes.h"
#include "game/core/Map.h"
#include "game/core/ResourcesManager.h"
#include "game/core/VDBehaviour.h"
#include "game/core/VdGameObjectExtensions.h"
#include "game/services/AdsManager.h"

namespace fs = std::filesystem;
using WallClock = std::chrono::steady_clock;

namespace {

double Seconds(WallClock::duration d) { return std::chrono::duration<double>(d).count(); }

struct Figures {
  int fighters = 0;
  int gamesEnded = 0;  // games that ended within the measured frames
  double gameSeconds = 0;
  double gameWall = 0;
  double physicsWall = 0;
  double crowdWall = 0;
  int steps = 0;
};

engine::NavCrowd* CrowdOf(Game& game) {
  Map* arena = game.map();
  engine::NavMeshSurface* surface = arena ? arena->GetComponent<engine::NavMeshSurface>() : nullptr;
  return surface ? surface->crowd() : nullptr;
}

// One played frame, apart so that callgrind can count these frames alone.
[[gnu::noinline]] void PlayOneFrame(engine::Scene& scene, float dt) { scene.Tick(dt); }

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
  // The font baked at build time, as the executable uses it: otherwise the first ranking row that
  // measures a name would bake it inside the measured frames.
  engine::Font::UsePrebuiltDefault((content / "Fonts" / "Default.font").string());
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

  // Every game on the same arena: a won game moves the level on, so it is put back before the
  // next arena is made (Home makes it).
  const int level = VDBehaviour::DATAMANAGER ? VDBehaviour::DATAMANAGER->GetLevel() : DataManager::DEFAULT_LEVEL;
  Game* game = VDBehaviour::GAME.Get();
  game->onStateChanged.Subscribe([level](Game::States state) {
    if (state == Game::States::Home && VDBehaviour::DATAMANAGER) VDBehaviour::DATAMANAGER->SetLevel(level);
  });

  constexpr float kFrame = 1.0f / 60.0f;
  while (game->state() != Game::States::Playing) scene->Tick(kFrame);
  int spawned = static_cast<int>(game->map()->GetCharacters().size());
  if (spawned != fighters) std::fprintf(stderr, "bench_game: %d fighters asked, %d spawned\n", fighters, spawned);
  f.fighters = spawned;

  engine::PhysicsWorld& world = scene->GetSystem<engine::PhysicsSystem>()->world();
  while (f.gameSeconds < seconds) {
    if (game->state() != Game::States::Playing) {
      scene->Tick(kFrame);  // the menus between games: not measured
      continue;
    }
    engine::NavCrowd* crowd = CrowdOf(*game);
    const double crowdBefore = crowd ? crowd->updateWallSeconds() : 0;
    const double physicsBefore = world.stepWallSeconds();
    const double clockBefore = scene->clock().timeAsDouble();
    auto t0 = WallClock::now();
    PlayOneFrame(*scene, kFrame);
    f.gameWall += Seconds(WallClock::now() - t0);
    f.gameSeconds += scene->clock().timeAsDouble() - clockBefore;
    f.physicsWall += world.stepWallSeconds() - physicsBefore;
    if (crowd && crowd == CrowdOf(*game)) f.crowdWall += crowd->updateWallSeconds() - crowdBefore;
    if (game->state() != Game::States::Playing) ++f.gamesEnded;
  }
  f.steps = static_cast<int>(f.gameSeconds / 0.02 + 0.5);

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
  // Nobody watches: the ads between games close by themselves, as in a headless run of the game.
  Vandrel::GameUtils::AdsManager::AUTO_CLOSE_ADS = true;
  engine::RegisterEngineTypes();
  RegisterGameTypes();

  std::printf("%-9s %6s %8s %12s %14s %16s %14s %7s\n", "fighters", "games", "game s", "game / wall", "game us/step",
              "physics us/step", "crowd us/step", "ratio");
  for (int fighters : {6, 10}) {
    if (onlyFighters != 0 && fighters != onlyFighters) continue;
    Figures f = Measure(content, fighters, seconds, seed);
    double perStep = 1e6 / f.steps;
    std::printf("%-9d %6d %8.1f %11.0fx %14.1f %16.1f %14.1f %6.2fx\n", f.fighters, f.gamesEnded, f.gameSeconds,
                f.gameSeconds / f.gameWall, f.gameWall * perStep, f.physicsWall * perStep, f.crowdWall * perStep,
                f.gameWall / (f.physicsWall + f.crowdWall));
  }
  return 0;
}
