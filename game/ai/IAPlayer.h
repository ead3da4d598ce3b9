#pragma once
// IAPlayer: the controller of a computer-controlled fighter. So far it hands its fighter over to
// physics and back: Stop() before a jump, a hop to a spot or a climb, Launch() when the fighter is
// on its feet again. Wandering, chasing and fetching weapons come with the bots.
//
// The navigation agent owns the bot's position while it is enabled (it puts the object back on the
// mesh every step), so the body can only fly, fall or be tweened while the agent is off.

#include "engine/core/Handle.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/core/VDBehaviour.h"

class Character;

class IAPlayer : public VDBehaviour {
  ENGINE_COMPONENT(IAPlayer, VDBehaviour)
 public:
  enum class States { None = 0, Idle = 1, Move = 2, Chase = 3, Search = 4 };

  /// How much farther each retry of Launch looks for the mesh, and how long it waits [Units: m, s].
  static constexpr float LAUNCH_RETRY_STEP = 0.25f;

  Character* character() const { return _character.Get(); }
  engine::NavMeshAgent* agent() const { return _navMeshAgent.Get(); }

  /// Puts the bot back on the navigation mesh and lets its agent move: an agent still on the mesh is
  /// enabled and released; otherwise the closest mesh point within `distance` [Units: m] is looked
  /// for, the bot is put there and its agent enabled and released; with none that close, the search
  /// is tried again LAUNCH_RETRY_STEP seconds later, LAUNCH_RETRY_STEP farther, until the bot is on
  /// the mesh or dead. Nothing for a dead fighter.
  void Launch(float distance);
  /// Halts the agent (when it is on the mesh) and disables it, so physics or a tween can move the
  /// body.
  void Stop();

 protected:
  void Awake() override;

 private:
  engine::Handle<Character> _character;
  engine::Handle<engine::NavMeshAgent> _navMeshAgent;
  bool _isSearching = false;
};
