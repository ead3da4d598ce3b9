/*
 * Opens a window and renderer, loads a scene from the game's content, ticks it at a fixed step and
 * reads back the pixels drawn. The calls go Open, Load, Run, Shoot; Load checks that Open
 * succeeded, while Run and Shoot use the scene and window unchecked. The game's services are
 * process-wide statics, so they are cleared both on opening and on destruction to keep one scene's
 * objects from reaching the next.
 */
#include "tests/support/ShippedSceneWindow.h"

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "engine/EngineTypes.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Random.h"
#include "engine/core/Screen.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screenshot.h"
#include "engine/storage/Preferences.h"
#include "game/core/BaseManager.h"
#include "game/core/GameTypes.h"
#include "game/core/VDBehaviour.h"
#include "game/core/VDManager.h"

namespace fs = std::filesystem;

namespace test_support {

namespace {

fs::path ShippedContentDir() {
  if (const char* binary = std::getenv("BRAWL_BINARY_DIR"); binary && fs::is_directory(fs::path(binary) / "content"))
    return fs::path(binary) / "content";
  return fs::path(BRAWL_SOURCE_TREE) / "content";
}

void ClearGameServices() {
  VDBehaviour::ClearServices();
  Vandrel::GameUtils::VDManager::instance = nullptr;
  Vandrel::GameUtils::BaseManager::VDMANAGER = nullptr;
}

}  // namespace

ShippedSceneWindow::ShippedSceneWindow() = default;

ShippedSceneWindow::~ShippedSceneWindow() {
  // The scene goes first, while the renderer it is attached to still exists, and the window goes
  // last because the renderer was made on it. After a failed Load there is a scene but nothing
  // attached.
  if (_scene) {
    _scene->Quit();
    if (_attached) engine::RenderSystem::Of(*_scene).Detach();
    _scene.reset();
  }
  ClearGameServices();
  _resources.reset();
  _renderer.reset();
  _window.reset();
}

bool ShippedSceneWindow::Open(const ShippedSceneWindowOptions& options) {
  // With 0 as the last argument setenv keeps an existing value, so the getenv calls below cannot
  // return null.
  setenv("SDL_VIDEODRIVER", "offscreen", options.forceOffscreen ? 1 : 0);
  engine::WindowOptions window;
  window.hidden = std::string(std::getenv("SDL_VIDEODRIVER")) == "offscreen";
  window.width = options.width;
  window.height = options.height;
  _window = engine::Window::Create(window, &_error);
  if (!_window) {
    _error = "no GL window (SDL_VIDEODRIVER=" + std::string(std::getenv("SDL_VIDEODRIVER")) + "): " + _error;
    return false;
  }
  _renderer = engine::Renderer::Create({}, &_error);
  if (!_renderer) return false;

  engine::RegisterEngineTypes();
  RegisterGameTypes();
  ClearGameServices();
  engine::Preferences::Use(engine::KeyValueStore::OpenInMemory());
  engine::Random::InitState(options.seed);
  _resources.emplace(ShippedContentDir());
  _resources->MakeCurrent();
  // The drawable size is in pixels and may differ from the requested points; Screen and Shoot both
  // use it.
  _size = _window->DrawableSize();
  engine::Screen::SetSize(_size.x, _size.y);
  return true;
}

bool ShippedSceneWindow::Load(const std::string& sceneName) {
  if (!_renderer || !_resources) {
    _error = "Load before Open";
    return false;
  }
  _scene = std::make_unique<engine::Scene>();
  engine::AudioSystem::Open(*_scene, engine::AudioMode::None);
  if (!_resources->LoadScene(sceneName, *_scene)) {
    _error = _resources->lastError();
    return false;
  }
  engine::RenderSystem::Of(*_scene).Attach(*_renderer);
  _attached = true;
  return true;
}

void ShippedSceneWindow::Run(float seconds) {
  // Rounds to the nearest frame: 0.33 s is 19.8 frames and runs 20.
  const int frames = static_cast<int>(seconds * 60 + 0.5f);
  for (int i = 0; i < frames; ++i) {
    _scene->Tick(1 / 60.0f);
    if (i + 1 < frames) _window->SwapBuffers();
  }
}

engine::Image ShippedSceneWindow::Shoot(const std::string& fileName) {
  // Must come before SwapBuffers, which leaves the back buffer's contents undefined.
  engine::Image frame = engine::Screenshot::ReadFramebuffer(_size);
  if (const char* shots = std::getenv("BRAWL_SHOTS_DIR")) {
    std::string error;
    if (!frame.WritePng((fs::path(shots) / fileName).string(), &error))
      ADD_FAILURE() << "cannot write " << fileName << " to " << shots << ": " << error;
  }
  _window->SwapBuffers();
  return frame;
}

double Share(const engine::Image& image, double left, double top, double right, double bottom,
             const std::function<bool(glm::u8vec4)>& test) {
  int hits = 0, total = 0;
  // Bounds truncate and the end is excluded, so rectangles sharing an edge do not count a row
  // twice: at height 585, 0.5 is row 292 for both.
  for (int y = static_cast<int>(top * image.height); y < static_cast<int>(bottom * image.height); ++y)
    for (int x = static_cast<int>(left * image.width); x < static_cast<int>(right * image.width); ++x) {
      ++total;
      hits += test(image.Pixel(x, y));
    }
  // A rectangle that covers no pixels gives 0 instead of dividing by zero.
  return total ? static_cast<double>(hits) / total : 0.0;
}

}  // namespace test_support
