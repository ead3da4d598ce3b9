#pragma once
// JoystickControl: the dynamic on-screen joystick that steers the player's fighter.
//
// Its object's rect is the touch zone, drawn or not (it catches pointers by itself). When a pointer
// presses inside the zone (and nothing on top of the zone takes the press), the background appears
// centred where the finger pressed; the knob follows the finger but stays within `radius` of that
// centre. Direction() is the knob's offset over the radius: x right, y up, length at most 1, zero
// inside the dead zone (a fraction of the radius; outside it the length is not rescaled). When the
// finger lifts, the direction is zero again, the knob returns and the background hides (or goes
// back to where it was authored, with hideWhenReleased off). Only the first finger in the zone
// steers; others are ignored until it lifts.
//
// Without a finger on it, the keyboard steers (arrow keys and W A S D, combined and normalised, so
// W + D is up-right at length 1; opposite keys cancel), then the left stick of a gamepad (same dead
// zone, length at most 1). Keys and sticks are read from the UiSystem's input state.
//
// Set up: the background (pivot at its centre) is usually a child of the zone and the knob a child
// of the background; both are optional. Positions are in the zone's local canvas units.

#include <glm/vec2.hpp>

#include "engine/core/Handle.h"
#include "engine/ui/UiBehaviour.h"

namespace engine {

class RectTransform;

class JoystickControl final : public UiBehaviour {
  ENGINE_COMPONENT(JoystickControl, UiBehaviour)

 public:
  JoystickControl() = default;

  Handle<RectTransform> background;
  Handle<RectTransform> knob;
  float radius = 160.0f;         ///< [Units: canvas units] how far the knob travels [Limit: > 0]
  float deadZone = 0.1f;         ///< fraction of the radius that reports zero [Limit: 0..1]
  bool hideWhenReleased = true;  ///< the background shows only while a finger holds the joystick
  bool keyboardInput = true;
  bool gamepadInput = true;

  /// Where the player steers: x right, y up, length at most 1; zero when nothing steers.
  glm::vec2 Direction() const;
  /// A finger holds the joystick, or the keyboard or a gamepad steers (a non-zero direction).
  bool IsPressed() const;
  /// A pointer holds the joystick (mouse or touch).
  bool IsHeldByPointer() const { return pointer_ >= 0; }
  /// Lets go as if the finger lifted.
  void Release();

  void SyncVisuals() override;
  bool CatchesPointerInRect() const override { return true; }

 protected:
  void Awake() override;
  void OnDisable() override;
  void OnPointerDown(const PointerEventData& e) override;
  void OnPointerMove(const PointerEventData& e) override;
  void OnPointerUp(const PointerEventData& e) override;

 private:
  glm::vec2 PointerDirection() const;
  glm::vec2 KeyboardDirection() const;
  glm::vec2 GamepadDirection() const;
  /// The knob's offset from the centre, clamped to the radius [Units: canvas units].
  glm::vec2 KnobOffset() const;
  void RestorePositions();

  int pointer_ = -1;
  glm::vec2 pressLocal_{0.0f};  // zone's local space
  glm::vec2 currentLocal_{0.0f};
  glm::vec2 backgroundRest_{0.0f};
  glm::vec2 knobRest_{0.0f};
};

}  // namespace engine
