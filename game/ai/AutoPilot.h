#pragma once
// AutoPilot: steers the player's fighter the way a bot would, for --autoplay. It takes the bots'
// decisions (BotRules: walk, chase, fetch a weapon, with the same draws, continuation test, chase
// re-aims, search re-targeting and stuck check as IAPlayer) but moves the fighter as a player does:
// every frame, one movement request along a heading (Character::Move, as the joystick sends it), or
// none (StopMove).
//
// The player's fighter has no navigation agent, so the pilot plans its own paths over the arena's
// navigation mesh and walks their corners: it heads for the next corner, takes the one after once
// within CORNER_REACHED of it, and has arrived within STOPPING_DISTANCE of the last one (the bots'
// agents stop at the same distance). A path is planned again every REPLAN_PERIOD, so a fighter
// knocked off its line finds its way back; when the fighter is off the mesh (jumping, falling), it
// heads straight at its destination. A destination off the mesh is replaced by the nearest
// reachable mesh point (the planner's partial path).
//
// It acts only while the game is in Playing and the player's fighter is alive; its decisions start
// over with every game (the first two are walks again).

#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "game/ai/IAPlayer.h"
#include "game/core/Game.h"
#include "game/core/VDBehaviour.h"

class Character;
class WeaponSocle;

class AutoPilot : public VDBehaviour {
  ENGINE_COMPONENT(AutoPilot, VDBehaviour)

 public:
  using States = IAPlayer::States;

  /// A path corner counts as passed within this horizontal distance [Units: m].
  static constexpr float CORNER_REACHED = 0.25f;
  /// The fighter has arrived within this horizontal distance of its destination [Units: m].
  static constexpr float STOPPING_DISTANCE = 0.5f;
  /// Seconds between two plans of the path to the same destination [Units: s of game clock].
  static constexpr float REPLAN_PERIOD = 1;

  States state() const { return _state; }
  int orders() const { return _orders; }
  Character* target() const;
  WeaponSocle* weaponTarget() const;
  /// Where the fighter is heading; meaningful while hasDestination().
  glm::vec3 destination() const { return _destination; }
  bool hasDestination() const { return _hasDestination; }
  /// Whether the last frame sent a movement request, and its heading [Units: degrees].
  bool steering() const { return _steering; }
  float heading() const { return _heading; }

  /// Takes a new decision and enters it (even when equal to the current one).
  void ChangeState();
  /// One stuck check (every IAPlayer::STUCK_PERIOD while playing).
  void CheckStuck();

 protected:
  void Awake() override;
  void OnDestroy() override;
  void Update() override;

 private:
  void OnGameStateChanged(Game::States state);
  void Enter(States value);
  void EnterSearch();
  void HeadFor(glm::vec3 point);
  void Plan();
  bool Arrived() const;
  /// One movement request towards the path's next corner, or none.
  void Steer(Character& fighter);
  bool Armed(const Character& fighter) const;
  Character* Fighter() const;

  States _state = States::Idle;
  int _orders = 0;
  engine::Handle<WeaponSocle> _weaponTarget;
  bool _pedestalChosen = false;
  engine::Handle<Character> _target;
  bool _isSearching = false;
  float _refreshChase = 0;
  glm::vec3 _lastPos{0};

  bool _hasDestination = false;
  glm::vec3 _destination{0};
  std::vector<glm::vec3> _corners;
  size_t _nextCorner = 0;
  float _plannedAt = 0;
  bool _steering = false;
  float _heading = 0;

  engine::Handle<Game> _subscribedGame;
  engine::Event<Game::States>::Id _subscription = 0;
};
