#pragma once
// JoystickSetter: steers the player's fighter with the on-screen joystick, every frame.
//
// It sits on the dynamic joystick (engine::JoystickControl), whose direction already merges the
// finger or mouse on the touch zone, the arrow keys and W A S D, and a gamepad's left stick, so
// every way of steering goes through the same Character::Move. Released (or inside the dead zone),
// it calls StopMove on that very frame.
//
// Heading. The direction (dx, dy), x right and y up on the screen, becomes the heading the fighter
// runs along on the screen. The game camera looks along -z from the +z side of the island; in this
// engine's right-handed world that puts world +x on the right of the screen (and +z towards the
// bottom). So the heading is -(signed angle from (-dx, -dy) to (0, 1)), counter-clockwise positive,
// in (-180, 180] before the sign is turned: stick down 0 (+z), right 90 (+x), left -90, up -180
// (exactly 180 there, sent negated), down-right 45. (Written for a left-handed world, where a camera
// facing -z has -x on its right, the formula takes dx as it comes and gives right -90; here that
// would send the fighter to the left of the screen when the stick goes right, so dx is mirrored.)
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
