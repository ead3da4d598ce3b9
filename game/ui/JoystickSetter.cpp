#include "game/ui/JoystickSetter.h"

#include <cmath>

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
  // Signed angle from v = (dx, -dy) to up (0, 1), counter-clockwise positive, in (-180, 180].
  const glm::vec2 v(direction.x, -direction.y);
  const float cross = v.x * 1.0f - v.y * 0.0f;
  const float dot = v.y;
  const float angle = std::atan2(cross, dot) * engine::kRadToDeg;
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
