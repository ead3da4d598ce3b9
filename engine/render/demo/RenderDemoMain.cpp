// render-demo: opens the game window and draws the demo arena, to look at the renderer and to
// take reference screenshots:  render-demo --seconds 3 --screenshot out.png

#include "engine/platform/Window.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screenshot.h"
#include "engine/render/demo/DemoScene.h"

#include <spdlog/spdlog.h>
#include <CLI/CLI.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

// Returns 0 after a normal run or a help request, 2 for a bad command line, and 1 when the window,
// the renderer or the screenshot fails.
int main(int argc, char** argv) {
  CLI::App app{"Brawl Isle render demo"};
  double seconds = 0.0;
  std::string screenshot;
  int msaa = 4;
  bool vsync = false;
  int width = 540, height = 1170;
  app.add_option("--seconds", seconds, "quit after this many seconds (0: run until the window closes)")
      ->check(CLI::NonNegativeNumber);
  app.add_option("--screenshot", screenshot, "save the last frame as a PNG (needs --seconds)");
  app.add_option("--msaa", msaa, "multisamples of the 3D scene (0 turns it off)")->check(CLI::Range(0, 16));
  app.add_flag("--vsync", vsync, "wait for the display refresh");
  app.add_option("--width", width, "window width in points")->check(CLI::Range(64, 8192));
  app.add_option("--height", height, "window height in points")->check(CLI::Range(64, 8192));
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // CLI11 also throws for --help, whose exit code is 0. app.exit prints the matching text, and
    // its various error codes are folded into 2.
    return app.exit(e) == 0 ? 0 : 2;
  }
  // Only the time limit marks a frame as the last one, so without it the loop would never reach
  // the capture.
  if (!screenshot.empty() && seconds <= 0.0) {
    std::fprintf(stderr, "render-demo: --screenshot needs --seconds\n");
    return 2;
  }

  engine::WindowOptions options;
  options.vsync = vsync;
  options.width = width;
  options.height = height;
  std::string error;
  auto window = engine::Window::Create(options, &error);
  if (!window) {
    std::fprintf(stderr, "render-demo: %s\n", error.c_str());
    return 1;
  }
  engine::RendererOptions rendererOptions;
  rendererOptions.msaaSamples = msaa;
  // Declared after the window, so the renderer is destroyed first on each return path below.
  auto renderer = engine::Renderer::Create(rendererOptions, &error);
  if (!renderer) {
    std::fprintf(stderr, "render-demo: %s\n", error.c_str());
    return 1;
  }

  engine::DemoScene scene;
  engine::RenderFrame frame;
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  auto last = start;
  std::vector<double> frameMs;
  while (!window->QuitRequested()) {
    for (const engine::InputEvent& e : window->PollEvents()) {
      // Escape leaves at once, skipping both the screenshot and the timing summary; closing the
      // window skips only the screenshot.
      if (e.type == engine::InputEventType::KeyDown && e.key == engine::Key::Escape) return 0;
    }
    const auto now = Clock::now();
    const double elapsed = std::chrono::duration<double>(now - start).count();
    frameMs.push_back(std::chrono::duration<double, std::milli>(now - last).count());
    last = now;
    // Decided before drawing, so the frame that crosses the limit is still rendered and shown:
    // with --seconds 3, a frame starting at 3.01 s is the last.
    const bool lastFrame = seconds > 0.0 && elapsed >= seconds;

    scene.Fill(frame, static_cast<float>(elapsed), window->DrawableSize());
    renderer->Render(frame);
    if (lastFrame && !screenshot.empty()) {
      // Capture sits between Render and SwapBuffers because a swap may leave the back buffer's
      // contents undefined.
      if (!engine::Screenshot::Capture(screenshot, window->DrawableSize(), &error)) {
        std::fprintf(stderr, "render-demo: %s\n", error.c_str());
        return 1;
      }
      spdlog::info("render-demo: wrote {}", screenshot);
    }
    window->SwapBuffers();
    if (lastFrame) break;
  }
  if (frameMs.size() > 2) {
    frameMs.erase(frameMs.begin());  // the first interval includes start-up
    // Sorting puts the median at index size / 2; for an even count that is the upper middle value,
    // such as the third of four.
    std::sort(frameMs.begin(), frameMs.end());
    spdlog::info("render-demo: {} frames, median {:.2f} ms, MSAA {}x, {} draw calls, {} triangles", frameMs.size(),
                 frameMs[frameMs.size() / 2], renderer->MsaaSamples(), renderer->Stats().drawCalls,
                 renderer->Stats().triangles);
  }
  return 0;
}
