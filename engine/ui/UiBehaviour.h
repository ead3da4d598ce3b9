#pragma once
// UiBehaviour: the base of the interactive UI components (Button, Slider, JoystickControl) — the
// ones that receive pointers from the UiSystem.
//
// Routing (UiSystem.h has the whole rule): a pointer press goes to the topmost element under it that
// catches pointers; the nearest enabled UiBehaviour on that element or above it (up to its canvas)
// receives the press, then every move of that pointer (even off the element) and its release. Each
// pointer id is routed on its own, so two fingers can hold two controls.
//
// The callbacks run from UiSystem::HandleInput, outside the scene's frame walks: they may change the
// tree (activate, move, Destroy). Use Destroy, not DestroyImmediate, on the receiving component's own
// object from inside them.

#include <glm/vec2.hpp>

#include "engine/core/Component.h"

namespace engine {

struct PointerEventData {
  int pointerId = 0;              ///< 0 = mouse, 1.. = touch fingers
  glm::vec2 position{0.0f};       ///< [Units: pixels] now, origin bottom-left, y up
  glm::vec2 pressPosition{0.0f};  ///< [Units: pixels] where it went down
  bool isTouch = false;
  /// Whether this component is the one that would receive a press at `position` now.
  bool overTarget = false;
};

class UiBehaviour : public Component {
  ENGINE_COMPONENT(UiBehaviour, Component)
  friend class UiSystem;

 public:
  /// Called before every layout pass, outside any walk: bring visuals in line with the fields
  /// (button tints, slider fills, joystick visibility).
  virtual void SyncVisuals() {}
  /// True when the element's rect catches pointers even without a raycast-target graphic (a touch
  /// zone drawn by nothing).
  virtual bool CatchesPointerInRect() const { return false; }

 protected:
  UiBehaviour() = default;

  virtual void OnPointerDown(const PointerEventData&) {}
  virtual void OnPointerMove(const PointerEventData&) {}
  virtual void OnPointerUp(const PointerEventData&) {}
};

}  // namespace engine
