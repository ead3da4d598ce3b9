#pragma once
// The showcase scene's own component (content/Scenes/Showcase.json, run with --scene
// Scenes/Showcase): a small demonstration of the engine, not part of the game.
//
// JoystickMover walks its object over the ground as the on-screen joystick (or the arrow keys and
// W A S D, which the joystick reads) steers: pushing up moves away from the main camera, right moves
// to the camera's right, at `speed` times how far the stick is pushed. The object turns to face
// where it goes and stays within `arenaRadius` of the world origin. It moves its transform, so a
// kinematic Rigidbody on it pushes the crates about.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class JoystickControl;
}

class JoystickMover final : public engine::Component {
  ENGINE_COMPONENT(JoystickMover, engine::Component)

 public:
  JoystickMover() = default;

  engine::Handle<engine::JoystickControl> joystick;
  float speed = 4.0f;        ///< at full stick [Units: metres per second]
  float turnSpeed = 720.0f;  ///< how fast it turns to face its way [Units: degrees per second]
  float arenaRadius = 6.0f;  ///< it stays this close to the origin [Units: metres]

 protected:
  void Update() override;
};

/// Makes JoystickMover known to the content loader.
void RegisterShowcaseTypes();
