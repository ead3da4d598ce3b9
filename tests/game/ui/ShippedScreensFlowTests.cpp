// [UI][Flow] The shipped game scene, headless, through its screens as a player goes: the consent
// question, Play (the first interstitial request is refused), half a minute of play with the live
// ranking, the end of the game (here the bots are felled by the test, as combat would), the end
// screen's badge and label, and its button back Home through an interstitial that closes by itself.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/EngineTypes.h"
#include "engine/content/Resources.h"
#include "engine/core/Scene.h"
#include "engine/storage/Preferences.h"
#include "game/characters/Character.h"
#include "game/core/BaseManager.h"
#include "game/core/Game.h"
#include "game/core/GameTypes.h"
#include "game/core/Map.h"
#include "game/core/ResourcesManager.h"
#include "game/core/VDBehaviour.h"
#include "game/core/VDManager.h"
#include "game/services/AdsManager.h"
#include "game/services/GdprManager.h"
#include "game/services/VDDataManager.h"
#include "game/ui/Menus.h"
#include "game/ui/PlayerScore.h"

namespace {

TEST(ShippedScreensFlowTest, PlayToTheEndScreenAndBackHome) {
  engine::RegisterEngineTypes();
  RegisterGameTypes();
  VDBehaviour::ClearServices();
  Vandrel::GameUtils::VDManager::instance = nullptr;
  Vandrel::GameUtils::BaseManager::VDMANAGER = nullptr;
  Vandrel::GameUtils::AdsManager::AUTO_CLOSE_ADS = true;  // as the headless game runs
  engine::Preferences::Use(engine::KeyValueStore::OpenInMemory());
  engine::Resources resources(std::filesystem::path(BRAWL_SOURCE_TREE) / "content");
  resources.MakeCurrent();
  {
    engine::Scene scene;
    ASSERT_TRUE(resources.LoadScene("Scenes/Game", scene)) << resources.lastError();
    auto run = [&](float seconds) {
      for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) scene.Tick(1 / 60.0f);
    };
    using namespace Vandrel::GameUtils;
    VDManager* root = VDManager::instance.Get();
    Game* game = VDBehaviour::GAME.Get();
    run(0.5f);
    ASSERT_EQ(game->state(), Game::States::Home);
    ASSERT_TRUE(root->gdprManager()->isShown());
    root->gdprManager()->acceptButton()->Click();
    EXPECT_TRUE(root->dataManager()->GetGdprAds());

    game->menuHome->bPlay->Click();
    ASSERT_EQ(game->state(), Game::States::Playing);
    run(31);  // past the interstitial interval
    EXPECT_EQ(game->menuGame->datas().size(), game->map()->GetCharactersAlive().size());
    PlayerScore* top = game->menuGame->uiScorePanel->FindRow("You");
    ASSERT_NE(top, nullptr);

    for (Character* c : game->map()->GetCharacters())
      if (!c->IsPlayer()) c->SetIsAlive(false);
    game->SetState(Game::States::Win);
    run(3.6f);
    MenuRank* rank = game->menuWin->menuRank.Get();
    ASSERT_TRUE(rank->gameObject().activeInHierarchy());
    EXPECT_EQ(rank->rank->sprite, VDBehaviour::RESOURCESMANAGER->GetRankSprite(0));
    EXPECT_EQ(rank->bNextRank->gameObject().GetComponentInChildren<engine::Text>()->text, "Next");

    const int before = root->dataManager()->GetInterstitialsNb();
    rank->bNextRank->Click();
    const bool adShown = root->adsManager()->network()->current().has_value();
    EXPECT_TRUE(adShown) << "with the scene's seed the network fills: the ad path is the one exercised";
    EXPECT_EQ(game->state(), adShown ? Game::States::Win : Game::States::Home);
    run(6);  // the ad's 5 s countdown, then it closes by itself
    EXPECT_EQ(game->state(), Game::States::Home);
    EXPECT_EQ(root->dataManager()->GetInterstitialsNb(), before + (adShown ? 1 : 0));
    scene.Quit();
  }
  Vandrel::GameUtils::AdsManager::AUTO_CLOSE_ADS = false;
  VDBehaviour::ClearServices();
}

}  // namespace
