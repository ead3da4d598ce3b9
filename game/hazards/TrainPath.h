#pragma once
// TrainPath: drives a kinematic body (a train) along the children of `path`, one waypoint after the
// other at `speed`, facing where it goes, and round again from the first when `loop` is set
// (otherwise back and forth). It is how a Train's arena template gives it its motion; on its own it
// knocks out nobody.

#include "engine/core/Handle.h"
#include "engine/core/Transform.h"
#include "game/core/VDBehaviour.h"

namespace engine {
class Rigidbody;
}

class TrainPath : public VDBehaviour {
  ENGINE_COMPONENT(TrainPath, VDBehaviour)

 public:
  /// Parent of the waypoints, in order (world positions are read every step).
  engine::Handle<engine::Transform> path;
  /// [Units: m/s] [Limit: > 0]
  float speed = 4;
  /// Round the path (true) or back and forth along it (false).
  bool loop = true;

  /// The waypoint it heads for now (index among the children of `path`).
  int nextWaypoint() const { return _next; }

 protected:
  void Awake() override;
  void FixedUpdate() override;

 private:
  engine::Handle<engine::Rigidbody> _rigidbody;
  int _next = 0;
  int _direction = 1;
};
