#pragma once
// IAPlayer: the controller of one computer-controlled fighter. It decides where the bot goes and
// steers the fighter's navigation agent there; the fighting itself (swinging on contact, knock-back,
// death) is the fighter's own business. The arena attaches it to every bot (Character::SetIA); it
// lives until its fighter dies (it then removes itself) or the arena goes.
//
// Decisions (BotRules): walk to a random wander point (Move), run at the closest living fighter
// (Chase) or fetch the closest pedestal's weapon (Search). The first decision is taken when play
// starts; a new one whenever the continuation test fails (checked every physics step), or when the
// stuck check finds the bot moved less than STUCK_DISTANCE in the last STUCK_PERIOD.
//
// Every physics step, while the game is in Playing and the bot is alive, controllable and on the
// mesh: it turns the body towards the path's next corner, runs the continuation test, re-aims a
// chase at most once every REFRESH_TIMER (at once when the last aim point was reached), and follows
// a search, choosing again when the pedestal is emptied before it gets there.
//
// Handing the body over to physics: the agent owns the bot's position while it is enabled (it puts
// the object back on the mesh every step), so Stop() switches it off before a jump, a hop or a climb,
// and Launch() puts the bot back on the mesh afterwards, looking for it farther and farther
// (LAUNCH_RETRY_STEP more every LAUNCH_RETRY_STEP seconds) until the bot is on the mesh or dead.
//
// Choices of ours:
// - A chase of the player's fighter ends after a time drawn uniformly between MIN_CHASE_TIME and
//   MAX_CHASE_TIME when it starts (3 to 6 s of game clock); then the bot decides again. A chase of
//   another bot has no limit: it ends when the target dies or the chaser stands still. So the
//   player is hunted in bursts, never by one bot for a whole game.
// - Looking for the mesh point nearest a destination widens the search radius by 0.25 m at a time,
//   but never beyond the distance from the destination to the bot itself (the bot stands on the mesh,
//   so the mesh is found by then): a destination far off every mesh cannot hang the game.

#include <glm/vec3.hpp>

#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "game/core/Game.h"
#include "game/core/VDBehaviour.h"

namespace engine {
class NavMeshAgent;
}
class Character;
class WeaponSocle;

class IAPlayer : public VDBehaviour {
  ENGINE_COMPONENT(IAPlayer, VDBehaviour)

 public:
  enum class States { None = 0, Idle = 1, Move = 2, Chase = 3, Search = 4 };

  /// Turn rate towards the path's next corner, a blending factor per second.
  static constexpr float EXTRA_ROTATION = 5;
  /// Seconds between two re-aims at a moving chase target [Units: s of game clock].
  static constexpr float REFRESH_TIMER = 1;
  /// Bounds of the time limit of a chase of the player's fighter [Units: s of game clock].
  static constexpr float MIN_CHASE_TIME = 3;
  static constexpr float MAX_CHASE_TIME = 6;
  /// The stuck check's period, and the least distance a bot must cover in it [Units: s, m].
  static constexpr float STUCK_PERIOD = 1;
  static constexpr float STUCK_DISTANCE = 0.5f;
  /// How much farther each retry of Launch looks for the mesh, and how long it waits [Units: m, s].
  static constexpr float LAUNCH_RETRY_STEP = 0.25f;
  /// Agent speed as a fraction of Character::SPEED; what one Slow() takes off it.
  static constexpr float AGENT_SPEED_FACTOR = 0.9f;
  static constexpr float SLOW_FACTOR = 0.2f;
  /// First radius, and widening step, of the search for the mesh point nearest a destination
  /// [Units: m].
  static constexpr float SAMPLE_FIRST_RADIUS = 0.1f;
  static constexpr float SAMPLE_RADIUS_STEP = 0.25f;

  States state() const { return _state; }
  /// Ignores the current value; otherwise stores it and runs the state's entry action.
  void SetState(States value);

  Character* character() const;
  engine::NavMeshAgent* agent() const;
  /// The pedestal chosen by the last Search, and the fighter chosen by the last Chase (kept until a
  /// new Search or Chase replaces them).
  WeaponSocle* weaponTarget() const;
  Character* target() const;
  /// Decisions taken so far.
  int orders() const { return _orders; }
  /// Game-clock time after which a chase of the player's fighter ends; 0 when none runs [Units: s].
  float chaseDeadline() const { return _chaseDeadline; }

  /// Takes a new decision (BotRules::Decide) and enters it, even when it equals the current state.
  void ChangeState();
  /// Puts the bot back on the navigation mesh and lets its agent move (see the class comment);
  /// `distance` is the first search radius [Units: m]. Nothing for a dead fighter.
  void Launch(float distance);
  /// Halts the agent (when it is on the mesh) and disables it, so physics or a tween can move the
  /// body.
  void Stop();
  /// Agent speed -= SLOW_FACTOR * Character::SPEED (repeated calls add up).
  void Slow();
  /// Agent speed = AGENT_SPEED_FACTOR * Character::SPEED.
  void ResetSpeed();
  /// Whether the agent has arrived: no path being planned (unless halted), the remaining distance
  /// within the stopping distance, and no path left or no velocity.
  bool ReachedSpotPosition() const;
  /// One stuck check (run every STUCK_PERIOD once play started).
  void CheckStuck();

 protected:
  void Awake() override;
  void OnDestroy() override;
  void FixedUpdate() override;

 private:
  void OnGameStateChanged(Game::States state);
  void EnterChase();
  void EnterSearch();
  /// Heads for `point`: a complete path when there is one, else the mesh point nearest `point`.
  void GoTo(glm::vec3 point);
  void TurnTowardsNextCorner(float stepSeconds);
  bool HoldsWeapon() const;
  bool ChaseTimeIsUp() const;

  States _state = States::Idle;
  engine::Handle<Character> _character;
  bool _isSearching = false;
  float _refreshChase = 0;
  int _orders = 0;
  glm::vec3 _lastPos{0};
  engine::Handle<engine::NavMeshAgent> _navMeshAgent;
  engine::Handle<WeaponSocle> _weaponTarget;
  /// A Search found a pedestal, which may since have been replaced (its handle then reads empty).
  bool _pedestalChosen = false;
  engine::Handle<Character> _target;
  float _chaseDeadline = 0;
  engine::Handle<Game> _subscribedGame;
  engine::Event<Game::States>::Id _subscription = 0;
};
