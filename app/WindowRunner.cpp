/*
 * Opens the game window with its renderer and plays a loaded scene in it until something asks to
 * stop. OpenGameWindow starts from the stored placement and picks the multisampling from the GL
 * driver the new window reports. RunInWindow then polls events, ticks the scene and swaps buffers
 * frame by frame, and stores the placement at the end. The preferences store thus links one run's
 * window to the next.
 */
#include "app/WindowRunner.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <vector>

#include <spdlog/spdlog.h>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/render/FrameStatistics.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/UiSystem.h"

namespace {

// The window's placement in the preferences store, in points.
constexpr const char* kWindowX = "window.x";
constexpr const char* kWindowY = "window.y";
constexpr const char* kWindowWidth = "window.width";
constexpr const char* kWindowHeight = "window.height";

std::optional<engine::WindowRect> RememberedPlacement(const engine::KeyValueStore& store) {
  // All four keys must be present: a partly stored placement counts as none, so no coordinate is
  // filled in with a default.
  for (const char* key : {kWindowX, kWindowY, kWindowWidth, kWindowHeight})
    if (!store.HasKey(key)) return std::nullopt;
  engine::WindowRect rect;
  rect.position = {store.GetInt(kWindowX), store.GetInt(kWindowY)};
  rect.size = {store.GetInt(kWindowWidth), store.GetInt(kWindowHeight)};
  return rect;
}

void RememberPlacement(engine::KeyValueStore& store, const engine::WindowRect& rect) {
  // With nothing stored, the empty optional differs from any rect, so the first placement is
  // written.
  if (RememberedPlacement(store) == rect) return;  // every write is an fsync: skip the unchanged
  store.SetInt(kWindowX, rect.position.x);
  store.SetInt(kWindowY, rect.position.y);
  store.SetInt(kWindowWidth, rect.size.x);
  store.SetInt(kWindowHeight, rect.size.y);
}

}  // namespace

int ChooseMsaaSamples(const std::string& glDescription, const char* msaaEnvironment) {
  if (msaaEnvironment && *msaaEnvironment) {
    char* end = nullptr;
    const long value = std::strtol(msaaEnvironment, &end, 10);
    // The end check refuses trailing text: 8 gives 8, while 8x, -1 and 17 fall through to the
    // warning and then to the driver's default.
    if (*end == '\0' && value >= 0 && value <= 16) return static_cast<int>(value);
    spdlog::warn("RunInWindow: BRAWL_MSAA={} is not a number from 0 to 16; ignored", msaaEnvironment);
  }
  const bool software =
      glDescription.find("llvmpipe") != std::string::npos || glDescription.find("softpipe") != std::string::npos;
  return software ? 0 : 4;
}

std::unique_ptr<GameWindow> OpenGameWindow(const engine::WindowOptions& requested, std::string* error) {
  engine::WindowOptions options = requested;
  if (!options.remembered) options.remembered = RememberedPlacement(engine::Preferences::Store());
  auto game = std::make_unique<GameWindow>();
  // The window must exist first: its driver description decides the renderer's options, and the
  // renderer needs its GL context.
  game->window = engine::Window::Create(options, error);
  if (!game->window) return nullptr;
  engine::RendererOptions rendererOptions;
  rendererOptions.msaaSamples = ChooseMsaaSamples(game->window->GlDescription(), std::getenv("BRAWL_MSAA"));
  game->renderer = engine::Renderer::Create(rendererOptions, error);
  if (!game->renderer) {
    if (error) *error = "cannot start the renderer: " + *error;
    return nullptr;
  }
  // The multisampled target is made with the first frame (FrameTarget logs what it got).
  spdlog::debug("OpenGameWindow: {}x{} pixels, asking for {}x MSAA", game->window->DrawableSize().x,
                game->window->DrawableSize().y, rendererOptions.msaaSamples);
  return game;
}

int RunInWindow(engine::Scene& scene, GameWindow& game, const WindowRunOptions& options) {
  engine::Window* window = game.window.get();
  std::string error;
  engine::Screen::SetSize(window->DrawableSize().x, window->DrawableSize().y);
  if (!engine::AudioSystem::Of(scene).opened()) engine::AudioSystem::Open(scene, engine::AudioMode::Default);
  engine::RenderSystem& render = engine::RenderSystem::Of(scene);
  render.Attach(*game.renderer);
  game.renderer->SetRenderScale(options.renderScale);
  spdlog::debug("RunInWindow: render scale {:.2f}", game.renderer->RenderScale());

  using Clock = std::chrono::steady_clock;
  engine::FrameStatistics frameStats;
  auto last = Clock::now();
  bool firstFrame = true;
  bool firstFrameShown = false;
  int exitCode = 0;
  while (!(options.stopRequested && *options.stopRequested)) {
    const std::vector<engine::InputEvent>& events = window->PollEvents();
    // The screen size is updated for the whole batch before the UI handles its first event, so
    // input is handled against the new size.
    for (const engine::InputEvent& e : events)
      if (e.type == engine::InputEventType::WindowResized) engine::Screen::SetSize(e.size.x, e.size.y);
    if (window->QuitRequested()) break;
    if (engine::UiSystem* ui = scene.GetSystem<engine::UiSystem>()) {
      for (const engine::InputEvent& e : events) ui->HandleEvent(e);  // one by one: no list a frame
    }

    const auto now = Clock::now();
    // The first tick gets a length of 0 and adds no sample; later ones measure from the previous
    // iteration's time stamp, so the swap is included.
    const double realDelta = firstFrame ? 0.0 : std::chrono::duration<double>(now - last).count();
    if (!firstFrame) {
      frameStats.AddFrame(realDelta * 1000.0);
      frameStats.AddPasses(game.renderer->Stats());
    }
    last = now;
    firstFrame = false;
    scene.Tick(static_cast<float>(realDelta));

    // The frame just drawn ends at its start plus its length of game clock.
    const engine::Clock& clock = scene.clock();
    // With a limit of 1 s at 60 frames a second, the frame starting at 59/60 s meets this; the
    // 1e-9 keeps rounding in the sum from costing one more frame.
    const bool timeUp = options.seconds && clock.timeAsDouble() + clock.deltaTime() + 1e-9 >= *options.seconds;
    if (timeUp && options.screenshot) {
      // This has to precede the swap, after which the back buffer's contents are undefined. A
      // failed write sets the exit code, and timeUp still ends the loop below.
      if (render.CaptureScreenshot(*options.screenshot, &error)) {
        spdlog::info("RunInWindow: wrote the screenshot {}", *options.screenshot);
      } else {
        std::cerr << "brawl-isle: cannot write the screenshot " << *options.screenshot << ": " << error << "\n";
        exitCode = 1;
      }
    }
    window->SwapBuffers();
    if (!firstFrameShown) {
      firstFrameShown = true;
      spdlog::debug("RunInWindow: first frame shown {:.0f} ms after start",
                    std::chrono::duration<double, std::milli>(Clock::now() - options.startTime).count());
    }
    if (timeUp || (options.finished && options.finished())) break;
  }

  scene.Quit();
  render.Detach();
  // A run that ends in fullscreen leaves the earlier windowed placement in the store.
  if (!window->IsFullscreen()) RememberPlacement(engine::Preferences::Store(), window->Placement());
  // A loop that ends before its second tick has measured no frame time, so there is no summary to
  // log.
  if (frameStats.Frames().Count() > 0) {
    for (const std::string& line : frameStats.Summary()) spdlog::info("RunInWindow: {}", line);
  }
  return exitCode;
}
