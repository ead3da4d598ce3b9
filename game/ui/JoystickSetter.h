#pragma once
// JoystickSetter: steers the player's fighter with the on-screen joystick, every frame.
//
// It sits on the dynamic joystick (engine::JoystickControl), whose direction already merges the
// finger or mouse on the touch zone, the arrow keys and W A S D, and a gamepad's left stick, so
// every way of steering goes through the same Character::Move. Released (or inside the dead zone),
// it calls StopMove on that very frame.
//
// Heading. The direction (dx, dy), x right and y up on the screen, becomes the heading
// -(90 + atan2(dy, dx)) degrees, wrapped into (-180, 180]: down 0, right -90, left 90, up -180 (the
// signed angle from (dx, -dy) to (0, 1) is exactly 180 there, sent negated), down-right -45. With
// the game camera looking along -z from the +z side, heading 0 runs towards the camera, that is
// down the screen.
//
// Input lag. The joystick is read in the frame's update, after that frame's physics steps: a change
// of direction seen in frame N moves the fighter from the first physics step of frame N + 1 on. No
// step ever runs on a direction older than the last frame's input.

#include <glm/vec2.hpp>

#include "engine/core/Handle.h"
#include "engine/ui/JoystickControl.h"
#include "game/core/VDBehaviour.h"

class JoystickSetter : public VDBehaviour {
  ENGINE_COMPONENT(JoystickSetter, VDBehaviour)

 public:
  /// The joystick control on the same object (found when the component is created).
  engine::Handle<engine::JoystickControl> dynamicJoystick;

  /// Reads the joystick and steers the player's fighter.
  void UpdateAngle();
  /// The heading for a stick direction (see above) [Units: degrees].
  static float HeadingFor(const glm::vec2& direction);

 protected:
  void Awake() override;
  void Update() override { UpdateAngle(); }
};
