// [UI][GL] The shipped screens drawn in a window (SDL_VIDEODRIVER as set, offscreen when unset): the
// consent dialog and home screen, a game in progress (ranking, an arrow, the joystick), the rescue
// prompt on a fatal blow, a rewarded ad's overlay and the end screen with its badge. Each frame is
// checked for the colour of its main element; with BRAWL_SHOTS_DIR set they are written there as
// screens-*.png.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Transform.h"
#include "engine/ui/UiSystem.h"
#include "game/characters/Character.h"
#include "game/core/Game.h"
#include "game/core/Map.h"
#include "game/core/Player.h"
#include "game/core/VDBehaviour.h"
#include "game/core/VDManager.h"
#include "game/services/AdOverlay.h"
#include "game/services/AdsManager.h"
#include "game/services/GdprManager.h"
#include "game/ui/Menus.h"
#include "tests/support/ShippedSceneWindow.h"

namespace {

using test_support::Share;

bool Green(glm::u8vec4 c) { return c.g > 170 && c.r < 120 && c.b < 170; }
bool Gold(glm::u8vec4 c) { return c.r > 200 && c.g > 150 && c.b < 110; }
bool Sky(glm::u8vec4 c) { return c.b > 200 && c.g > 160 && c.r < 160; }
bool Coral(glm::u8vec4 c) { return c.r > 200 && c.g < 130 && c.b < 130; }

TEST(ScreensScreenTest, EveryScreenDrawsItsMainElement) {
  test_support::ShippedSceneWindow w;
  if (!w.Open({.width = 540, .height = 1170, .forceOffscreen = false, .seed = 3})) GTEST_SKIP() << w.error();
  ASSERT_TRUE(w.Load("Scenes/Game")) << w.error();
  engine::Scene& scene = w.scene();
  const glm::ivec2 size = w.size();
  auto run = [&](float seconds) { w.Run(seconds); };
  auto shoot = [&](const std::string& name) { return w.Shoot("screens-" + name + ".png"); };
  using namespace Vandrel::GameUtils;
  VDManager* root = VDManager::instance.Get();
  ASSERT_NE(root, nullptr);
  Game* game = VDBehaviour::GAME.Get();

  run(2);  // first launch: the consent dialog over the home screen; the ads load meanwhile
  ASSERT_TRUE(root->gdprManager()->isShown());
  engine::Image consent = shoot("consent");
  EXPECT_GT(Share(consent, 0.25, 0.555, 0.75, 0.585, Green), 0.5) << "the Accept button";
  root->gdprManager()->acceptButton()->Click();
  run(0.1f);
  engine::Image home = shoot("home");
  EXPECT_GT(Share(home, 0.22, 0.795, 0.3, 0.825, Green), 0.5) << "the Play button";

  game->menuHome->bPlay->Click();  // the first interstitial request never shows an ad
  ASSERT_EQ(game->state(), Game::States::Playing);
  // One enemy far off to the side, out of view: its arrow shows on the border.
  Character* you = VDBehaviour::PLAYER->character();
  Character* far = nullptr;
  for (Character* c : game->map()->GetCharacters())
    if (!c->IsPlayer()) far = c;
  ASSERT_NE(far, nullptr);
  run(1);
  far->transform().SetPosition(you->transform().position() + glm::vec3(-7, 0, 0));
  // A thumb on the joystick, low on the screen, pushing up: the base and knob show under it.
  auto finger = [&](engine::InputEventType type, glm::vec2 pixel) {
    engine::InputEvent e;
    e.type = type;
    e.pointerId = 1;
    e.isTouch = true;
    e.position = pixel;
    e.pressed = type != engine::InputEventType::PointerUp;
    engine::UiSystem::Of(scene).HandleEvent(e);
  };
  const glm::vec2 thumb(size.x * 0.5f, size.y * 0.18f);
  finger(engine::InputEventType::PointerDown, thumb);
  finger(engine::InputEventType::PointerMove, thumb + glm::vec2(0, 40));
  run(0.3f);
  engine::Image playing = shoot("game");
  finger(engine::InputEventType::PointerUp, thumb + glm::vec2(0, 40));
  UIArrows* arrows = game->menuGame->uiArrows.Get();
  bool arrowShown = false;
  for (const auto& entry : arrows->arrowList) arrowShown |= entry.arrow && entry.arrow->activeSelf();
  EXPECT_TRUE(arrowShown);
  EXPECT_GE(game->menuGame->datas().size(), 2u);

  // A fatal blow to the player's fighter (no weapon to credit): the game stops under the prompt.
  you->SetInvincibility(-1);  // the start's invincibility over
  you->Die(you->transform().position() + glm::vec3(0, 1, 0), nullptr, 0);
  ASSERT_TRUE(game->menuGame->uiRescue->gameObject().activeInHierarchy());
  run(1.2f);
  EXPECT_EQ(scene.clock().timeScale(), 0);
  engine::Image rescue = shoot("rescue");
  EXPECT_EQ(game->menuGame->uiRescue->tNumber->text, "4");
  EXPECT_GT(Share(rescue, 0.3, 0.37, 0.7, 0.6, Coral), 0.1) << "the red gauge";
  ASSERT_TRUE(game->menuGame->uiRescue->bYes->interactable);
  game->menuGame->uiRescue->bYes->Click();
  run(1.5f);
  ASSERT_TRUE(root->adsManager()->GetComponent<AdOverlay>()->isShown());
  engine::Image ad = shoot("ad");
  EXPECT_GT(Share(ad, 0.0, 0.1, 1.0, 0.2, Sky), 0.5) << "the ad's sky";
  run(4);
  root->adsManager()->network()->Close();  // after the countdown: the reward is earned
  run(0.2f);
  EXPECT_FALSE(game->menuGame->uiRescue->gameObject().activeSelf());
  EXPECT_TRUE(you->isAlive()) << "the reward earned: saved";
  EXPECT_EQ(scene.clock().timeScale(), 1);

  for (Character* c : game->map()->GetCharacters())
    if (!c->IsPlayer()) c->SetIsAlive(false);
  game->SetState(Game::States::Win);
  run(3.6f);
  engine::Image end = shoot("end");
  EXPECT_GT(Share(end, 0.4, 0.3, 0.6, 0.36, Gold), 0.3) << "the first-place badge";
}

}  // namespace
