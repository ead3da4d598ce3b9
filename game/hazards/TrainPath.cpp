/*
 * Moves a body along waypoints in fixed steps. The state handler arms the departure; from then on
 * each FixedUpdate either counts down a wait or walks the step's length, then hands the new
 * position and heading to the body. The course is carried between steps by _next and _direction.
 */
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
  t.Field("startDelay", &TrainPath::startDelay);
  t.Field("pauseAtEnds", &TrainPath::pauseAtEnds);
}

void TrainPath::Awake() {
  VDBehaviour::Awake();
  _rigidbody = GetComponent<engine::Rigidbody>();
  _subscription.Subscribe(GAME.Get(), [this](Game::States state) {
    // Only the first Playing state counts; a later return to it does not restart the delay.
    if (state != Game::States::Playing || _started) return;
    _started = true;
    _waitLeft = startDelay;
  });
}

void TrainPath::OnDestroy() {
  _subscription.Unsubscribe();
  VDBehaviour::OnDestroy();
}

void TrainPath::FixedUpdate() {
  if (!_started) return;
  if (_waitLeft > 0) {
    _waitLeft -= engine::Time::deltaTime();
    return;
  }
  engine::Transform* waypoints = path.Get();
  if (!waypoints || waypoints->childCount() == 0 || speed <= 0) return;
  const int count = waypoints->childCount();
  glm::vec3 position = _rigidbody ? _rigidbody->position() : transform().position();
  // At speed 4 a 0.02 s step is 0.08 m; with 0.03 m left to a waypoint, the other 0.05 m goes
  // towards the next. The loop's cap of count + 1 turns stops waypoints at the same place, which
  // use up no travel, from spinning it forever.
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
    // Without this break, a lone waypoint on a back-and-forth path would send _next to -1.
    if (count == 1) break;
    bool atEnd = false;
    if (loop) {
      atEnd = _next == 0 && distance > 0;  // round again (not the start, when it stands there)
      _next = (_next + 1) % count;
    } else {
      // With 3 waypoints and direction 1, reaching index 2 would lead to 3, so the direction flips
      // and _next becomes 1.
      atEnd = _next + _direction < 0 || _next + _direction >= count;
      if (atEnd) _direction = -_direction;
      _next += _direction;
    }
    if (atEnd && pauseAtEnds > 0) {
      _waitLeft = pauseAtEnds;  // the rest of this step's travel is lost in the stop
      break;
    }
  }
  glm::vec3 heading = waypoints->GetChild(_next)->position() - position;
  // Height is dropped to keep the train level; when nothing is left of the heading, the current
  // rotation stays, since a zero vector cannot be normalized.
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
