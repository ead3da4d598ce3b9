#pragma once
// Window: the game's one SDL window with its OpenGL context, and the source of input events.
//
// Portrait by default (540 x 1170 points), resizable, high-DPI aware: the drawable (the GL
// framebuffer, in pixels) can be larger than the window (in points) on a high-density screen, and
// everything the engine draws or hit-tests uses drawable pixels. F11 toggles desktop fullscreen.
// The window fits the screen it opens on and can reopen where the player left it: see
// WindowPlacement.h for the rules, `WindowOptions::remembered` and `Window::Placement`.
//
// Displays. A real display (X11, Wayland, KMS) is used when there is one. SDL would otherwise fall
// back on its offscreen driver and the game would run where nobody can see it, so Create refuses
// the offscreen and dummy drivers unless they were asked for (SDL_VIDEODRIVER=offscreen, EGL with
// no X server, is how tests and screenshots on headless machines get a GL context). Those drivers
// have no screen to fit: the window gets exactly the size asked for there.
//
// Ownership: Window owns the SDL window, the GL context and the gamepads it opened. The renderer
// needs the context current on the calling thread, which Create leaves it. Single-threaded.

#include "engine/platform/InputEvent.h"
#include "engine/platform/InputTranslator.h"
#include "engine/platform/WindowPlacement.h"

#include <glm/vec2.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

struct SDL_Window;
struct _SDL_GameController;

namespace engine {

/// Which flavour of OpenGL to ask for. Desktop builds use GL 3.3 core; Es30 asks for OpenGL ES 3.0,
/// what phones run (tests use it to check that every shader also compiles as GLSL ES 3.00).
enum class GlApi { Desktop33Core, Es30 };

struct WindowOptions {
  std::string title = "Brawl Isle";
  int width = 540;    ///< wanted window width in points [Limit: > 0]
  int height = 1170;  ///< wanted window height in points [Limit: > 0]
  /// Where the player left the window last time (`Window::Placement` of that run), reused when it
  /// still lies on a display (WindowPlacement.h).
  std::optional<WindowRect> remembered;
  /// The window's height is at most this fraction of the usable height of the display it opens
  /// on (same aspect as width x height). 0 or less: no fitting, the window gets width x height.
  float maxDisplayHeightFraction = 0.9f;
  bool resizable = true;
  bool fullscreen = false;  ///< start in desktop fullscreen
  bool hidden = false;      ///< create the window without showing it (tests)
  /// Wait for the display's refresh on every swap. Off by default so benchmarks measure the
  /// renderer, not the monitor.
  bool vsync = false;
  GlApi api = GlApi::Desktop33Core;
  /// While SDL looks for a display (unless SDL_VIDEODRIVER names one), hold back what the system
  /// libraries it tries print on standard error (libwayland's "XDG_RUNTIME_DIR is invalid or not
  /// set" on a machine without Wayland): Create's own sentence says what matters. See
  /// QuietStandardError.h.
  bool quietDisplayProbe = true;
};

class Window {
 public:
  /// Opens the window and makes its GL context current. On failure (no display, no GL 3.3, ...)
  /// returns null and a sentence saying what failed and what to try: in `error` when given, else in
  /// the log. Without a display the sentence starts with "no display".
  static std::unique_ptr<Window> Create(const WindowOptions& options, std::string* error = nullptr);

  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  /// Drains SDL's queue and returns this frame's input events in order. The returned list is
  /// reused by the next call. Handles F11 (fullscreen toggle; the key events are still reported),
  /// opens gamepads as they connect and closes them as they go.
  const std::vector<InputEvent>& PollEvents();

  /// Presents the frame drawn since the last swap.
  void SwapBuffers();
  /// Makes this window's context current on the calling thread.
  void MakeCurrent();

  glm::ivec2 DrawableSize() const { return drawableSize_; }  ///< pixels
  glm::ivec2 WindowSize() const { return windowSize_; }      ///< points
  /// The window's frame (its decorations included) on the desktop: what to keep and pass back as
  /// `WindowOptions::remembered` next time. Meaningful when not fullscreen.
  WindowRect Placement() const;
  /// Drawable pixels per window point (1 on ordinary screens, 2 or more on high-density ones).
  float PixelScale() const;

  void SetFullscreen(bool fullscreen);
  void ToggleFullscreen() { SetFullscreen(!fullscreen_); }
  bool IsFullscreen() const { return fullscreen_; }

  /// Returns false when the driver refused the setting (the previous one stays).
  bool SetVsync(bool vsync);
  bool Vsync() const { return vsync_; }

  /// True once a QuitRequested event has been seen.
  bool QuitRequested() const { return quitRequested_; }
  int GamepadCount() const { return static_cast<int>(gamepads_.size()); }

  /// "4.5 (Core Profile) Mesa 22.3.6 / llvmpipe (LLVM 15.0.6, 256 bits)": for the log and reports.
  const std::string& GlDescription() const { return glDescription_; }
  /// SDL's name of the video driver in use ("x11", "wayland", "offscreen"...).
  const std::string& VideoDriver() const { return videoDriver_; }
  GlApi Api() const { return api_; }

  SDL_Window* NativeHandle() const { return window_; }
  void* NativeGlContext() const { return context_; }

 private:
  Window() = default;
  void RefreshSizes();
  void OpenGamepad(int deviceIndex);
  void CloseGamepad(int instanceId);

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  uint32_t sdlSubsystems_ = 0;
  glm::ivec2 windowSize_{0};
  glm::ivec2 drawableSize_{0};
  bool fullscreen_ = false;
  bool vsync_ = false;
  bool quitRequested_ = false;
  GlApi api_ = GlApi::Desktop33Core;
  std::string glDescription_;
  std::string videoDriver_;
  InputTranslator translator_;
  std::vector<InputEvent> events_;
  std::vector<std::pair<int, _SDL_GameController*>> gamepads_;  // instance id -> controller
};

}  // namespace engine
