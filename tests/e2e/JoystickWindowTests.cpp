// [E2E][Window][Joystick] The shipped game in a real X window under Xvfb, steered by synthetic touch:
// SDL finger events go through the window's event queue, the input translator, the UI and the
// on-screen joystick to the player's fighter, exactly as a thumb's would. A tap on Play starts the
// game; the finger drags up the screen, then to the right; a screenshot after each drag shows the
// red fighter still in the middle of the picture (the camera follows) while the island has slid the
// other way (the fighter moved that way). The frames are written to the test's working folder as
// joystick-start.png, joystick-up.png and joystick-right.png.
//
// The test runs itself again under xvfb-run (skipped when xvfb-run is missing).

#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/EngineTypes.h"
#include "engine/audio/AudioSystem.h"
#include "engine/content/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/platform/Window.h"
#include "engine/render/Image.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screenshot.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/camera/Cam.h"
#include "game/characters/Character.h"
#include "game/core/Game.h"
#include "game/core/GameTypes.h"
#include "game/core/Player.h"
#include "game/core/VDBehaviour.h"
#include "game/core/VDManager.h"
#include "game/weapons/WeaponSocle.h"
#include "tests/e2e/SelfUnderXvfb.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kChildVariable = "BRAWL_E2E_UNDER_XVFB";

// The player's red (#ff5a5f) keeps green and blue level when lit; the orange bot (#ff924c), which the
// thresholds alone let in, has green well above blue.
bool FighterRed(glm::u8vec4 c) { return c.r > 170 && c.g < 120 && c.b < 130 && c.g < c.b + 25; }
bool Grass(glm::u8vec4 c) { return c.g > 140 && c.g > c.r + 20 && c.g > c.b + 40; }

/// The player's red fighter in the picture: how many pixels, and their mean (fractions, y down).
struct RedBlob {
  int pixels = 0;
  glm::vec2 centre{-1};
};
RedBlob FindRed(const engine::Image& image) {
  RedBlob blob;
  glm::dvec2 sum(0);
  // The top quarter holds the HUD, whose ranking row and markers carry the fighters' colours.
  for (int y = image.height / 4; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      if (FighterRed(image.Pixel(x, y))) {
        sum += glm::dvec2(x, y);
        ++blob.pixels;
      }
  if (blob.pixels > 0) blob.centre = glm::vec2(sum.x / blob.pixels / image.width, sum.y / blob.pixels / image.height);
  return blob;
}

enum class Axis { Horizontal, Vertical };

/// How far the scenery moved from picture `a` to picture `b` along `axis`, in fractions of the
/// picture (positive: right, or down). The grass of a band along the picture's edge (clear of the
/// fighter in the middle and of the joystick) is taken pixel by pixel, and the shift that best lays
/// b's grass over a's is found within 0.45 of the picture. Pixels, not per-column sums: with the
/// camera close on the fighter a second's run moves the island by about a third of the picture, and
/// sums over the band no longer match once bots and pedestals move through it.
double SceneShift(const engine::Image& a, const engine::Image& b, Axis axis) {
  const bool horizontal = axis == Axis::Horizontal;
  const int length = horizontal ? a.width : a.height;
  constexpr int kStep = 2;  // every second pixel and shift: plenty for a 540 x 1170 picture
  auto inBand = [&](int x, int y) {
    const double fx = static_cast<double>(x) / a.width, fy = static_cast<double>(y) / a.height;
    return horizontal ? fy < 0.3 : fx < 0.25 || fx > 0.75;
  };
  auto grassAt = [](const engine::Image& image, int x, int y) { return Grass(image.Pixel(x, y)); };
  const int reach = static_cast<int>(length * 0.45);
  int best = 0;
  double bestError = 1e300;
  for (int shift = -reach; shift <= reach; shift += kStep) {
    long mismatches = 0, count = 0;
    for (int y = 0; y < a.height; y += kStep)
      for (int x = 0; x < a.width; x += kStep) {
        if (!inBand(x, y)) continue;
        const int bx = horizontal ? x + shift : x, by = horizontal ? y : y + shift;
        if (bx < 0 || bx >= b.width || by < 0 || by >= b.height) continue;
        mismatches += grassAt(a, x, y) != grassAt(b, bx, by);
        ++count;
      }
    if (count > 0 && static_cast<double>(mismatches) / count < bestError) {
      bestError = static_cast<double>(mismatches) / count;
      best = shift;
    }
  }
  return static_cast<double>(best) / length;
}

fs::path ContentDir() {
  if (const char* binary = std::getenv("BRAWL_BINARY_DIR"); binary && fs::is_directory(fs::path(binary) / "content"))
    return fs::path(binary) / "content";
  return fs::path(BRAWL_SOURCE_TREE) / "content";
}

/// One synthetic finger on the window, in drawable pixels (origin bottom-left, y up).
class Finger {
 public:
  explicit Finger(glm::ivec2 drawable) : size_(drawable) {}
  void Down(glm::vec2 at) { Send(SDL_FINGERDOWN, at); }
  void MoveTo(glm::vec2 at) { Send(SDL_FINGERMOTION, at); }
  void Up(glm::vec2 at) { Send(SDL_FINGERUP, at); }

 private:
  void Send(Uint32 type, glm::vec2 at) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = 7;
    e.tfinger.x = at.x / static_cast<float>(size_.x);
    e.tfinger.y = 1.0f - at.y / static_cast<float>(size_.y);  // SDL measures from the top
    e.tfinger.dx = at.x / static_cast<float>(size_.x) - last_.x;
    e.tfinger.dy = (1.0f - at.y / static_cast<float>(size_.y)) - last_.y;
    e.tfinger.pressure = type == SDL_FINGERUP ? 0.0f : 1.0f;
    last_ = {e.tfinger.x, e.tfinger.y};
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
  glm::ivec2 size_;
  glm::vec2 last_{0};
};

void PlayInTheWindow() {
  std::string error;
  engine::WindowOptions options;  // the game's window: 540 x 1170 points
  std::unique_ptr<engine::Window> window = engine::Window::Create(options, &error);
  ASSERT_NE(window, nullptr) << error;
  std::unique_ptr<engine::Renderer> renderer = engine::Renderer::Create({}, &error);
  ASSERT_NE(renderer, nullptr) << error;

  engine::RegisterEngineTypes();
  RegisterGameTypes();
  VDBehaviour::ClearServices();
  Vandrel::GameUtils::VDManager::instance = nullptr;
  engine::Preferences::Use(engine::KeyValueStore::OpenInMemory());
  engine::Preferences::Store().SetInt("GDPR_ADS1", 1);  // the ads consent answered: no dialog on top
  engine::Random::InitState(3);
  engine::Resources resources(ContentDir());
  resources.MakeCurrent();

  const glm::ivec2 size = window->DrawableSize();
  engine::Screen::SetSize(size.x, size.y);
  Finger finger(size);
  engine::Scene scene;
  engine::AudioSystem::Open(scene, engine::AudioMode::None);
  ASSERT_TRUE(resources.LoadScene("Scenes/Game", scene)) << resources.lastError();
  engine::RenderSystem::Of(scene).Attach(*renderer);

  // The window loop of the game: events to the UI, one frame of 1/60 s, swap.
  auto frames = [&](float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) {
      for (const engine::InputEvent& e : window->PollEvents())
        if (engine::UiSystem* ui = scene.GetSystem<engine::UiSystem>()) ui->HandleEvent(e);
      scene.Tick(1 / 60.0f);
      window->SwapBuffers();
    }
  };
  auto shoot = [&](const std::string& name) {
    for (const engine::InputEvent& e : window->PollEvents())
      if (engine::UiSystem* ui = scene.GetSystem<engine::UiSystem>()) ui->HandleEvent(e);
    scene.Tick(1 / 60.0f);
    engine::Image frame = engine::Screenshot::ReadFramebuffer(size);
    EXPECT_TRUE(frame.WritePng(name, &error)) << error;
    window->SwapBuffers();
    return frame;
  };

  frames(1.5f);  // Home, and the camera's glide to the island view
  Game* game = VDBehaviour::GAME.Get();
  engine::GameObject* play = game->gameObject().FindDescendant("bPlay");
  ASSERT_NE(play, nullptr);
  const glm::vec2 button = play->GetComponent<engine::RectTransform>()->ScreenCenter();
  finger.Down(button);
  frames(0.1f);
  finger.Up(button);
  frames(0.1f);
  ASSERT_EQ(game->state(), Game::States::Playing) << "the tap on Play started the game";
  // Nobody arms on the way: a weapon taken from a pedestal (a shield steers differently) or a bot's
  // blow would change what the drags do.
  for (WeaponSocle* socle : game->gameObject().GetComponentsInChildren<WeaponSocle>())
    socle->gameObject().SetActive(false);
  frames(2.0f);  // the camera comes down to the fighter

  Character* you = VDBehaviour::PLAYER->character();
  const glm::vec3 start = you->transform().position();
  const engine::Image atStart = shoot("joystick-start.png");

  // Up the screen (away from the camera: -z), held for a second.
  const glm::vec2 press(size.x * 0.5f, size.y * 0.3f);
  finger.Down(press);
  frames(0.05f);
  finger.MoveTo(press + glm::vec2(0, 160));
  frames(1.0f);
  const glm::vec3 afterUp = you->transform().position();
  const engine::Image up = shoot("joystick-up.png");
  // Then to the right (+x: the camera looks along -z from the +z side), without lifting the finger.
  finger.MoveTo(press + glm::vec2(160, 0));
  frames(1.2f);
  const glm::vec3 afterRight = you->transform().position();
  const engine::Image right = shoot("joystick-right.png");
  finger.Up(press + glm::vec2(160, 0));
  frames(0.1f);

  EXPECT_LT(afterUp.z, start.z - 1.2f) << "ran up the screen";
  EXPECT_NEAR(afterUp.x, start.x, 0.3f);
  EXPECT_GT(afterRight.x, afterUp.x + 1.5f) << "then to the right of the screen (+x)";
  EXPECT_FALSE(you->Moving()) << "stopped once the finger lifted";

  // The camera followed: the fighter is in the middle of every picture...
  for (const engine::Image* shot : {&atStart, &up, &right}) {
    const RedBlob red = FindRed(*shot);
    EXPECT_GT(red.pixels, 500) << "the red fighter is in the picture";
    EXPECT_NEAR(red.centre.x, 0.5f, 0.08f) << "in the middle";
    EXPECT_NEAR(red.centre.y, 0.43f, 0.08f) << "just above the middle: the camera looks at its feet";
  }
  const glm::vec3 rig = VDBehaviour::CAM->transform().position();
  EXPECT_LT(glm::distance(glm::vec2(rig.x, rig.z), glm::vec2(afterRight.x, afterRight.z)), 1.0f);
  // ...and the island slid the other way under it.
  EXPECT_GT(SceneShift(atStart, up, Axis::Vertical), 0.05) << "running up, the island moves down the picture";
  EXPECT_LT(SceneShift(up, right, Axis::Horizontal), -0.05) << "running right, the island moves left";

  scene.Quit();
  engine::RenderSystem::Of(scene).Detach();
  VDBehaviour::ClearServices();
}

TEST(JoystickWindowTest, ATouchDragUpThenRightMovesTheFighterAndTheCameraFollows) {
  if (std::getenv(kChildVariable)) {
    PlayInTheWindow();
    return;
  }
  test_support::RunSelfUnderXvfb(kChildVariable, "JoystickWindowTest.*");
}

}  // namespace
