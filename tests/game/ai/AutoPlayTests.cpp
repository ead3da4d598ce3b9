// The autoplay driver on a small scene with the screens' buttons: when it presses them, which one it
// prefers, what it does on a screen without its button, and how it ends and counts games.

#include <gtest/gtest.h>

#include "../core/GameFixture.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "game/ai/AutoPlay.h"
#include "game/core/Game.h"
#include "game/core/VdGameObjectExtensions.h"

namespace {

/// The game fixture's scene with a home screen (bPlay, and the bonus offer's bNo when asked), an
/// in-game screen and an end screen with bNextRank (when asked).
class DriverWorld : public GameFixture {
 public:
  // Writes the scene file that Load() in StartWithDriver later reads, so both flags take effect
  // only through the JSON assembled here. bPlay is wired to the home screen's Play operation,
  // while bNo and bNextRank carry no onClick: pressing them changes nothing until a test
  // subscribes to them.
  DriverWorld(bool withDecline, bool withEndButton) : GameFixture(3) {
    std::string homeButtons = R"({"name": "bPlay", "components": [{"type": "Button", "fields": {"onClick": [
        {"target": {"ref": "home"}, "operation": "Play"}]}}]})";
    // The fragment begins with a comma because it is appended after bPlay inside the same children
    // array; without it the JSON would not parse.
    if (withDecline) homeButtons += R"(, {"name": "bNo", "components": [{"type": "Button"}]})";
    std::string endButtons = withEndButton ? R"({"name": "bNextRank", "components": [{"type": "Button"}]})" : "";
    Write("Scenes/Game.json", R"({"kind": "Scene", "objects": [
        {"name": "VDManager", "components": [{"type": "VDManager"}], "children": [
          {"name": "Data", "components": [{"type": "VDDataManager"}]},
          {"name": "Analytics", "components": [{"type": "AnalyticsManager"}]}]},
        {"name": "Game", "components": [
          {"type": "Game", "fields": {"menuHome": {"ref": "home"}, "menuGame": {"ref": "inGame"},
                                      "menuWin": {"ref": "win"}, "weaponsGeneration": {"ref": "weapons"}}},
          {"type": "WeaponsGeneration", "id": "weapons", "fields": {"weapons": [{"asset": "Socles/Socle"}]}}],
         "children": [
          {"name": "MenuHome", "id": "home", "components": [{"type": "MenuHome"}], "children": [)" +
                                  homeButtons + R"(]},
          {"name": "MenuGame", "id": "inGame", "active": false, "components": [{"type": "MenuGame"}]},
          {"name": "MenuWin", "id": "win", "active": false, "components": [{"type": "MenuWin"}], "children": [)" +
                                  endButtons + R"(]}]},
        {"name": "DataManager", "components": [{"type": "DataManager"}]},
        {"name": "ResourcesManager", "components": [{"type": "ResourcesManager"}]},
        {"name": "Player", "components": [{"type": "Player"}]},
        {"name": "Cam", "components": [{"type": "Cam"}]}]})");
  }

  // The driver is added only after the scene has loaded, and a failed load gives null, which is
  // why the tests assert on the result first. Its summary callback holds `this`, so the world has
  // to outlive every call the driver makes to it.
  AutoPlay* StartWithDriver() {
    if (!Load()) return nullptr;
    AutoPlay* driver = scene->CreateGameObject("AutoPlay")->AddComponent<AutoPlay>();
    driver->onSummary = [this](const std::string& line) { printed.push_back(line); };
    return driver;
  }
  Game* game() const { return VDBehaviour::GAME.Get(); }
  // Searches from the Game object down, which covers all three menus. It gives null when the
  // object or its Button component is absent, and the tests dereference the result directly, so
  // ask only for buttons the constructor flags put in the scene.
  engine::Button* Button(const std::string& name) const {
    engine::GameObject* o = VdGameObjectExtensions::GetChildGameObjectByNameRec(game()->gameObject(), name, false);
    return o ? o->GetComponent<engine::Button>() : nullptr;
  }
  /// Runs frames of 1/60 s until `done` or `seconds` have passed; returns the time it took.
  template <class Done>
  float RunUntil(Done done, float seconds) {
    // The limit is a count of frames, not a reading of the clock: 3 seconds is at most 180 ticks.
    // The loop therefore ends even when the time scale is 0, though the returned time, taken from
    // the scaled clock, is then 0. `done` is tested before each tick, so a condition that already
    // holds runs no frame.
    float start = engine::Time::time();
    for (int i = 0; i < static_cast<int>(seconds * 60) && !done(); ++i) scene->Tick(1 / 60.0f);
    return engine::Time::time() - start;
  }

  std::vector<std::string> printed;
};

TEST(AutoPlayDriverTest, PressesPlayOnceItHasBeenShownHalfASecond) {
  DriverWorld world(false, true);
  AutoPlay* driver = world.StartWithDriver();
  ASSERT_NE(driver, nullptr) << world.resources->lastError();
  world.Run(1 / 60.0f);
  ASSERT_EQ(world.game()->state(), Game::States::Home);
  float waited = world.RunUntil([&] { return world.game()->state() == Game::States::Playing; }, 3);
  EXPECT_EQ(world.game()->state(), Game::States::Playing);
  // The small tolerance absorbs rounding in the summed frame times. The upper bound adds two
  // frames, about 0.033 s, because a press can only happen on a frame boundary.
  EXPECT_GE(waited, AutoPlay::PRESS_DELAY - 1e-4f);
  EXPECT_LE(waited, AutoPlay::PRESS_DELAY + 2 / 60.0f + 1e-4f);
}

TEST(AutoPlayDriverTest, DeclinesTheBonusOfferRatherThanPlaying) {
  DriverWorld world(true, true);
  AutoPlay* driver = world.StartWithDriver();
  ASSERT_NE(driver, nullptr);
  int declined = 0;
  // This subscriber only counts, so the game stays at Home and bNo stays on show after the press.
  // A count of exactly 1 also shows that the button is not pressed again within the 0.8 s.
  world.Button("bNo")->onClick.Subscribe([&] { ++declined; });
  world.Run(0.8f);
  EXPECT_EQ(declined, 1);
  EXPECT_EQ(world.game()->state(), Game::States::Home) << "bNo was pressed, not bPlay";
}

// A game whose clock stopped for good (a prompt nobody answers) still ends, after the time limit
// plus the margin in real time, as a timeout that says so, and the clock runs again.
TEST(AutoPlayDriverTest, AGameWhoseClockStoodStillEndsAsATimeout) {
  DriverWorld world(false, true);
  AutoPlay* driver = world.StartWithDriver();
  ASSERT_NE(driver, nullptr);
  driver->gameTimeLimit = 3;
  world.RunUntil([&] { return world.game()->state() == Game::States::Playing; }, 3);
  ASSERT_EQ(world.game()->state(), Game::States::Playing);
  // Taken from the unscaled clock, since the scaled one stands still from the next line on and
  // could not measure the wait.
  const float startedAt = engine::Time::unscaledTime();
  engine::Time::SetTimeScale(0);
  // The extra second leaves frames to spare past the expected end, so a late finish fails the
  // timing check below instead of running out of ticks here.
  world.RunUntil([&] { return world.game()->state() == Game::States::Win; }, 3 + AutoPlay::STALLED_CLOCK_MARGIN + 1);
  ASSERT_EQ(world.game()->state(), Game::States::Win);
  EXPECT_NEAR(engine::Time::unscaledTime() - startedAt, 3 + AutoPlay::STALLED_CLOCK_MARGIN, 2 / 60.0f);
  // The test never restores the scale it set to 0, so a value of 1 has to come from the code being
  // run.
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
  ASSERT_EQ(driver->summaries().size(), 1u);
  EXPECT_NE(driver->summaries()[0].find("result timeout"), std::string::npos) << driver->summaries()[0];
}

TEST(AutoPlayDriverTest, EndsAGameAtTheTimeLimitAndLeavesTheEndScreenByItsButtonOnceGrown) {
  DriverWorld world(false, true);
  AutoPlay* driver = world.StartWithDriver();
  ASSERT_NE(driver, nullptr);
  driver->gameTimeLimit = 3;
  // With two games asked for, the driver must still be unfinished after the first one, which is
  // checked further down.
  driver->games = 2;
  engine::Button* next = world.Button("bNextRank");
  // Stands in for the missing onClick: the press itself is what brings the game back to Home, so
  // reaching Home below proves the button was used.
  next->onClick.Subscribe([&] { world.game()->SetState(Game::States::Home); });
  world.RunUntil([&] { return world.game()->state() == Game::States::Playing; }, 3);
  float played = world.RunUntil([&] { return world.game()->state() == Game::States::Win; }, 10);
  EXPECT_NEAR(played, 3, 2 / 60.0f);
  ASSERT_EQ(driver->summaries().size(), 1u);
  EXPECT_EQ(driver->summaries()[0], "game 1 level 1 arena MapsLite/Map0 result timeout place 3 kills 0 time 3.0");
  // Each summary reaches the callback once and in the same order as the stored list.
  EXPECT_EQ(world.printed, driver->summaries());

  next->transform().SetLocalScale(glm::vec3(0));  // the rank panel's button is still growing
  world.Run(1);
  EXPECT_EQ(world.game()->state(), Game::States::Win) << "a button too small to see is not pressed";
  next->transform().SetLocalScale(glm::vec3(1));
  float left = world.RunUntil([&] { return world.game()->state() == Game::States::Home; }, 3);
  EXPECT_EQ(world.game()->state(), Game::States::Home);
  EXPECT_LE(left, AutoPlay::PRESS_DELAY + 2 / 60.0f + 1e-4f);

  EXPECT_FALSE(driver->finished());
  // Ten seconds covers the second round: the wait before bPlay is pressed, then the 3 s time
  // limit.
  world.RunUntil([&] { return driver->finished(); }, 10);
  EXPECT_TRUE(driver->finished());
  EXPECT_EQ(driver->gamesPlayed(), 2);
}

TEST(AutoPlayDriverTest, AnEndScreenWithoutItsButtonIsLeftForHomeAfterAWaitAndSaidOnce) {
  DriverWorld world(false, false);
  AutoPlay* driver = world.StartWithDriver();
  ASSERT_NE(driver, nullptr);
  driver->gameTimeLimit = 1;
  world.RunUntil([&] { return world.game()->state() == Game::States::Win; }, 5);
  // Created after Win is reached and before the wait, so the message logged while the driver looks
  // for the button falls within its lifetime.
  engine::LogCapture log;
  float waited = world.RunUntil([&] { return world.game()->state() == Game::States::Home; }, 10);
  EXPECT_EQ(world.game()->state(), Game::States::Home);
  EXPECT_NEAR(waited, AutoPlay::MISSING_BUTTON_WAIT, 2 / 60.0f);
  // The wait spans many frames without the button, so a count of 1 shows the message is not
  // repeated on each of them.
  EXPECT_EQ(log.Count("the end screen has no bNextRank"), 1);
}

}  // namespace
