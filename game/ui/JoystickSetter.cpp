#include "game/ui/JoystickSetter.h"

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/MathConventions.h"
#include "game/characters/Character.h"
#include "game/core/Player.h"

ENGINE_REFLECT(JoystickSetter) { t.Field("dynamicJoystick", &JoystickSetter::dynamicJoystick); }

void JoystickSetter::Awake() {
  VDBehaviour::Awake();
  dynamicJoystick = GetComponent<engine::JoystickControl>();
}

float JoystickSetter::HeadingFor(const glm::vec2& direction) {
  // The signed angle from (-dx, -dy) to up (0, 1) in the screen plane, counter-clockwise positive;
  // dx mirrored for the right-handed world (see the header).
  const float angle = engine::SignedAngle({-direction.x, -direction.y, 0}, {0, 1, 0}, {0, 0, 1});
  return -angle;
}

void JoystickSetter::UpdateAngle() {
  Character* fighter = PLAYER ? PLAYER->character() : nullptr;
  engine::JoystickControl* stick = dynamicJoystick.Get();
  if (!fighter || !stick) return;
  const glm::vec2 direction = stick->Direction();
  if (glm::dot(direction, direction) < 1e-10f) {
    fighter->StopMove();
    return;
  }
  fighter->Move(HeadingFor(direction));
}
