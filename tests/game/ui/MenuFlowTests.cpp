// [UI][Flow] The screens in the game's flow: Play goes through the interstitial gate, the in-game
// Back shows an ad and returns Home only when it closes, the end screen's badge and button.

#include <gtest/gtest.h>

#include "game/characters/Character.h"
#include "game/core/Game.h"
#include "game/core/Map.h"
#include "game/core/Player.h"
#include "game/services/AdsManager.h"
#include "game/ui/Menus.h"
#include "tests/game/core/GameFixture.h"

namespace {

// Runs the menus on a cut-down scene written as JSON, with simulated ads whose timing and fill are
// set in the scene. A test loads the fixture, lets the clock run, clicks the real buttons and
// reads the game's state and the network's current ad. Time moves only through Run, so each wait
// has to outlast the delay it covers.
struct FlowFixture : GameFixture {
  FlowFixture() {
    // Each "ref" is matched to an object or component by its "id", which is how the menus get
    // their buttons. The game and win menus start inactive, leaving Home as the screen in view. A
    // fill probability of 1 and an interval of 0 keep chance and waiting time from deciding
    // whether an ad shows.
    Write("Scenes/Game.json", R"({"kind": "Scene", "objects": [
        {"name": "VDManager", "components": [{"type": "VDManager", "fields": {"vdConfig": {
            "AndroidInterstitial": "i", "AndroidRewarded": "r", "InterstitialInterval": 0,
            "SdkKey": ")" + std::string(86, 'K') +
                                  R"(", "AdInitSeconds": 0.1, "AdLoadSeconds": 0.5,
            "AdFillProbability": 1, "AdCountdownSeconds": 2}}}], "children": [
          {"name": "Data", "components": [{"type": "VDDataManager"}]},
          {"name": "Ads", "components": [{"type": "AdsManager"}, {"type": "AdOverlay"}]}]},
        {"name": "Game", "components": [
          {"type": "Game", "fields": {"menuHome": {"ref": "home"}, "menuGame": {"ref": "game"},
                                      "menuWin": {"ref": "win"}}}],
         "children": [
          {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [
           {"name": "MenuHome", "id": "home", "components": [{"type": "RectTransform"}, {"type": "MenuHome",
              "fields": {"bPlay": {"ref": "play"}}}], "children": [
             {"name": "bPlay", "components": [{"type": "RectTransform"}, {"type": "Image"},
                                              {"type": "Button", "id": "play"}]}]},
           {"name": "MenuGame", "id": "game", "active": false, "components": [{"type": "RectTransform"},
              {"type": "MenuGame", "fields": {"bBack": {"ref": "back"}}}], "children": [
             {"name": "bBack", "components": [{"type": "RectTransform"}, {"type": "Image"},
                                              {"type": "Button", "id": "back"}]}]},
           {"name": "MenuWin", "id": "win", "active": false, "components": [{"type": "RectTransform"},
              {"type": "MenuWin", "fields": {"menuRank": {"ref": "rank"}}}], "children": [
             {"name": "MenuRank", "id": "rank", "components": [{"type": "RectTransform"}, {"type": "MenuRank",
                "fields": {"bNextRank": {"ref": "next"}, "rank": {"ref": "badge"}}}], "children": [
               {"name": "Badge", "components": [{"type": "RectTransform"}, {"type": "Image", "id": "badge"}]},
               {"name": "bNextRank", "components": [{"type": "RectTransform"}, {"type": "Image"},
                                                    {"type": "Button", "id": "next"}], "children": [
                 {"name": "Label", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]}]}]}]}]},
        {"name": "DataManager", "components": [{"type": "DataManager"}]},
        {"name": "ResourcesManager", "components": [{"type": "ResourcesManager"}]},
        {"name": "Player", "components": [{"type": "Player"}]},
        {"name": "Cam", "components": [{"type": "Cam"}]}]})");
  }
  // Looked up at each call, so the fixture can be built before the scene, and the Game in it, has
  // been loaded.
  Game* game() const { return VDBehaviour::GAME.Get(); }
};

TEST(MenuFlowTests, PlayPassesTheFirstRefusedInterstitialAndBackWaitsForTheAdToClose) {
  FlowFixture f;
  ASSERT_TRUE(f.Load());
  // Ads take 0.1 s to start and 0.5 s to load, 0.6 s in all, so one second leaves the interstitial
  // ready.
  f.Run(1);
  ASSERT_EQ(f.game()->state(), Game::States::Home);
  auto* ads = Vandrel::GameUtils::VDManager::instance->adsManager();
  // Checked before Play so that the missing ad afterwards can only mean a refused request, not one
  // that had nothing loaded.
  ASSERT_TRUE(ads->network()->IsInterstitialReady("i"));
  f.game()->menuHome->bPlay->Click();
  EXPECT_EQ(f.game()->state(), Game::States::Playing);  // the first request never shows an ad
  EXPECT_FALSE(ads->network()->current());
  f.Run(0.5f);
  // This is the second interstitial request, the one that may show an ad. The state is read
  // straight after the click, then again once the ad has closed.
  f.game()->menuGame->bBack->Click();
  EXPECT_EQ(f.game()->state(), Game::States::Playing);  // an ad shows first
  f.Run(0.1f);
  EXPECT_TRUE(ads->network()->current());
  // Closed by the test instead of waiting out the 2 s countdown; the short run after it lets the
  // return to Home take place.
  ads->network()->Close();
  f.Run(0.1f);
  EXPECT_EQ(f.game()->state(), Game::States::Home);
}

TEST(MenuFlowTests, TheEndScreenShowsThePlaceBadgeAfterASecondAndItsButtonGoesHome) {
  FlowFixture f;
  ASSERT_TRUE(f.Load());
  f.Run(0.2f);
  f.game()->menuHome->bPlay->Click();
  f.Run(0.2f);
  // Every bot falls: the player's fighter is the last one standing.
  for (Character* c : f.game()->map()->GetCharacters())
    if (!c->IsPlayer()) c->SetIsAlive(false);
  // Set after the bots have fallen, so the player's place is already first when the end screen
  // opens.
  f.game()->SetState(Game::States::Win);
  MenuRank* rank = f.game()->menuWin->menuRank.Get();
  EXPECT_EQ(f.game()->menuWin->buttonText(), "Next");
  // The checks at 0.5 s and 1.1 s after the win lie on either side of the one second delay.
  f.Run(0.5f);
  EXPECT_FALSE(rank->gameObject().activeSelf());
  f.Run(0.6f);
  ASSERT_TRUE(rank->gameObject().activeSelf());
  EXPECT_EQ(rank->bNextRank->gameObject().GetComponentInChildren<engine::Text>()->text, "Next");
  // The badge starts at scale zero, so its object is active before anything can be seen of it. By
  // 2.7 s after the win it has grown to full size.
  EXPECT_FLOAT_EQ(rank->rank->transform().localScale().x, 0);
  f.Run(1.6f);
  EXPECT_NEAR(rank->rank->transform().localScale().x, 1, 1e-3f);
  f.Run(1.0f);
  rank->bNextRank->Click();
  f.Run(3);  // whether an ad shows or not, the way leads Home
  // An ad still on screen would hold back the return to Home, so it is closed here and given a few
  // frames to take effect.
  if (auto* ads = Vandrel::GameUtils::VDManager::instance->adsManager(); ads->network()->current()) {
    ads->network()->Close();
    f.Run(0.1f);
  }
  EXPECT_EQ(f.game()->state(), Game::States::Home);
}

}  // namespace
