#pragma once
// WindowRunner: the game's window and the loop that plays a loaded scene in it.
//
// OpenGameWindow opens the window (portrait 540 x 1170 points at most 90 % of the screen's height,
// resizable, F11 for fullscreen; see engine/platform/Window.h) where the player left it last time
// (kept in the preferences store under "window.x", "window.y", "window.width" and "window.height",
// points), and the renderer. main opens it before loading anything, so that without a display the
// player reads one line at once.
//
// RunInWindow keeps Screen at the drawable size (at start and on every resize: the UI canvas
// scales with it), opens the scene's audio device (AudioMode::Default, unless the scene's audio
// was opened already; without a sound card the game carries on silently) and attaches the renderer
// to the scene's RenderSystem. Then, every frame:
//   1. the window's events are polled; the UI gets them first (UiSystem::HandleInput);
//   2. scene.Tick(the real time since the last frame): the RenderSystem draws in its Render phase;
//   3. on the frame that reaches `seconds` of game clock, the screenshot is written (before the swap);
//   4. the frame is shown (swap).
// It stops when the window is closed, when `seconds` of game clock have passed, when `finished`
// says so, or when `stopRequested` becomes non-zero (a SIGINT handler sets it), then calls
// scene.Quit() so every component hears the application-quit notice while the window and renderer
// still exist, stores the window's placement (unless it is fullscreen) and logs the frame
// statistics (median, 99th percentile and maximum of the real frame time, and of each render pass's
// GPU time: engine/render/FrameStatistics.h). At debug level it logs how long the start
// took, from `startTime` to the first frame shown.
//
// Multisampling: 4x, but none when the GL driver is Mesa's software rasteriser (llvmpipe or
// softpipe, as on a machine without a GPU or under Xvfb), where 4x MSAA costs 15 ms or more a frame
// at 540 x 1170. BRAWL_MSAA=N in the environment (0 to 16) overrides both.

#include <chrono>
#include <csignal>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/platform/Window.h"
#include "engine/render/Renderer.h"

namespace engine {
class Scene;
}

struct WindowRunOptions {
  std::optional<double> seconds;          ///< quit after this much game clock [Units: s]
  std::optional<std::string> screenshot;  ///< with `seconds`: a PNG of the last frame, this path
  /// When the program started (main's first line).
  std::chrono::steady_clock::time_point startTime = std::chrono::steady_clock::now();
  /// The renderer's render scale (engine/render/RenderScale.h); 0: its default for the GL in use.
  float renderScale = 0.0f;
  /// Polled every frame; non-zero asks the loop to stop (set it from a signal handler).
  const volatile std::sig_atomic_t* stopRequested = nullptr;
  /// Asked after every frame; true stops the loop (the autoplay driver's last game is over).
  std::function<bool()> finished;
};

/// The window and the renderer drawing into it. The renderer needs the window's GL context: it is
/// declared after the window, so it is destroyed first.
struct GameWindow {
  std::unique_ptr<engine::Window> window;
  std::unique_ptr<engine::Renderer> renderer;
};

/// Opens the window (at the placement remembered in the preferences store, when there is one) and
/// the renderer. Null and a sentence in `error` when either cannot be made; without a display the
/// sentence starts with "no display".
std::unique_ptr<GameWindow> OpenGameWindow(const engine::WindowOptions& options, std::string* error);

/// Runs `scene` in `window` as described above. Returns the process exit code: 0, or 1 when the
/// screenshot cannot be written.
int RunInWindow(engine::Scene& scene, GameWindow& window, const WindowRunOptions& options);

/// The multisampling OpenGameWindow asks for: BRAWL_MSAA's value when `msaaEnvironment` holds a
/// whole number from 0 to 16, else 0 for a software GL driver (named in `glDescription`), else 4.
int ChooseMsaaSamples(const std::string& glDescription, const char* msaaEnvironment);
