/*
 * Runs the player's fighter in two layers, decision and movement. ChangeState draws an errand and
 * Enter records its goal; while a game runs, Update asks BotRules whether the errand still holds,
 * aims at the goal through HeadFor, and Steer turns the planned corners into a Move or StopMove
 * request. The layers meet in the shared destination, corner list and target handles, so a new
 * errand takes effect by replacing those. Entering Playing resets the decision state, takes the
 * first decision and starts the repeating stuck check, which can force a new decision by itself.
 */
#include "game/ai/AutoPilot.h"

#include <glm/geometric.hpp>

#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/MathConventions.h"
#include "engine/nav/NavMeshData.h"
#include "engine/nav/NavMeshSurface.h"
#include "game/ai/BotRules.h"
#include "game/characters/Character.h"
#include "game/core/Map.h"
#include "game/core/Player.h"
#include "game/weapons/WeaponSocle.h"

// OnGameStateChanged schedules and cancels the check by this string, so both places must change
// together.
ENGINE_REFLECT(AutoPilot) { t.Operation("CheckStuck", &AutoPilot::CheckStuck); }

namespace {
float FlatDistance(glm::vec3 a, glm::vec3 b) { return glm::distance(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z)); }
}  // namespace

Character* AutoPilot::target() const { return _target.Get(); }
WeaponSocle* AutoPilot::weaponTarget() const { return _weaponTarget.Get(); }
Character* AutoPilot::Fighter() const { return PLAYER ? PLAYER->character() : nullptr; }
bool AutoPilot::Armed(const Character& fighter) const { return fighter.HasWeapon(); }

void AutoPilot::Awake() {
  VDBehaviour::Awake();
  if (GAME) {
    _subscribedGame = GAME;
    _subscription = GAME->onStateChanged.Subscribe([this](Game::States s) { OnGameStateChanged(s); });
  }
}

void AutoPilot::OnDestroy() {
  VDBehaviour::OnDestroy();
  // Uses the game remembered in Awake rather than whatever GAME names now. The subscribed lambda
  // captures this, so the subscription must not outlive the component.
  if (Game* game = _subscribedGame.Get()) game->onStateChanged.Unsubscribe(_subscription);
}

void AutoPilot::OnGameStateChanged(Game::States state) {
  // Comes before the state test, so leaving Playing stops the check and entering it again cannot
  // leave two running.
  CancelInvoke("CheckStuck");
  if (state != Game::States::Playing) return;
  // A new game: a fresh start, as a new bot would have.
  _state = States::Idle;
  _orders = 0;
  _weaponTarget = nullptr;
  _pedestalChosen = false;
  _target = nullptr;
  _refreshChase = 0;
  _lastPos = glm::vec3(0);
  _hasDestination = false;
  _corners.clear();
  ChangeState();
  InvokeRepeating("CheckStuck", IAPlayer::STUCK_PERIOD, IAPlayer::STUCK_PERIOD);
}

// [SECTION] Decisions

void AutoPilot::ChangeState() {
  Character* fighter = Fighter();
  if (!fighter) return;
  // Counted before the draw, so the first decision after a reset passes 1 to Decide.
  ++_orders;
  States next = BotRules::Decide(_orders, Armed(*fighter));
  BotRules::TraceDecision(*fighter, next);
  _state = States::None;
  Enter(next);
}

void AutoPilot::Enter(States value) {
  _state = value;
  Character* fighter = Fighter();
  Map* arena = GAME ? GAME->map() : nullptr;
  if (!fighter || !arena) return;
  switch (value) {
    case States::Idle:
      _hasDestination = false;
      break;
    case States::Move:
      HeadFor(arena->GetRandomPosition());
      break;
    case States::Chase:
      // Sets the target only; Update does the aiming on a later frame. With nobody else alive the
      // target is null, and Continuation then asks for another decision.
      _target = BotRules::ClosestFighter(arena->GetCharactersAlive(), *fighter);
      break;
    case States::Search:
      EnterSearch();
      break;
    case States::None:
      break;
  }
}

void AutoPilot::EnterSearch() {
  Character* fighter = Fighter();
  Map* arena = GAME ? GAME->map() : nullptr;
  _weaponTarget = fighter && arena
                      ? BotRules::ClosestPedestal(arena->GetAvailableWeaponSocles(), fighter->transform().position())
                      : nullptr;
  _pedestalChosen = _weaponTarget.Get() != nullptr;
  _isSearching = false;
}

void AutoPilot::CheckStuck() {
  Character* fighter = Fighter();
  if (!fighter) return;
  glm::vec3 here = fighter->transform().position();
  // A zero _lastPos means no sample yet, so the first check of a game only records the position.
  if (_lastPos != glm::vec3(0) && glm::distance(here, _lastPos) < IAPlayer::STUCK_DISTANCE) ChangeState();
  _lastPos = here;
}

// [SECTION] Every frame

void AutoPilot::Update() {
  if (!GAME || GAME->state() != Game::States::Playing) return;
  Character* fighter = Fighter();
  if (!fighter || !fighter->isAlive()) return;

  BotRules::Situation s;
  s.state = _state;
  // Read from the handle, which is null once the pedestal is gone, whereas the _pedestalChosen
  // flag still says that one was picked.
  s.pedestalChosen = weaponTarget() != nullptr;
  s.armed = Armed(*fighter);
  s.targetChosen = target() != nullptr;
  s.targetAlive = s.targetChosen && target()->isAlive();
  s.arrived = _state == States::Move && Arrived();
  switch (BotRules::Continuation(s)) {
    case BotRules::Verdict::DropPedestalAndDecide:
      _weaponTarget = nullptr;
      _pedestalChosen = false;
      ChangeState();
      break;
    case BotRules::Verdict::Decide:
      ChangeState();
      break;
    case BotRules::Verdict::Keep:
      if (_state == States::Chase && target()) {
        float now = engine::Time::time();
        // Arrived is also true without a destination, so a chase that starts with none aims at
        // once.
        if (Arrived() || now >= _refreshChase) {
          HeadFor(target()->transform().position());
          _refreshChase = now + IAPlayer::REFRESH_TIMER;
        }
      }
      if (_state == States::Search && _pedestalChosen) {
        WeaponSocle* pedestal = weaponTarget();
        // EnterSearch clears _isSearching, so a replacement pedestal is headed for on the next
        // frame; the flag otherwise limits HeadFor to one call per pedestal.
        if (!pedestal || !pedestal->HasWeapon()) {
          EnterSearch();
        } else if (!_isSearching) {
          _isSearching = true;
          HeadFor(pedestal->transform().position());
        }
      }
      break;
  }
  Steer(*fighter);
}

// [SECTION] Paths

void AutoPilot::HeadFor(glm::vec3 point) {
  _destination = point;
  _hasDestination = true;
  Plan();
}

void AutoPilot::Plan() {
  _corners.clear();
  _nextCorner = 0;
  _plannedAt = engine::Time::time();
  Character* fighter = Fighter();
  Map* arena = GAME ? GAME->map() : nullptr;
  auto* surface = arena ? arena->GetComponent<engine::NavMeshSurface>() : nullptr;
  if (!fighter || !surface || !surface->navMeshData()) return;
  engine::NavPath path = surface->navMeshData()->CalculatePath(fighter->transform().position(), _destination);
  if (path.status == engine::NavPathStatus::Invalid) return;  // off the mesh: straight at the destination
  _corners = std::move(path.corners);
  // Corner 0 is taken as the starting point: with three corners the walk begins at index 1, with a
  // single corner at index 0.
  _nextCorner = _corners.size() > 1 ? 1 : 0;
}

bool AutoPilot::Arrived() const {
  Character* fighter = Fighter();
  if (!_hasDestination || !fighter) return true;
  // The last corner can differ from _destination when the path is partial; measuring to
  // _destination would then keep the fighter from ever arriving.
  glm::vec3 end = _corners.empty() ? _destination : _corners.back();
  return FlatDistance(fighter->transform().position(), end) <= STOPPING_DISTANCE;
}

void AutoPilot::Steer(Character& fighter) {
  _steering = false;
  if (!_hasDestination || Arrived()) {
    fighter.StopMove();
    return;
  }
  if (engine::Time::time() - _plannedAt >= REPLAN_PERIOD) Plan();
  glm::vec3 here = fighter.transform().position();
  // Several close corners can be passed in one frame. With three corners and index 1 within reach,
  // the index becomes 2 and the loop ends, since 2 + 1 is not below 3. Adding 1 on the left also
  // avoids unsigned wraparound when the list is empty.
  while (_nextCorner + 1 < _corners.size() && FlatDistance(here, _corners[_nextCorner]) <= CORNER_REACHED)
    ++_nextCorner;
  glm::vec3 aim = _corners.empty() ? _destination : _corners[_nextCorner];
  glm::vec3 way = aim - here;
  way.y = 0;
  // A squared length, so this catches an aim within 0.0001 m, too short to give a heading.
  if (glm::dot(way, way) <= 1e-8f) {
    fighter.StopMove();
    return;
  }
  _steering = true;
  _heading = engine::HeadingOf(way);
  fighter.Move(_heading);
}
