// The publisher facade: the start and end of a game reported once each, and the counters it keeps.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/storage/Preferences.h"
#include "game/core/VDManager.h"
#include "game/services/AnalyticsManager.h"
#include "tests/game/core/GameFixture.h"

using ::testing::ElementsAre;
using Vandrel::GameUtils::VDManager;

namespace {

// Reads through the current instance on each call, so a world must be loaded first.
const std::vector<std::string>& Reports() { return VDManager::instance->analyticsManager()->reports(); }

TEST(PublisherTest, FinishWithoutStartAndRepeatedStartAreIgnored) {
  GameFixture world;
  ASSERT_TRUE(world.Load());
  VDManager* publisher = VDManager::instance.Get();
  // No game is running yet, so this finish leaves no report.
  publisher->OnGameFinished(true, 3);
  publisher->OnGameStarted(1);
  // Dropped because game 1 is still running; the report keeps the 1.
  publisher->OnGameStarted(2);
  publisher->OnGameFinished(false, 1);
  publisher->OnGameFinished(false, 1);
  EXPECT_THAT(Reports(), ElementsAre("GameStarted 1", "GameFinished false 1"));
  // Two starts and three finishes went in, yet they count as one game.
  EXPECT_EQ(engine::Preferences::Store().GetInt("VD_PLAYER_GAME_COUNT", 0), 1);
  EXPECT_EQ(engine::Preferences::Store().GetInt("VD_PLAYER_LAUNCH_COUNT", 0), 1);
}

}  // namespace
