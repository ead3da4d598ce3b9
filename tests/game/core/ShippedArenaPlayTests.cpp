// Play on the shipped content: the game scene, the arena of the first level and the fighter
// template as the game loads them, stepped headless at the game's frame length.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/EngineTypes.h"
#include "engine/content/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/storage/Preferences.h"
#include "game/characters/Character.h"
#include "game/core/BaseManager.h"
#include "game/core/Game.h"
#include "game/core/GameTypes.h"
#include "game/core/Map.h"
#include "game/core/VDBehaviour.h"
#include "game/core/VDManager.h"

namespace {

// Registers what the game registers at start-up.
void RegisterTypes() {
  engine::RegisterEngineTypes();
  RegisterGameTypes();
}

class ShippedArenaPlay : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterTypes();
    VDBehaviour::ClearServices();
    Vandrel::GameUtils::VDManager::instance = nullptr;
    Vandrel::GameUtils::BaseManager::VDMANAGER = nullptr;
    engine::Preferences::Use(engine::KeyValueStore::OpenInMemory());
    resources = std::make_unique<engine::Resources>(std::filesystem::path(BRAWL_SOURCE_TREE) / "content");
    resources->MakeCurrent();
    scene = std::make_unique<engine::Scene>();
    ASSERT_TRUE(resources->LoadScene("Scenes/Game", *scene)) << resources->lastError();
  }
  void TearDown() override {
    scene.reset();
    VDBehaviour::ClearServices();
  }
  void Run(float seconds) {
    const int frames = static_cast<int>(seconds * 60.0f + 0.5f);
    for (int i = 0; i < frames; ++i) scene->Tick(1.0f / 60.0f);
  }

  std::unique_ptr<engine::Resources> resources;
  std::unique_ptr<engine::Scene> scene;
};

// The arena's floor is at height 0. Every fighter, the bots walked by their navigation agents and
// the player's fighter resting on its body, keeps its feet there through ten seconds of play.
TEST_F(ShippedArenaPlay, EveryFightersFeetStayOnTheFloorThroughTenSecondsOfPlay) {
  Run(0.1f);  // Home: the arena and its fighters
  Game* game = VDBehaviour::GAME.Get();
  ASSERT_NE(game, nullptr);
  ASSERT_NE(game->map(), nullptr);
  game->SetState(Game::States::Playing);

  const std::vector<Character*> fighters = game->map()->GetCharacters();
  ASSERT_EQ(fighters.size(), 6u) << "the player and five bots";
  int botsOnTheMesh = 0;
  for (Character* fighter : fighters) {
    auto* agent = fighter->GetComponent<engine::NavMeshAgent>();
    botsOnTheMesh += agent != nullptr && agent->isOnNavMesh() ? 1 : 0;
  }
  EXPECT_EQ(botsOnTheMesh, 5);

  float lowest = 1e9f;
  float highest = -1e9f;
  for (int frame = 0; frame < 600; ++frame) {
    scene->Tick(1.0f / 60.0f);
    for (Character* fighter : fighters) {
      const float feet = fighter->transform().position().y;
      lowest = std::min(lowest, feet);
      highest = std::max(highest, feet);
    }
  }
  EXPECT_GT(lowest, -0.02f) << "a fighter sank into the island";
  EXPECT_LT(highest, 0.05f);
}

}  // namespace
