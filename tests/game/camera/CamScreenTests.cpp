// [Game][Camera][GL] The shipped game scene drawn on an offscreen GL context (SDL_VIDEODRIVER=offscreen):
// while playing, the rig keeps the player's red fighter in the middle of the screen, also right after
// a snap to another point of the island. With BRAWL_SHOTS_DIR set, the frames are also written there
// as camera-playing.png and camera-playing-snap.png, to look at.

#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/storage/Preferences.h"
#include "game/camera/Cam.h"
#include "game/characters/Character.h"
#include "game/core/Game.h"
#include "game/core/Player.h"
#include "game/core/VDBehaviour.h"
#include "tests/support/ShippedSceneWindow.h"

namespace {

bool FighterRed(glm::u8vec4 c) { return c.r > 170 && c.g < 120 && c.b < 130; }

/// The share of red pixels in a rectangle given in fractions of the picture (left, top, right, bottom).
double RedShare(const engine::Image& image, double left, double top, double right, double bottom) {
  return test_support::Share(image, left, top, right, bottom, FighterRed);
}

TEST(CamScreenTest, WhilePlayingThePlayersFighterStaysInTheMiddleOfTheScreen) {
  test_support::ShippedSceneWindow w;
  // The game's portrait shape at half size: a llvmpipe frame costs a quarter.
  if (!w.Open({.width = 270, .height = 585, .forceOffscreen = true, .seed = 1})) GTEST_SKIP() << w.error();
  engine::Preferences::Store().SetInt("GDPR_ADS1", 1);  // the ads consent answered: no dialog over the game
  ASSERT_TRUE(w.Load("Scenes/Game")) << w.error();

  w.Run(2);  // Home, the glide to the arena's camera point
  VDBehaviour::GAME->SetState(Game::States::Playing);
  w.Run(2);
  Character* you = VDBehaviour::PLAYER->character();
  ASSERT_NE(you, nullptr);
  const engine::Image playing = w.Shoot("camera-playing.png");
  // The camera looks at the rig's origin, the fighter's feet: the body stands just above the middle.
  const glm::vec3 feet = VDBehaviour::CAM->camera()->WorldToViewportPoint(you->transform().position());
  EXPECT_NEAR(feet.x, 0.5f, 0.01f);
  EXPECT_NEAR(feet.y, 0.5f, 0.01f);
  EXPECT_GT(RedShare(playing, 0.45, 0.40, 0.55, 0.50), 0.05) << "the red fighter in the middle";

  // Back on another point of the island (as after the water): the rig snaps there.
  const glm::vec3 elsewhere{-4, you->transform().position().y, -3};
  you->transform().SetPosition(elsewhere);
  VDBehaviour::CAM->TPCamera(elsewhere);
  w.Run(0.1f);
  const engine::Image snapped = w.Shoot("camera-playing-snap.png");
  EXPECT_GT(RedShare(snapped, 0.45, 0.40, 0.55, 0.50), 0.05) << "still in the middle after the snap";
}

}  // namespace
