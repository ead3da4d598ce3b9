// The render benchmark, in the real window at the game's 540 x 1170 portrait size. Run it under a
// display, as bench/README.md says, for example on two cores like a modest phone:
//   LP_NUM_THREADS=2 taskset -c 0,1 xvfb-run -a -s "-screen 0 1080x2340x24" build/release/bench/render/bench_render
// Cases, in this order:
//   PlainTrianglesFloor  the floor: a plain SDL2 + GL 3.3 program filling the window with 15,362 lit
//                        triangles (PlainTriangles.h);
//   GameSceneMatch       the game scene through a match on the scripted camera path (GameSceneRun.h),
//                        at the renderer's default render scale (scale_pct 0) and at the given ones;
//   DemoSceneFrame       the renderer demo arena (every kind of draw), with and without 4x MSAA.
// A frame is a whole loop step: input, the frame's work and drawing, presenting. After the cases the
// program prints the frame statistics of each game run (median, 99th percentile and maximum, overall
// and per pass) against the floor, with the budgets. BRAWL_CONTENT_DIR overrides the content folder;
// BRAWL_BENCH_SHOTS=DIR saves a screenshot of every 150th game frame there; BRAWL_BENCH_NO_WARMUP=1
// leaves out the renderer's shader warm-up (run it with a fresh MESA_SHADER_CACHE_DIR to see what
// the warm-up saves).

#include "bench/render/GameSceneRun.h"
#include "bench/render/PlainTriangles.h"
#include "engine/platform/Window.h"
#include "engine/render/FrameStatistics.h"
#include "engine/render/Renderer.h"
#include "engine/render/demo/DemoScene.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 540;
constexpr int kHeight = 1170;
constexpr int kFrames = 900;

// The budgets the game's frames are held to (bench/README.md).
constexpr double kMedianBudgetMs = 8.0;
constexpr double kP99BudgetMs = 16.7;
constexpr double kMaxBudgetMs = 50.0;
constexpr double kFloorRatioBudget = 1.5;

double Percentile(std::vector<double> ms, double p) {
  if (ms.empty()) return 0.0;
  std::sort(ms.begin(), ms.end());
  return ms[std::min(ms.size() - 1, static_cast<size_t>(p * static_cast<double>(ms.size())))];
}

void SetFrameCounters(benchmark::State& state, const std::vector<double>& ms) {
  state.counters["median_ms"] = Percentile(ms, 0.5);
  state.counters["p99_ms"] = Percentile(ms, 0.99);
  state.counters["max_ms"] = ms.empty() ? 0.0 : *std::max_element(ms.begin(), ms.end());
}

std::string ContentDir() {
  const char* dir = std::getenv("BRAWL_CONTENT_DIR");
  return dir && *dir ? dir : BRAWL_BENCH_CONTENT_DIR;
}

bench::PlainTrianglesResult floorResult;
struct GameRun {
  int scalePercent;
  bench::GameSceneResult result;
};
std::vector<GameRun> gameRuns;

void PlainTrianglesFloor(benchmark::State& state) {
  for (auto _ : state) {
    floorResult = {};
    std::string error;
    if (!bench::RunPlainTriangles(kWidth, kHeight, kFrames, floorResult, &error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    double total = 0.0;
    for (double ms : floorResult.frameMs) total += ms;
    state.SetIterationTime(total / 1000.0 / static_cast<double>(floorResult.frameMs.size()));
  }
  SetFrameCounters(state, floorResult.frameMs);
  state.counters["triangles"] = floorResult.triangles;
  state.SetLabel(floorResult.glRenderer);
}

void GameSceneMatch(benchmark::State& state) {
  GameRun run{static_cast<int>(state.range(0)), {}};
  for (auto _ : state) {
    bench::GameSceneOptions options;
    options.contentDir = ContentDir();
    options.width = kWidth;
    options.height = kHeight;
    options.frames = kFrames;
    options.renderScale = static_cast<float>(run.scalePercent) / 100.0f;
    if (const char* shots = std::getenv("BRAWL_BENCH_SHOTS")) options.shotsDir = shots;
    options.warmUpShaders = std::getenv("BRAWL_BENCH_NO_WARMUP") == nullptr;
    run.result = {};
    std::string error;
    if (!bench::RunGameScene(options, run.result, &error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    double total = 0.0;
    for (double ms : run.result.frameMs) total += ms;
    state.SetIterationTime(total / 1000.0 / static_cast<double>(run.result.frameMs.size()));
  }
  SetFrameCounters(state, run.result.frameMs);
  state.counters["msaa"] = run.result.msaa;
  state.counters["render_scale"] = run.result.renderScale;
  state.counters["draws"] = run.result.drawCalls;
  state.counters["triangles"] = run.result.triangles;
  gameRuns.push_back(std::move(run));
}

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
  options.renderScale = 1.0f;  // the demo measures the renderer at full size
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
  for (int i = 0; i < 30; ++i) step();  // first uploads happen here

  std::vector<double> frameMs;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    step();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(seconds);
    frameMs.push_back(seconds * 1000.0);
  }
  SetFrameCounters(state, frameMs);
  state.counters["msaa"] = renderer->MsaaSamples();
  state.counters["draws"] = renderer->Stats().drawCalls;
  state.counters["triangles"] = renderer->Stats().triangles;
  state.SetLabel(window->VideoDriver() + " " + std::to_string(window->DrawableSize().x) + "x" +
                 std::to_string(window->DrawableSize().y));
}

const char* Verdict(bool met) { return met ? "met" : "MISSED"; }

void PrintReport() {
  if (floorResult.frameMs.empty() && gameRuns.empty()) return;
  const double floorMedian = Percentile(floorResult.frameMs, 0.5);
  std::printf("\n== Frame statistics at %d x %d (%s)\n", kWidth, kHeight, floorResult.glRenderer.c_str());
  if (!floorResult.frameMs.empty()) {
    std::printf("floor, %d lit triangles: median %.2f ms, 99th percentile %.2f ms, max %.2f ms\n",
                floorResult.triangles, floorMedian, Percentile(floorResult.frameMs, 0.99),
                *std::max_element(floorResult.frameMs.begin(), floorResult.frameMs.end()));
  }
  for (const GameRun& run : gameRuns) {
    const bench::GameSceneResult& r = run.result;
    std::printf("\ngame scene, render scale %.2f%s, MSAA %d:\n", r.renderScale,
                run.scalePercent == 0 ? " (the default)" : "", r.msaa);
    std::printf("  renderer made in %.0f ms%s, first frame %.1f ms, the next %d frames at most %.1f ms\n",
                r.rendererCreateMs, r.warmedUp ? " (shaders warmed up)" : " (no shader warm-up)", r.firstFrameMs,
                r.warmUpFrames, r.warmUpMaxMs);
    for (const std::string& line : r.stats.Summary()) std::printf("  %s\n", line.c_str());
    // The same figures as the summary above.
    const engine::TimeHistogram& frames = r.stats.Frames();
    const double median = frames.Median(), p99 = frames.Percentile(0.99), max = frames.Max();
    const double ratio = floorMedian > 0.0 ? median / floorMedian : 0.0;
    std::printf(
        "  budgets: median %.2f <= %.1f ms %s; p99 %.2f <= %.1f ms %s; max %.2f <= %.0f ms %s; "
        "%.2fx the floor <= %.1fx %s\n",
        median, kMedianBudgetMs, Verdict(median <= kMedianBudgetMs), p99, kP99BudgetMs, Verdict(p99 <= kP99BudgetMs),
        max, kMaxBudgetMs, Verdict(max <= kMaxBudgetMs), ratio, kFloorRatioBudget, Verdict(ratio <= kFloorRatioBudget));
  }
}

}  // namespace

BENCHMARK(PlainTrianglesFloor)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(GameSceneMatch)
    ->Arg(0)
    ->Arg(100)
    ->ArgName("scale_pct")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(DemoSceneFrame)
    ->Arg(4)
    ->Arg(0)
    ->ArgName("msaa")
    ->Iterations(600)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  PrintReport();
  benchmark::Shutdown();
  return 0;
}
