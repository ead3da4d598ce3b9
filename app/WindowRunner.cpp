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
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UiSystem.h"

namespace {

/// Frame times in a fixed histogram (0.1 ms bins up to 1 s; longer frames count as 1 s), so a long
/// session keeps no list of them.
class FrameTimes {
 public:
  void Add(double milliseconds) {
    const auto bin = static_cast<size_t>(std::clamp(milliseconds / kBinMs, 0.0, static_cast<double>(kBins - 1)));
    ++bins_[bin];
    ++count_;
  }
  int count() const { return count_; }
  /// The frame time below which `fraction` of the frames fall [Units: ms], to the bin's width.
  double Percentile(double fraction) const {
    const double wanted = fraction * count_;
    int seen = 0;
    for (size_t i = 0; i < kBins; ++i) {
      seen += bins_[i];
      if (seen >= wanted && seen > 0) return (static_cast<double>(i) + 0.5) * kBinMs;
    }
    return 0.0;
  }

 private:
  static constexpr double kBinMs = 0.1;
  static constexpr size_t kBins = 10000;
  std::vector<int> bins_ = std::vector<int>(kBins, 0);
  int count_ = 0;
};

}  // namespace

int ChooseMsaaSamples(const std::string& glDescription, const char* msaaEnvironment) {
  if (msaaEnvironment && *msaaEnvironment) {
    char* end = nullptr;
    const long value = std::strtol(msaaEnvironment, &end, 10);
    if (*end == '\0' && value >= 0 && value <= 16) return static_cast<int>(value);
    spdlog::warn("RunInWindow: BRAWL_MSAA={} is not a number from 0 to 16; ignored", msaaEnvironment);
  }
  const bool software =
      glDescription.find("llvmpipe") != std::string::npos || glDescription.find("softpipe") != std::string::npos;
  return software ? 0 : 4;
}

int RunInWindow(engine::Scene& scene, const WindowRunOptions& options) {
  std::string error;
  std::unique_ptr<engine::Window> window = engine::Window::Create(options.window, &error);
  if (!window) {
    std::cerr << "brawl-isle: cannot open the game window: " << error << " (use --headless to run without one)\n";
    return 1;
  }
  engine::RendererOptions rendererOptions;
  rendererOptions.msaaSamples = ChooseMsaaSamples(window->GlDescription(), std::getenv("BRAWL_MSAA"));
  std::unique_ptr<engine::Renderer> renderer = engine::Renderer::Create(rendererOptions, &error);
  if (!renderer) {
    std::cerr << "brawl-isle: cannot start the renderer: " << error << "\n";
    return 1;
  }
  // The multisampled target is made with the first frame (FrameTarget logs what it got).
  spdlog::info("RunInWindow: {}x{} pixels, asking for {}x MSAA", window->DrawableSize().x, window->DrawableSize().y,
               rendererOptions.msaaSamples);

  engine::Screen::SetSize(window->DrawableSize().x, window->DrawableSize().y);
  if (!engine::AudioSystem::Of(scene).opened()) engine::AudioSystem::Open(scene, engine::AudioMode::Default);
  engine::RenderSystem& render = engine::RenderSystem::Of(scene);
  render.Attach(*renderer);

  using Clock = std::chrono::steady_clock;
  FrameTimes frameTimes;
  auto last = Clock::now();
  bool firstFrame = true;
  bool firstFrameShown = false;
  int exitCode = 0;
  while (!(options.stopRequested && *options.stopRequested)) {
    const std::vector<engine::InputEvent>& events = window->PollEvents();
    for (const engine::InputEvent& e : events)
      if (e.type == engine::InputEventType::WindowResized) engine::Screen::SetSize(e.size.x, e.size.y);
    if (window->QuitRequested()) break;
    if (engine::UiSystem* ui = scene.GetSystem<engine::UiSystem>()) {
      for (const engine::InputEvent& e : events) ui->HandleEvent(e);  // one by one: no list a frame
    }

    const auto now = Clock::now();
    const double realDelta = firstFrame ? 0.0 : std::chrono::duration<double>(now - last).count();
    if (!firstFrame) frameTimes.Add(realDelta * 1000.0);
    last = now;
    firstFrame = false;
    scene.Tick(static_cast<float>(realDelta));

    // The frame just drawn ends at its start plus its length of game clock.
    const engine::Clock& clock = scene.clock();
    const bool timeUp = options.seconds && clock.timeAsDouble() + clock.deltaTime() + 1e-9 >= *options.seconds;
    if (timeUp && options.screenshot) {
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
    if (timeUp) break;
  }

  scene.Quit();
  render.Detach();
  if (frameTimes.count() > 0) {
    spdlog::info("RunInWindow: {} frames, median {:.1f} ms, 99th percentile {:.1f} ms", frameTimes.count(),
                 frameTimes.Percentile(0.5), frameTimes.Percentile(0.99));
  }
  return exitCode;
}
