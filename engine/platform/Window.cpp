#include "engine/platform/Window.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <spdlog/spdlog.h>

#include <algorithm>

namespace engine {

namespace {

std::string SdlError() {
  const char* text = SDL_GetError();
  return text && *text ? text : "no reason given";
}

void SetError(std::string* error, const std::string& message) {
  spdlog::error("{}", message);
  if (error) *error = message;
}

const char* GlString(GLenum name) {
  const GLubyte* text = glGetString(name);
  return text ? reinterpret_cast<const char*>(text) : "?";
}

}  // namespace

std::unique_ptr<Window> Window::Create(const WindowOptions& options, std::string* error) {
  std::unique_ptr<Window> window(new Window());
  window->api_ = options.api;

  // Touches must not also arrive as mouse clicks (the translator already drops SDL's synthetic
  // mouse events, this keeps the mouse from faking touches the other way round).
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // Keep the desktop compositor running; a game window should not switch it off.
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");

  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    SetError(error, "Window::Create: no display available (" + SdlError() +
                        "). Set DISPLAY, run under xvfb-run, or use SDL_VIDEODRIVER=offscreen.");
    return nullptr;
  }
  window->sdlSubsystems_ = SDL_INIT_VIDEO | SDL_INIT_EVENTS;
  // Gamepads are a bonus: a failure here only means no gamepads.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
    window->sdlSubsystems_ |= SDL_INIT_GAMECONTROLLER;
  } else {
    spdlog::warn("Window::Create: gamepads unavailable ({})", SdlError());
  }
  if (const char* driver = SDL_GetCurrentVideoDriver()) window->videoDriver_ = driver;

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
  window->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     std::max(1, options.width), std::max(1, options.height), flags);
  if (!window->window_) {
    SetError(error, "Window::Create: could not open a window with OpenGL on video driver '" + window->videoDriver_ +
                        "' (" + SdlError() + ").");
    return nullptr;
  }
  window->fullscreen_ = options.fullscreen;

  window->context_ = SDL_GL_CreateContext(window->window_);
  if (!window->context_) {
    SetError(error, std::string("Window::Create: could not create an ") +
                        (options.api == GlApi::Es30 ? "OpenGL ES 3.0" : "OpenGL 3.3 core") + " context (" + SdlError() +
                        ").");
    return nullptr;
  }
  SDL_GL_MakeCurrent(window->window_, window->context_);

  const int version = epoxy_gl_version();
  const bool es = !epoxy_is_desktop_gl();
  if (version < (es ? 30 : 33)) {
    SetError(error, "Window::Create: the GL context is version " + std::to_string(version / 10) + "." +
                        std::to_string(version % 10) + ", the renderer needs " + (es ? "OpenGL ES 3.0" : "OpenGL 3.3") +
                        ".");
    return nullptr;
  }
  window->glDescription_ = std::string(GlString(GL_VERSION)) + " / " + GlString(GL_RENDERER);

  window->SetVsync(options.vsync);
  window->RefreshSizes();
  spdlog::info("Window: {}x{} points, {}x{} pixels, driver {}, GL {}", window->windowSize_.x, window->windowSize_.y,
               window->drawableSize_.x, window->drawableSize_.y, window->videoDriver_, window->glDescription_);
  return window;
}

Window::~Window() {
  for (auto& [id, pad] : gamepads_) SDL_GameControllerClose(pad);
  gamepads_.clear();
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  if (sdlSubsystems_) SDL_QuitSubSystem(sdlSubsystems_);
}

void Window::RefreshSizes() {
  SDL_GetWindowSize(window_, &windowSize_.x, &windowSize_.y);
  SDL_GL_GetDrawableSize(window_, &drawableSize_.x, &drawableSize_.y);
  translator_.SetSurfaceSize(windowSize_, drawableSize_);
}

float Window::PixelScale() const {
  return windowSize_.x > 0 ? static_cast<float>(drawableSize_.x) / static_cast<float>(windowSize_.x) : 1.0f;
}

void Window::MakeCurrent() { SDL_GL_MakeCurrent(window_, context_); }

void Window::SwapBuffers() { SDL_GL_SwapWindow(window_); }

bool Window::SetVsync(bool vsync) {
  if (SDL_GL_SetSwapInterval(vsync ? 1 : 0) != 0) {
    spdlog::warn("Window::SetVsync: the driver refused swap interval {} ({})", vsync ? 1 : 0, SdlError());
    return false;
  }
  vsync_ = vsync;
  return true;
}

void Window::SetFullscreen(bool fullscreen) {
  if (SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    spdlog::warn("Window::SetFullscreen: refused by the video driver ({})", SdlError());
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
        const size_t first = events_.size();
        translator_.Translate(event, events_);
        for (size_t i = first; i < events_.size(); ++i) {
          const InputEvent& e = events_[i];
          if (e.type == InputEventType::QuitRequested) quitRequested_ = true;
          if (e.type == InputEventType::KeyDown && e.key == Key::F11 && !e.repeat) ToggleFullscreen();
        }
        break;
      }
    }
  }
  return events_;
}

}  // namespace engine
