#include "game/hazards/TrainPath.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/MathConventions.h"
#include "engine/physics/Rigidbody.h"

ENGINE_REFLECT(TrainPath) {
  t.Field("path", &TrainPath::path);
  t.Field("speed", &TrainPath::speed);
  t.Field("loop", &TrainPath::loop);
}

void TrainPath::Awake() {
  VDBehaviour::Awake();
  _rigidbody = GetComponent<engine::Rigidbody>();
}

void TrainPath::FixedUpdate() {
  engine::Transform* waypoints = path.Get();
  if (!waypoints || waypoints->childCount() == 0 || speed <= 0) return;
  const int count = waypoints->childCount();
  glm::vec3 position = _rigidbody ? _rigidbody->position() : transform().position();
  float travel = speed * engine::Time::deltaTime();
  // Walk the step's length along the path, turning at every waypoint reached.
  for (int guard = 0; guard < count + 1 && travel > 0; ++guard) {
    const glm::vec3 target = waypoints->GetChild(_next)->position();
    const glm::vec3 toTarget = target - position;
    const float distance = glm::length(toTarget);
    if (distance > travel) {
      position += toTarget / distance * travel;
      travel = 0;
      break;
    }
    position = target;
    travel -= distance;
    if (count == 1) break;
    if (loop) {
      _next = (_next + 1) % count;
    } else {
      if (_next + _direction < 0 || _next + _direction >= count) _direction = -_direction;
      _next += _direction;
    }
  }
  glm::vec3 heading = waypoints->GetChild(_next)->position() - position;
  heading.y = 0;
  glm::quat rotation = transform().rotation();
  if (glm::length(heading) > 1e-4f) rotation = engine::LookRotation(glm::normalize(heading));
  if (engine::Rigidbody* body = _rigidbody.Get()) {
    body->MovePosition(position);
    body->MoveRotation(rotation);
  } else {
    transform().SetPositionAndRotation(position, rotation);
  }
}
