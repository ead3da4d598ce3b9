#pragma once
// TrainPath: drives a kinematic body (a train) along the children of `path`, one waypoint after the
// other at `speed`, facing where it goes, and round again from the first when `loop` is set
// (otherwise back and forth). It is how a Train's arena template gives it its motion; on its own it
// knocks out nobody.
//
// The train stands at its place until the game plays, and sets off `startDelay` seconds later: the
// fighters' first dash for the weapons, which crosses the track, is not met by a train timed to
// arrive with them. It waits `pauseAtEnds` seconds at each end of a back-and-forth path (at the
// first waypoint of a loop), parked off the island if the ends are laid out there, so that the
// track is clear for a while between passes and crossing it is a matter of timing.

#include "engine/core/Handle.h"
#include "engine/core/Transform.h"
#include "game/core/VDBehaviour.h"
#include "game/hazards/PlayingSubscription.h"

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
  /// From the start of play to the departure [Units: s] [Limit: >= 0].
  float startDelay = 0;
  /// Stop at each end of the path [Units: s] [Limit: >= 0].
  float pauseAtEnds = 0;

  /// The waypoint it heads for now (index among the children of `path`).
  int nextWaypoint() const { return _next; }
  /// Whether it is on its way (false before its departure and while it waits at an end).
  bool moving() const { return _started && _waitLeft <= 0; }

 protected:
  void Awake() override;
  void OnDestroy() override;
  void FixedUpdate() override;

 private:
  engine::Handle<engine::Rigidbody> _rigidbody;
  PlayingSubscription _subscription;
  bool _started = false;  // play has started: the departure countdown runs
  float _waitLeft = 0;    // seconds before it moves on [Units: s]
  int _next = 0;
  int _direction = 1;
};
