/*
 * Turns each SDL event into at most one InputEvent, appended to the caller's list, with pointer
 * positions in drawable pixels measured from the bottom-left. Translate picks a branch by event
 * type and leaves key lookup, axis scaling, coordinate conversion and finger numbering to the
 * small helpers above it. Between calls it remembers the surface sizes, whether the left mouse
 * button is down, which fingers are down and where each gamepad's sticks stand. SetSurfaceSize has
 * to run before pointer events and after every resize, since both conversions depend on the sizes
 * it stored.
 */
#include "engine/platform/InputTranslator.h"

#include <SDL.h>
#include <glm/common.hpp>

#include <algorithm>

namespace engine {

namespace {

// Translate drops whatever comes back as Unknown, so this switch also decides which keys reach the
// engine at all. A new key needs a case here and a name in KeyName.
Key KeyFromScancode(SDL_Scancode code) {
  switch (code) {
    case SDL_SCANCODE_UP:
      return Key::Up;
    case SDL_SCANCODE_DOWN:
      return Key::Down;
    case SDL_SCANCODE_LEFT:
      return Key::Left;
    case SDL_SCANCODE_RIGHT:
      return Key::Right;
    // Scancodes, not key symbols: WASD stays under the same fingers on AZERTY keyboards.
    case SDL_SCANCODE_W:
      return Key::W;
    case SDL_SCANCODE_A:
      return Key::A;
    case SDL_SCANCODE_S:
      return Key::S;
    case SDL_SCANCODE_D:
      return Key::D;
    case SDL_SCANCODE_SPACE:
      return Key::Space;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
      return Key::Enter;
    case SDL_SCANCODE_ESCAPE:
      return Key::Escape;
    case SDL_SCANCODE_AC_BACK:
      return Key::Escape;  // the phone's back button
    case SDL_SCANCODE_BACKSPACE:
      return Key::Backspace;
    case SDL_SCANCODE_TAB:
      return Key::Tab;
    case SDL_SCANCODE_F1:
      return Key::F1;
    case SDL_SCANCODE_F3:
      return Key::F3;
    case SDL_SCANCODE_F11:
      return Key::F11;
    default:
      return Key::Unknown;
  }
}

// No dead zone is applied: a raw 328 still comes out as about 0.01, so a stick resting slightly
// off centre is reported that way.
float AxisValue(Sint16 raw) {
  // SDL's range is [-32768, 32767]; clamp so full left and full right are both exactly 1.
  return std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f);
}

}  // namespace

std::string_view KeyName(Key key) {
  switch (key) {
    case Key::Unknown:
      return "Unknown";
    case Key::Up:
      return "Up";
    case Key::Down:
      return "Down";
    case Key::Left:
      return "Left";
    case Key::Right:
      return "Right";
    case Key::W:
      return "W";
    case Key::A:
      return "A";
    case Key::S:
      return "S";
    case Key::D:
      return "D";
    case Key::Space:
      return "Space";
    case Key::Enter:
      return "Enter";
    case Key::Escape:
      return "Escape";
    case Key::Backspace:
      return "Backspace";
    case Key::Tab:
      return "Tab";
    case Key::F1:
      return "F1";
    case Key::F3:
      return "F3";
    case Key::F11:
      return "F11";
  }
  // The switch has no default, which lets a compiler warn about an enumerator without a name. A
  // value that matches no case ends up here.
  return "Unknown";
}

void InputTranslator::SetSurfaceSize(glm::ivec2 windowSize, glm::ivec2 drawableSize) {
  // A size of 0 is raised to 1, because FromWindowPoint divides by the window size.
  windowSize_ = glm::max(windowSize, glm::ivec2(1));
  drawableSize_ = glm::max(drawableSize, glm::ivec2(1));
}

// With a 540 x 1170 window and a 1080 x 2340 drawable the scale is 2, so a click at (100, 200)
// becomes (200, 2340 - 400) = (200, 1940).
glm::vec2 InputTranslator::FromWindowPoint(int x, int y) const {
  const glm::vec2 scale = glm::vec2(drawableSize_) / glm::vec2(windowSize_);
  // SDL measures from the top-left corner; the engine's screen space starts at the bottom-left.
  return {static_cast<float>(x) * scale.x, static_cast<float>(drawableSize_.y) - static_cast<float>(y) * scale.y};
}

// Touches come as fractions of the window, so only the drawable size matters: (0.5, 0.25) on 1080
// x 2340 gives (540, 1755).
glm::vec2 InputTranslator::FromNormalised(float x, float y) const {
  return {x * static_cast<float>(drawableSize_.x), (1.0f - y) * static_cast<float>(drawableSize_.y)};
}

// Pointer ids given to fingers start at 1, so -1 cannot be mistaken for one.
int InputTranslator::FindPointerId(int64_t fingerId) const {
  auto it = fingers_.find(fingerId);
  return it == fingers_.end() ? -1 : it->second;
}

// Hands out the smallest id no other finger holds, starting at 1 because 0 is the mouse. With ids
// 1 and 2 in use, lifting the first finger frees 1 and the next finger down gets it. A finger
// already in the table keeps its id.
int InputTranslator::AcquirePointerId(int64_t fingerId) {
  if (int existing = FindPointerId(fingerId); existing >= 0) return existing;
  int id = 1;
  while (std::any_of(fingers_.begin(), fingers_.end(), [id](const auto& f) { return f.second == id; })) {
    ++id;
  }
  fingers_[fingerId] = id;
  return id;
}

int InputTranslator::ReleasePointerId(int64_t fingerId) {
  auto it = fingers_.find(fingerId);
  if (it == fingers_.end()) return -1;
  int id = it->second;
  fingers_.erase(it);
  return id;
}

// The next axis event from this id would start again from a zeroed entry, with both sticks
// centred.
void InputTranslator::ForgetGamepad(int gamepadId) { stickAxes_.erase(gamepadId); }

void InputTranslator::Translate(const SDL_Event& event, std::vector<InputEvent>& out) {
  InputEvent e;
  switch (event.type) {
    case SDL_QUIT:
      e.type = InputEventType::QuitRequested;
      out.push_back(e);
      return;

    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) return;
      const bool down = event.type == SDL_MOUSEBUTTONDOWN;
      // A press while already down (or a release while up) happens when focus changes mid-click;
      // passing it on would give the UI an unbalanced pair.
      if (down == mouseDown_) return;
      // PointerMove reports this flag as its pressed state, so it has to follow the button events
      // that are passed on.
      mouseDown_ = down;
      e.type = down ? InputEventType::PointerDown : InputEventType::PointerUp;
      e.pointerId = 0;
      e.position = FromWindowPoint(event.button.x, event.button.y);
      e.pressed = down;
      out.push_back(e);
      return;
    }

    case SDL_MOUSEMOTION:
      if (event.motion.which == SDL_TOUCH_MOUSEID) return;
      e.type = InputEventType::PointerMove;
      e.pointerId = 0;
      e.position = FromWindowPoint(event.motion.x, event.motion.y);
      e.pressed = mouseDown_;
      out.push_back(e);
      return;

    case SDL_FINGERDOWN:
      e.type = InputEventType::PointerDown;
      e.pointerId = AcquirePointerId(event.tfinger.fingerId);
      e.position = FromNormalised(event.tfinger.x, event.tfinger.y);
      e.isTouch = true;
      e.pressed = true;
      out.push_back(e);
      return;

    case SDL_FINGERMOTION: {
      const int id = FindPointerId(event.tfinger.fingerId);
      if (id < 0) return;  // a finger that went down before the window had focus
      e.type = InputEventType::PointerMove;
      e.pointerId = id;
      e.position = FromNormalised(event.tfinger.x, event.tfinger.y);
      e.isTouch = true;
      e.pressed = true;
      out.push_back(e);
      return;
    }

    case SDL_FINGERUP: {
      // The finger leaves the table before the event is built, so ActiveTouchCount no longer
      // counts it by the time the caller reads the PointerUp.
      const int id = ReleasePointerId(event.tfinger.fingerId);
      if (id < 0) return;
      e.type = InputEventType::PointerUp;
      e.pointerId = id;
      e.position = FromNormalised(event.tfinger.x, event.tfinger.y);
      e.isTouch = true;
      out.push_back(e);
      return;
    }

    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const Key key = KeyFromScancode(event.key.keysym.scancode);
      if (key == Key::Unknown) return;
      e.type = event.type == SDL_KEYDOWN ? InputEventType::KeyDown : InputEventType::KeyUp;
      e.key = key;
      e.repeat = event.key.repeat != 0;
      out.push_back(e);
      return;
    }

    case SDL_CONTROLLERAXISMOTION: {
      const int pad = event.caxis.which;
      // SDL reports one axis per event but GamepadStick carries both, so the other axis comes from
      // this stored entry. A left x of 16384 followed by a left y of -32767 gives (0.5, 0), then
      // (0.5, 1). A gamepad seen for the first time gets a zeroed entry.
      glm::vec4& axes = stickAxes_[pad];
      const float value = AxisValue(event.caxis.value);
      switch (event.caxis.axis) {
        case SDL_CONTROLLER_AXIS_LEFTX:
          axes.x = value;
          e.stick = GamepadStickId::Left;
          break;
        case SDL_CONTROLLER_AXIS_LEFTY:
          // SDL's stick y grows downwards; the sign is flipped so that up is positive, as in the
          // engine's screen space.
          axes.y = -value;
          e.stick = GamepadStickId::Left;
          break;
        case SDL_CONTROLLER_AXIS_RIGHTX:
          axes.z = value;
          e.stick = GamepadStickId::Right;
          break;
        case SDL_CONTROLLER_AXIS_RIGHTY:
          axes.w = -value;
          e.stick = GamepadStickId::Right;
          break;
        default:
          return;  // triggers are not used
      }
      e.type = InputEventType::GamepadStick;
      e.gamepadId = pad;
      e.axes = e.stick == GamepadStickId::Left ? glm::vec2(axes.x, axes.y) : glm::vec2(axes.z, axes.w);
      out.push_back(e);
      return;
    }

    default:
      return;
  }
}

}  // namespace engine
