#pragma once
// InputTranslator: turns SDL's input events into the engine's plain InputEvent list.
//
// Kept apart from Window so it can be fed synthetic SDL events in tests without a display. It owns
// the little state the translation needs: the window-to-drawable scale, the finger-to-pointer-id
// table and the current stick positions of each gamepad. Window events and gamepad connection are
// handled by Window itself (they need the SDL window or open a device).

#include "engine/platform/InputEvent.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <unordered_map>
#include <vector>

union SDL_Event;

namespace engine {

class InputTranslator {
 public:
  /// Window size in SDL window coordinates (points) and drawable size in pixels. Mouse positions
  /// arrive in points and are scaled to pixels; touch positions arrive normalised to the window.
  void SetSurfaceSize(glm::ivec2 windowSize, glm::ivec2 drawableSize);

  /// Appends the events one SDL event stands for (often none) to `out`. Mouse events that SDL
  /// synthesises from touches are dropped: the finger events already report them.
  void Translate(const SDL_Event& event, std::vector<InputEvent>& out);

  /// Forgets a gamepad's stick positions (call when it is disconnected).
  void ForgetGamepad(int gamepadId);

  /// Fingers currently down.
  int ActiveTouchCount() const { return static_cast<int>(fingers_.size()); }

 private:
  glm::vec2 FromWindowPoint(int x, int y) const;
  glm::vec2 FromNormalised(float x, float y) const;
  int AcquirePointerId(int64_t fingerId);
  /// Returns the pointer id the finger had, or -1 when it was unknown (already released).
  int ReleasePointerId(int64_t fingerId);
  int FindPointerId(int64_t fingerId) const;

  glm::ivec2 windowSize_{1, 1};
  glm::ivec2 drawableSize_{1, 1};
  bool mouseDown_ = false;
  std::unordered_map<int64_t, int> fingers_;      // SDL finger id -> pointer id
  std::unordered_map<int, glm::vec4> stickAxes_;  // gamepad id -> (left x, left y, right x, right y)
};

}  // namespace engine
