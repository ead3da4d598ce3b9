// Frame time of the demo arena (every kind of draw the renderer has) in the real window at the
// game's 540 x 1170 portrait size. Run it under a display, for example:
//   xvfb-run -a -s "-screen 0 1080x2340x24" build/render-release/bench/render/bench_render
// A frame is the whole loop step: input, filling the frame, rendering and presenting.

#include "engine/platform/Window.h"
#include "engine/render/Renderer.h"
#include "engine/render/demo/DemoScene.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

engine::Window* SharedWindow(std::string* error) {
  static std::string openError;
  static std::unique_ptr<engine::Window> window = [] {
    engine::WindowOptions options;  // 540 x 1170, vsync off
    return engine::Window::Create(options, &openError);
  }();
  *error = openError;
  return window.get();
}

void DemoSceneFrame(benchmark::State& state) {
  std::string error;
  engine::Window* window = SharedWindow(&error);
  if (!window) {
    state.SkipWithError(("no window: " + error).c_str());
    return;
  }
  engine::RendererOptions options;
  options.msaaSamples = static_cast<int>(state.range(0));
  auto renderer = engine::Renderer::Create(options, &error);
  if (!renderer) {
    state.SkipWithError(("no renderer: " + error).c_str());
    return;
  }
  engine::DemoScene scene;
  engine::RenderFrame frame;
  float time = 0.0f;
  auto step = [&] {
    window->PollEvents();
    scene.Fill(frame, time, window->DrawableSize());
    renderer->Render(frame);
    window->SwapBuffers();
    time += 1.0f / 60.0f;
  };
  for (int i = 0; i < 30; ++i) step();  // shader compilation and first uploads happen here

  std::vector<double> frameMs;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    step();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(seconds);
    frameMs.push_back(seconds * 1000.0);
  }
  std::sort(frameMs.begin(), frameMs.end());
  const auto percentile = [&](double p) {
    return frameMs[std::min(frameMs.size() - 1, static_cast<size_t>(p * static_cast<double>(frameMs.size())))];
  };
  state.counters["median_ms"] = percentile(0.5);
  state.counters["p99_ms"] = percentile(0.99);
  state.counters["msaa"] = renderer->MsaaSamples();
  state.counters["draws"] = renderer->Stats().drawCalls;
  state.counters["triangles"] = renderer->Stats().triangles;
  state.SetLabel(window->VideoDriver() + " " + std::to_string(window->DrawableSize().x) + "x" +
                 std::to_string(window->DrawableSize().y));
}

}  // namespace

BENCHMARK(DemoSceneFrame)
    ->Arg(4)
    ->Arg(0)
    ->ArgName("msaa")
    ->Iterations(600)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
