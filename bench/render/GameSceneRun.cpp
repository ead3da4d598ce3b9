/*
 * Plays a seeded match of the game scene and records how long each pass of the frame loop takes.
 * Types, preferences, resources and the random seed are set up first, because loading the scene
 * and its first frame build on them. The window comes before the renderer, and the renderer is
 * attached before the first tick. One unmeasured first frame leads into the match, then warm-up
 * frames and measured frames share a single loop.
 */
#include "bench/render/GameSceneRun.h"

#include "bench/render/ScriptedCameraPath.h"
#include "engine/EngineTypes.h"
#include "engine/audio/AudioSystem.h"
#include "engine/content/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/storage/Preferences.h"
#include "game/core/Game.h"
#include "game/core/GameTypes.h"
#include "game/core/VDBehaviour.h"

#include <algorithm>
#include <chrono>
#include <memory>

namespace bench {

// Frame times and statistics are added to what the result already holds, so pass a fresh one. On
// failure it may be partly filled. The error pointer must not be null.
bool RunGameScene(const GameSceneOptions& options, GameSceneResult& result, std::string* error) {
  engine::RegisterEngineTypes();
  RegisterGameTypes();

  // A returning player: the ads consent answered, so no first-launch dialog covers the match.
  engine::Preferences::Store().SetInt("GDPR_ADS1", 1);
  engine::Resources resources(options.contentDir);
  resources.MakeCurrent();
  engine::Random::InitState(options.seed);

  engine::WindowOptions windowOptions;
  windowOptions.width = options.width;
  windowOptions.height = options.height;
  windowOptions.resizable = false;
  std::unique_ptr<engine::Window> window = engine::Window::Create(windowOptions, error);
  if (!window) return false;
  using Clock = std::chrono::steady_clock;
  const auto beforeRenderer = Clock::now();
  engine::RendererOptions rendererOptions;
  rendererOptions.msaaSamples = engine::Renderer::IsSoftwareGl() ? 0 : 4;  // as the game chooses
  rendererOptions.renderScale = options.renderScale;
  rendererOptions.warmUpShaders = options.warmUpShaders;
  std::unique_ptr<engine::Renderer> renderer = engine::Renderer::Create(rendererOptions, error);
  if (!renderer) return false;
  result.rendererCreateMs = std::chrono::duration<double, std::milli>(Clock::now() - beforeRenderer).count();
  result.glRenderer = engine::Renderer::GlRendererName();
  result.renderScale = renderer->RenderScale();
  result.warmedUp = options.warmUpShaders;
  result.warmUpFrames = options.warmUpFrames;
  // Uses the drawable size in place of the requested one, since the two differ on high-density
  // displays.
  engine::Screen::SetSize(window->DrawableSize().x, window->DrawableSize().y);

  bool ok = true;
  {
    engine::Scene scene;
    engine::AudioSystem::Open(scene, engine::AudioMode::None);
    if (!resources.LoadScene("Scenes/Game", scene)) {
      *error = "cannot load Scenes/Game from " + options.contentDir + ": " + resources.lastError();
      ok = false;
    } else {
      engine::RenderSystem& render = engine::RenderSystem::Of(scene);
      render.Attach(*renderer);
      constexpr float kFrame = 1.0f / 60.0f;
      const auto beforeFirst = Clock::now();
      window->PollEvents();
      scene.Tick(kFrame);  // the first frame: Home is entered, the arena built
      window->SwapBuffers();
      result.firstFrameMs = std::chrono::duration<double, std::milli>(Clock::now() - beforeFirst).count();
      // This waits until the first frame has run, as the game enters Home there. Without a game or
      // a main camera, the step that needs it is skipped.
      if (Game* game = VDBehaviour::GAME.Get()) game->SetState(Game::States::Playing);
      if (engine::Camera* camera = engine::Camera::main()) camera->gameObject().AddComponent<ScriptedCameraPath>();

      auto last = Clock::now();
      // The inclusive bound adds one discarded frame: with 30 and 900, frames 0 to 30 count as
      // warm-up and 31 to 930 are the 900 measured ones.
      for (int frame = 0; frame <= options.warmUpFrames + options.frames; ++frame) {
        window->PollEvents();
        scene.Tick(kFrame);
        // With the defaults this saves measured frames 150, 300 and so on up to 900, six in all.
        // The interval must not be zero when a folder is set. The picture is taken before the
        // swap, while the drawn frame is still at hand.
        if (!options.shotsDir.empty() && frame > options.warmUpFrames &&
            (frame - options.warmUpFrames) % options.shotEvery == 0) {
          render.CaptureScreenshot(options.shotsDir + "/game-" + std::to_string(frame - options.warmUpFrames) + ".png");
        }
        window->SwapBuffers();
        const auto now = Clock::now();
        if (frame <= options.warmUpFrames) {
          result.warmUpMaxMs =
              std::max(result.warmUpMaxMs, std::chrono::duration<double, std::milli>(now - last).count());
        } else {
          const double ms = std::chrono::duration<double, std::milli>(now - last).count();
          result.frameMs.push_back(ms);
          result.stats.AddFrame(ms);
          result.stats.AddPasses(renderer->Stats());
        }
        // Each interval starts where the previous one ended, so no time between frames is lost.
        last = now;
      }
      result.msaa = renderer->MsaaSamples();
      result.drawCalls = renderer->Stats().drawCalls;
      result.triangles = renderer->Stats().triangles;
      // The scene quits while the renderer is still attached; the renderer itself outlives the
      // scene, which ends with this block.
      scene.Quit();
      render.Detach();
    }
  }
  return ok;
}

}  // namespace bench
