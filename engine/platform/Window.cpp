/*
 * Brings up SDL video, a window and a GL context in one sequence, then feeds SDL's event queue
 * into the engine's input list. Create goes from display check to GL attributes, window, context
 * and version check, and gives up at the first step that fails. PollEvents handles resizes and
 * gamepad connections itself and hands other events to the translator, which appends to the same
 * list. The window and drawable sizes are cached here and copied into the translator by
 * RefreshSizes, so the two stay in step only if size changes go through it.
 */
#include "engine/platform/Window.h"

#include "engine/platform/QuietStandardError.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <spdlog/spdlog.h>

#include <algorithm>

namespace engine {

namespace {

// SDL_GetError gives an empty string when no error is recorded; the fallback keeps messages from
// ending in empty brackets.
std::string SdlError() {
  const char* text = SDL_GetError();
  return text && *text ? text : "no reason given";
}

void SetError(std::string* error, const std::string& message) {
  if (error)
    *error = message;
  else
    spdlog::error("Window::Create: {}", message);
}

// SDL's stand-in drivers: no screen anybody looks at.
bool IsScreenlessDriver(const std::string& driver) { return driver == "offscreen" || driver == "dummy"; }

bool VideoDriverRequested() {
  const char* requested = SDL_GetHint(SDL_HINT_VIDEODRIVER);  // also reads SDL_VIDEODRIVER
  return requested && *requested;
}

// The usable areas of the connected displays, the primary one first.
std::vector<WindowRect> UsableDisplayAreas() {
  std::vector<WindowRect> areas;
  const int count = SDL_GetNumVideoDisplays();
  for (int i = 0; i < count; ++i) {
    SDL_Rect r;
    // Falls back to the display's full bounds when the usable area is unavailable and skips a
    // display that gives neither. The list can therefore be empty, in which case PlaceWindow
    // leaves the position open.
    if (SDL_GetDisplayUsableBounds(i, &r) != 0 && SDL_GetDisplayBounds(i, &r) != 0) continue;
    if (r.w > 0 && r.h > 0) areas.push_back({{r.x, r.y}, {r.w, r.h}});
  }
  return areas;
}

// glGetString returns null on an error, and building a std::string from null is undefined
// behaviour.
const char* GlString(GLenum name) {
  const GLubyte* text = glGetString(name);
  return text ? reinterpret_cast<const char*>(text) : "?";
}

}  // namespace

std::unique_ptr<Window> Window::Create(const WindowOptions& options, std::string* error) {
  // Held by the unique_ptr from the start, so every early return below runs the destructor, which
  // releases just the parts already made. make_unique cannot be used because the constructor is
  // private.
  std::unique_ptr<Window> window(new Window());
  window->api_ = options.api;

  // Touches must not also arrive as mouse clicks (the translator already drops SDL's synthetic
  // mouse events, this keeps the mouse from faking touches the other way round).
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // Keep the desktop compositor running; a game window should not switch it off.
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");

  constexpr const char* kSetADisplay = "set DISPLAY or WAYLAND_DISPLAY";
  int videoInit = 0;
  {
    // A driver the user named is left to speak for itself.
    QuietStandardError quiet(options.quietDisplayProbe && !VideoDriverRequested());
    // The enclosing block ends right after this call, which restores standard error before any
    // message below is written.
    videoInit = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  }
  if (videoInit != 0) {
    SetError(error, "no display to open it on (" + SdlError() + "; " + kSetADisplay + ")");
    return nullptr;
  }
  // Recorded only once the init has succeeded: the destructor quits exactly the subsystems noted
  // here, and SDL counts inits and quits per subsystem.
  window->sdlSubsystems_ = SDL_INIT_VIDEO | SDL_INIT_EVENTS;
  if (const char* driver = SDL_GetCurrentVideoDriver()) window->videoDriver_ = driver;
  if (IsScreenlessDriver(window->videoDriver_) && !VideoDriverRequested()) {
    // SDL found no display and fell back on a driver that shows nothing.
    SetError(error, std::string("no display to open it on (") + kSetADisplay + ")");
    return nullptr;
  }
  // Gamepads are a bonus: a failure here only means no gamepads.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
    window->sdlSubsystems_ |= SDL_INIT_GAMECONTROLLER;
  } else {
    spdlog::warn("Window::Create: gamepads unavailable ({})", SdlError());
  }

  // These attributes are global to SDL and outlive a window, so values left by an earlier one are
  // cleared first. They must all be set before SDL_CreateWindow, which picks the pixel format from
  // them.
  SDL_GL_ResetAttributes();
  if (options.api == GlApi::Es30) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  } else {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
  }
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  // The renderer draws into its own multisampled target; the window's framebuffer keeps a depth
  // buffer only for the fallback path where that target cannot be made.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  const glm::ivec2 wanted(std::max(1, options.width), std::max(1, options.height));
  // This default, the wanted size with no position, stands when fitting is turned off or the
  // driver has no screen; a missing position becomes SDL's centred one below.
  WindowPlacement placement{wanted, std::nullopt};
  if (options.maxDisplayHeightFraction > 0.0f && !IsScreenlessDriver(window->videoDriver_))
    placement = PlaceWindow(wanted, options.remembered, UsableDisplayAreas(), options.maxDisplayHeightFraction);
  const int x = placement.position ? placement.position->x : static_cast<int>(SDL_WINDOWPOS_CENTERED);
  const int y = placement.position ? placement.position->y : static_cast<int>(SDL_WINDOWPOS_CENTERED);
  window->window_ = SDL_CreateWindow(options.title.c_str(), x, y, placement.size.x, placement.size.y, flags);
  if (!window->window_) {
    SetError(error,
             "could not open a window with OpenGL on video driver '" + window->videoDriver_ + "' (" + SdlError() + ")");
    return nullptr;
  }
  // Kept in step with the creation flags, so the first ToggleFullscreen of a window that started
  // fullscreen leaves that mode.
  window->fullscreen_ = options.fullscreen;

  window->context_ = SDL_GL_CreateContext(window->window_);
  if (!window->context_) {
    SetError(error, std::string("could not create an ") +
                        (options.api == GlApi::Es30 ? "OpenGL ES 3.0" : "OpenGL 3.3 core") + " context (" + SdlError() +
                        ")");
    return nullptr;
  }
  SDL_GL_MakeCurrent(window->window_, window->context_);

  // Epoxy asks the current context, so this has to follow SDL_GL_MakeCurrent. It encodes the
  // version as ten times the major number plus the minor: 33 is 3.3, and 46 is printed as 4.6.
  // Whether the limit is 30 or 33 depends on the kind of context obtained, not on the one
  // requested.
  const int version = epoxy_gl_version();
  const bool es = !epoxy_is_desktop_gl();
  if (version < (es ? 30 : 33)) {
    SetError(error, "the GL context is version " + std::to_string(version / 10) + "." + std::to_string(version % 10) +
                        ", the renderer needs " + (es ? "OpenGL ES 3.0" : "OpenGL 3.3"));
    return nullptr;
  }
  window->glDescription_ = std::string(GlString(GL_VERSION)) + " / " + GlString(GL_RENDERER);

  // The result is ignored on purpose: a refusal is not fatal, and vsync_ then keeps its initial
  // false.
  window->SetVsync(options.vsync);
  // Gives the translator its scale before the first PollEvents; until then it works with a 1 x 1
  // surface.
  window->RefreshSizes();
  spdlog::debug("Window: {}x{} points, {}x{} pixels, driver {}, GL {}", window->windowSize_.x, window->windowSize_.y,
                window->drawableSize_.x, window->drawableSize_.y, window->videoDriver_, window->glDescription_);
  return window;
}

// Goes in reverse order of creation: gamepads and window must be gone before their subsystems
// quit, and the context goes before its window. The null checks matter because Create also
// destroys half-built windows here.
Window::~Window() {
  for (auto& [id, pad] : gamepads_) SDL_GameControllerClose(pad);
  gamepads_.clear();
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  if (sdlSubsystems_) SDL_QuitSubSystem(sdlSubsystems_);
}

// Reads the sizes back from SDL rather than trusting the requested ones, since a window manager
// may grant something else.
void Window::RefreshSizes() {
  SDL_GetWindowSize(window_, &windowSize_.x, &windowSize_.y);
  SDL_GL_GetDrawableSize(window_, &drawableSize_.x, &drawableSize_.y);
  translator_.SetSurfaceSize(windowSize_, drawableSize_);
}

WindowRect Window::Placement() const {
  WindowRect rect;
  SDL_GetWindowPosition(window_, &rect.position.x, &rect.position.y);
  rect.size = windowSize_;
  // SDL reports where the window's contents start; a window manager places the frame around them
  // at the position asked for, so give back the frame's corner or the window creeps down by its
  // title bar on every launch.
  int top = 0, left = 0;
  // With contents at (100, 130), a left border of 2 and a title bar of 30, the result is (98,
  // 100). Where the driver cannot report borders, the contents' corner is returned unchanged.
  if (SDL_GetWindowBordersSize(window_, &top, &left, nullptr, nullptr) == 0) rect.position -= glm::ivec2(left, top);
  return rect;
}

float Window::PixelScale() const {
  return windowSize_.x > 0 ? static_cast<float>(drawableSize_.x) / static_cast<float>(windowSize_.x) : 1.0f;
}

void Window::MakeCurrent() { SDL_GL_MakeCurrent(window_, context_); }

void Window::SwapBuffers() { SDL_GL_SwapWindow(window_); }

bool Window::SetVsync(bool vsync) {
  if (SDL_GL_SetSwapInterval(vsync ? 1 : 0) != 0) {
    spdlog::debug("Window::SetVsync: the driver refused swap interval {} ({})", vsync ? 1 : 0, SdlError());
    return false;
  }
  // Reached only after the driver accepted, so Vsync() reports the last setting that took effect.
  vsync_ = vsync;
  return true;
}

void Window::SetFullscreen(bool fullscreen) {
  if (SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    spdlog::warn("Window::SetFullscreen: refused by the video driver ({})", SdlError());
    // fullscreen_ is left alone on a refusal, so the next toggle asks for the same change again.
    return;
  }
  fullscreen_ = fullscreen;
  RefreshSizes();
}

void Window::OpenGamepad(int deviceIndex) {
  SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
  if (!pad) {
    spdlog::warn("Window: could not open gamepad {} ({})", deviceIndex, SdlError());
    return;
  }
  // A device index is only a position in SDL's current list and shifts as gamepads come and go.
  // The instance id stays with the gamepad while it is connected, and it is what axis and removal
  // events carry.
  const int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
  gamepads_.emplace_back(id, pad);
  spdlog::info("Window: gamepad {} connected: {}", id, SDL_GameControllerName(pad) ? SDL_GameControllerName(pad) : "?");
  InputEvent e;
  e.type = InputEventType::GamepadConnected;
  e.gamepadId = id;
  events_.push_back(e);
}

void Window::CloseGamepad(int instanceId) {
  auto it = std::find_if(gamepads_.begin(), gamepads_.end(), [&](const auto& p) { return p.first == instanceId; });
  // A gamepad that could not be opened was never listed, so its removal is ignored and no
  // disconnect is reported without a matching connect.
  if (it == gamepads_.end()) return;
  SDL_GameControllerClose(it->second);
  gamepads_.erase(it);
  translator_.ForgetGamepad(instanceId);
  InputEvent e;
  e.type = InputEventType::GamepadDisconnected;
  e.gamepadId = instanceId;
  events_.push_back(e);
}

const std::vector<InputEvent>& Window::PollEvents() {
  // Clearing keeps the vector's capacity for reuse, but anything the caller still refers to from
  // the previous list is gone.
  events_.clear();
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    switch (event.type) {
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          const glm::ivec2 before = drawableSize_;
          RefreshSizes();
          if (drawableSize_ != before) {
            InputEvent e;
            e.type = InputEventType::WindowResized;
            e.size = drawableSize_;
            events_.push_back(e);
          }
        }
        break;
      case SDL_CONTROLLERDEVICEADDED:
        OpenGamepad(event.cdevice.which);
        break;
      case SDL_CONTROLLERDEVICEREMOVED:
        CloseGamepad(event.cdevice.which);
        break;
      default: {
        // Marks where this SDL event's output begins, so the loop below looks only at what
        // Translate has just added.
        const size_t first = events_.size();
        translator_.Translate(event, events_);
        for (size_t i = first; i < events_.size(); ++i) {
          const InputEvent& e = events_[i];
          if (e.type == InputEventType::QuitRequested) quitRequested_ = true;
          // Key repeats are skipped, or holding F11 would flip the mode back and forth.
          // ToggleFullscreen must not append to events_, because e refers into that vector and the
          // loop is still walking it.
          if (e.type == InputEventType::KeyDown && e.key == Key::F11 && !e.repeat) ToggleFullscreen();
        }
        break;
      }
    }
  }
  return events_;
}

}  // namespace engine
