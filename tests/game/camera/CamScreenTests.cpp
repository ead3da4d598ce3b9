// [Game][Camera][GL] The shipped game scene drawn on an offscreen GL context (SDL_VIDEODRIVER=offscreen):
// while playing, the rig keeps the player's red fighter in the middle of the screen, also right after
// a snap to another point of the island. With BRAWL_SHOTS_DIR set, the frames are also written there
// as camera-playing.png and camera-playing-snap.png, to look at.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/EngineTypes.h"
#include "engine/audio/AudioSystem.h"
#include "engine/content/Resources.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screenshot.h"
#include "engine/storage/Preferences.h"
#include "game/camera/Cam.h"
#include "game/characters/Character.h"
#include "game/core/Game.h"
#include "game/core/GameTypes.h"
#include "game/core/Player.h"
#include "game/core/VDBehaviour.h"
#include "game/core/VDManager.h"

namespace fs = std::filesystem;

namespace {

bool FighterRed(glm::u8vec4 c) { return c.r > 170 && c.g < 120 && c.b < 130; }

/// The share of red pixels in a rectangle given in fractions of the picture (left, top, right, bottom).
double RedShare(const engine::Image& image, double left, double top, double right, double bottom) {
  int hits = 0, total = 0;
  for (int y = static_cast<int>(top * image.height); y < static_cast<int>(bottom * image.height); ++y) {
    for (int x = static_cast<int>(left * image.width); x < static_cast<int>(right * image.width); ++x) {
      ++total;
      hits += FighterRed(image.Pixel(x, y));
    }
  }
  return total ? static_cast<double>(hits) / total : 0.0;
}

fs::path ContentDir() {
  if (const char* binary = std::getenv("BRAWL_BINARY_DIR"); binary && fs::is_directory(fs::path(binary) / "content"))
    return fs::path(binary) / "content";
  return fs::path(BRAWL_SOURCE_TREE) / "content";
}

TEST(CamScreenTest, WhilePlayingThePlayersFighterStaysInTheMiddleOfTheScreen) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  std::string error;
  engine::WindowOptions options;
  options.hidden = true;
  options.width = 270;  // the game's portrait shape at half size: a llvmpipe frame costs a quarter
  options.height = 585;
  std::unique_ptr<engine::Window> window = engine::Window::Create(options, &error);
  if (!window) GTEST_SKIP() << "no GL context with SDL_VIDEODRIVER=offscreen: " << error;
  std::unique_ptr<engine::Renderer> renderer = engine::Renderer::Create({}, &error);
  ASSERT_NE(renderer, nullptr) << error;

  engine::RegisterEngineTypes();
  RegisterGameTypes();
  VDBehaviour::ClearServices();
  Vandrel::GameUtils::VDManager::instance = nullptr;
  engine::Preferences::Use(engine::KeyValueStore::OpenInMemory());
  engine::Preferences::Store().SetInt("GDPR_ADS1", 1);  // the ads consent answered: no dialog over the game
  engine::Random::InitState(1);
  engine::Resources resources(ContentDir());
  resources.MakeCurrent();

  const glm::ivec2 size = window->DrawableSize();
  engine::Screen::SetSize(size.x, size.y);
  const char* shots = std::getenv("BRAWL_SHOTS_DIR");
  {
    engine::Scene scene;
    engine::AudioSystem::Open(scene, engine::AudioMode::None);
    ASSERT_TRUE(resources.LoadScene("Scenes/Game", scene)) << resources.lastError();
    engine::RenderSystem::Of(scene).Attach(*renderer);
    auto run = [&](float seconds) {
      for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) {
        scene.Tick(1 / 60.0f);
        if (i + 1 < static_cast<int>(seconds * 60 + 0.5f)) window->SwapBuffers();
      }
    };
    auto shoot = [&](const std::string& name) {
      engine::Image frame = engine::Screenshot::ReadFramebuffer(size);
      if (shots) {
        EXPECT_TRUE(frame.WritePng((fs::path(shots) / name).string(), &error)) << error;
      }
      window->SwapBuffers();
      return frame;
    };

    run(2);  // Home, the glide to the arena's camera point
    VDBehaviour::GAME->SetState(Game::States::Playing);
    run(2);
    Character* you = VDBehaviour::PLAYER->character();
    ASSERT_NE(you, nullptr);
    const engine::Image playing = shoot("camera-playing.png");
    // The camera looks at the rig's origin, the fighter's feet: the body stands just above the middle.
    const glm::vec3 feet = VDBehaviour::CAM->camera()->WorldToViewportPoint(you->transform().position());
    EXPECT_NEAR(feet.x, 0.5f, 0.01f);
    EXPECT_NEAR(feet.y, 0.5f, 0.01f);
    EXPECT_GT(RedShare(playing, 0.45, 0.40, 0.55, 0.50), 0.05) << "the red fighter in the middle";

    // Back on another point of the island (as after the water): the rig snaps there.
    const glm::vec3 elsewhere{-4, you->transform().position().y, -3};
    you->transform().SetPosition(elsewhere);
    VDBehaviour::CAM->TPCamera(elsewhere);
    run(0.1f);
    const engine::Image snapped = shoot("camera-playing-snap.png");
    EXPECT_GT(RedShare(snapped, 0.45, 0.40, 0.55, 0.50), 0.05) << "still in the middle after the snap";
    scene.Quit();
    engine::RenderSystem::Of(scene).Detach();
  }
  VDBehaviour::ClearServices();
}

}  // namespace
