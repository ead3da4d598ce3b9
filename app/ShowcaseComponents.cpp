/*
 * Moves an object over the ground from joystick input. Update turns the stick's direction into a
 * displacement relative to the main camera, keeps the new position inside a circle, then turns the
 * object by a limited angle. Main registers the type before it loads a scene.
 */
#include "app/ShowcaseComponents.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/Clock.h"
#include "engine/core/MathConventions.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/JoystickControl.h"

ENGINE_REFLECT(JoystickMover) {
  t.Field("joystick", &JoystickMover::joystick);
  t.Field("speed", &JoystickMover::speed);
  t.Field("turnSpeed", &JoystickMover::turnSpeed);
  t.Field("arenaRadius", &JoystickMover::arenaRadius);
}

void JoystickMover::Update() {
  engine::JoystickControl* stick = joystick.Get();
  if (!stick) return;
  const glm::vec2 input = stick->Direction();
  if (glm::length(input) < 1e-4f) return;

  // Screen directions on the ground: the camera's forward and right (its local -X), made flat.
  glm::vec3 forward(0.0f, 0.0f, 1.0f), right(-1.0f, 0.0f, 0.0f);
  if (engine::Camera* camera = engine::Camera::main()) {
    const engine::Transform& eye = camera->transform();
    const glm::vec3 f = eye.forward() * glm::vec3(1.0f, 0.0f, 1.0f);
    // A camera looking straight down has no flat forward, so world +Z stays in use.
    if (glm::length(f) > 1e-4f) forward = glm::normalize(f);
    right = glm::normalize(glm::vec3(-forward.z, 0.0f, forward.x));
  }
  const glm::vec3 move = (right * input.x + forward * input.y) * speed * engine::Time::deltaTime();

  glm::vec3 position = transform().position() + move;
  const glm::vec2 flat(position.x, position.z);
  if (glm::length(flat) > arenaRadius) {
    // With a radius of 6, (6, 8) has length 10 and becomes (3.6, 4.8); the height is kept.
    const glm::vec2 kept = glm::normalize(flat) * arenaRadius;
    position.x = kept.x;
    position.z = kept.y;
  }
  transform().SetPosition(position);

  // Turn toward the way it goes, at most turnSpeed this frame.
  const float want = engine::HeadingOf(move);
  const float have = engine::HeadingOf(transform().forward());
  // The remainder picks the shorter way round: from 350 to 10 degrees the difference of -340
  // becomes +20.
  float turn = std::remainder(want - have, 360.0f);
  const float step = turnSpeed * engine::Time::deltaTime();
  turn = std::clamp(turn, -step, step);
  transform().SetRotation(engine::AngleAxis(have + turn, {0.0f, 1.0f, 0.0f}));
}

void RegisterShowcaseTypes() { engine::TypeRegistry::Register<JoystickMover>(); }
