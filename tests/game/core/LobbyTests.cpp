// The fake lobby: off unless the publisher configuration switches it on; with it on, the bots are
// hidden on Home, drop in one by one within the first 4 s of the lobby, and play starts at 4.5 s.

#include <gtest/gtest.h>

#include "GameFixture.h"
#include "game/characters/Character.h"
#include "game/core/Game.h"
#include "game/core/Map.h"
#include "game/core/VDManager.h"

namespace {

using Vandrel::GameUtils::VDManager;

TEST(LobbyTest, OffByDefault) {
  GameFixture world;
  ASSERT_TRUE(world.Load());
  world.Run(0.1f);
  EXPECT_FALSE(VDBehaviour::GAME->AbFakeMultiplayer());
  for (Character* c : VDBehaviour::GAME->map()->GetCharacters()) EXPECT_TRUE(c->gameObject().activeSelf());
}

TEST(LobbyTest, BotsDropInWithinFourSecondsAndPlayStartsAtFourAndAHalf) {
  GameFixture world(6);
  ASSERT_TRUE(world.Load());
  // The switch goes on after loading but before the first run, so the bots are already hidden when
  // the checks below look at them.
  VDManager::instance->vdConfig.FakeMultiplayer = true;
  world.Run(0.1f);
  Game* game = VDBehaviour::GAME.Get();
  ASSERT_TRUE(game->AbFakeMultiplayer());
  std::vector<Character*> fighters = game->map()->GetCharacters();
  ASSERT_EQ(fighters.size(), 6u);
  EXPECT_TRUE(fighters[0]->gameObject().activeSelf()) << "the player's fighter stays";
  for (size_t i = 1; i < fighters.size(); ++i) EXPECT_FALSE(fighters[i]->gameObject().activeSelf()) << i;

  game->SetState(Game::States::WaitingForPlayers);
  float lobbyStart = engine::Time::time();
  // -1 means not seen yet. A bot that never appears keeps it and fails the lower bound of 1 s
  // below, and a game that never starts fails the check against 4.5 s.
  std::vector<float> shownAt(fighters.size(), -1);
  float playingAt = -1;
  // Six seconds of frames run past both the 4 s and the 4.5 s marks, so a late event is recorded
  // with its time.
  for (int frame = 0; frame < 6 * 60; ++frame) {
    world.Run(1 / 60.0f);
    float t = engine::Time::time() - lobbyStart;
    for (size_t i = 1; i < fighters.size(); ++i)
      if (shownAt[i] < 0 && fighters[i]->gameObject().activeSelf()) shownAt[i] = t;
    if (playingAt < 0 && game->state() == Game::States::Playing) playingAt = t;
  }
  for (size_t i = 1; i < fighters.size(); ++i) {
    EXPECT_GE(shownAt[i], 1.0f) << i;
    // The loop looks once a frame, so a bot due at 4.0 s may be seen as late as 4.0167 s; the 1e-4
    // absorbs rounding in the summed clock.
    EXPECT_LE(shownAt[i], 4.0f + 1 / 60.0f + 1e-4f) << i;
  }
  EXPECT_NEAR(playingAt, 4.5f, 1 / 60.0f + 1e-4f);
  for (size_t i = 1; i < fighters.size(); ++i) EXPECT_TRUE(fighters[i]->isControlable()) << i;
}

TEST(LobbyTest, LeavingTheLobbyForHomeCancelsTheGameItWasAboutToStart) {
  GameFixture world(3);
  ASSERT_TRUE(world.Load());
  VDManager::instance->vdConfig.FakeMultiplayer = true;
  world.Run(0.1f);
  Game* game = VDBehaviour::GAME.Get();
  game->SetState(Game::States::WaitingForPlayers);
  // Leaves at 2 s, before the start due at 4.5 s. The 4 s run after it reaches 6 s, so a start
  // still pending would have changed the state to Playing.
  world.Run(2);
  game->SetState(Game::States::Home);
  world.Run(4);
  EXPECT_EQ(game->state(), Game::States::Home);
  // The fighters are fetched only now, because going Home builds a new arena and a list taken
  // earlier would hold the old one's.
  for (Character* c : game->map()->GetCharacters()) {
    if (!c->IsPlayer()) {
      EXPECT_FALSE(c->gameObject().activeSelf()) << "the new arena's bots wait for the next lobby";
    }
  }
}

}  // namespace
