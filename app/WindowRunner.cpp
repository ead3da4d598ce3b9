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
#include "engine/ui/UiSystem.h"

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
  rendererOptions.renderScale = options.renderScale;
  std::unique_ptr<engine::Renderer> renderer = engine::Renderer::Create(rendererOptions, &error);
  if (!renderer) {
    std::cerr << "brawl-isle: cannot start the renderer: " << error << "\n";
    return 1;
  }
  // The multisampled target is made with the first frame (FrameTarget logs what it got).
  spdlog::info("RunInWindow: {}x{} pixels, asking for {}x MSAA, render scale {:.2f}", window->DrawableSize().x,
               window->DrawableSize().y, rendererOptions.msaaSamples, renderer->RenderScale());

  engine::Screen::SetSize(window->DrawableSize().x, window->DrawableSize().y);
  if (!engine::AudioSystem::Of(scene).opened()) engine::AudioSystem::Open(scene, engine::AudioMode::Default);
  engine::RenderSystem& render = engine::RenderSystem::Of(scene);
  render.Attach(*renderer);

  using Clock = std::chrono::steady_clock;
  engine::FrameStatistics frameStats;
  auto last = Clock::now();
  bool firstFrame = true;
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
    if (!firstFrame) {
      frameStats.AddFrame(realDelta * 1000.0);
      frameStats.AddPasses(renderer->Stats());
    }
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
    if (timeUp || (options.finished && options.finished())) break;
  }

  scene.Quit();
  render.Detach();
  if (frameStats.Frames().Count() > 0) {
    for (const std::string& line : frameStats.Summary()) spdlog::info("RunInWindow: {}", line);
  }
  return exitCode;
}
