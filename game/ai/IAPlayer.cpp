/*
 * Steers one fighter around the arena through its navigation agent. The change to Playing puts the
 * agent on the mesh, takes a first decision and starts the repeating stuck check. After that
 * FixedUpdate describes the bot's situation to BotRules, whose verdict either keeps the state or
 * leads to ChangeState, which picks a state and lets SetState run its entry action. Destinations
 * go through GoTo, and Stop and Launch bracket the times when something other than the agent moves
 * the body.
 */
#include "game/ai/IAPlayer.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/MathConventions.h"
#include "engine/core/Random.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/ai/BotRules.h"
#include "game/characters/Character.h"
#include "game/core/Map.h"
#include "game/weapons/WeaponSocle.h"

ENGINE_REFLECT(IAPlayer) {
  t.Operation("CheckStuck", &IAPlayer::CheckStuck);
  t.Operation("Launch", &IAPlayer::Launch);
  t.Operation("Stop", &IAPlayer::Stop);
  t.Operation("Slow", &IAPlayer::Slow);
  t.Operation("ResetSpeed", &IAPlayer::ResetSpeed);
}

Character* IAPlayer::character() const { return _character.Get(); }
engine::NavMeshAgent* IAPlayer::agent() const { return _navMeshAgent.Get(); }
WeaponSocle* IAPlayer::weaponTarget() const { return _weaponTarget.Get(); }
Character* IAPlayer::target() const { return _target.Get(); }

void IAPlayer::Awake() {
  VDBehaviour::Awake();
  _character = GetComponentInChildren<Character>(true);
  _navMeshAgent = GetComponent<engine::NavMeshAgent>();
  if (engine::NavMeshAgent* a = agent()) a->SetSpeed(AGENT_SPEED_FACTOR * Character::SPEED);
  if (GAME) {
    _subscribedGame = GAME;
    _subscription = GAME->onStateChanged.Subscribe([this](Game::States s) { OnGameStateChanged(s); });
  }
}

void IAPlayer::OnDestroy() {
  VDBehaviour::OnDestroy();
  CancelInvoke("CheckStuck");
  if (Game* game = _subscribedGame.Get()) game->onStateChanged.Unsubscribe(_subscription);
}

void IAPlayer::OnGameStateChanged(Game::States state) {
  if (state != Game::States::Playing) return;
  // Comes before the decision because GoTo gives up at once when the agent is off the mesh, and
  // the first destination would be lost.
  Launch(LAUNCH_RETRY_STEP);
  ChangeState();
  // Entering Playing a second time would otherwise leave two repeating checks running.
  CancelInvoke("CheckStuck");
  InvokeRepeating("CheckStuck", STUCK_PERIOD, STUCK_PERIOD);
}

// [SECTION] Decisions

void IAPlayer::ChangeState() {
  ++_orders;
  States next = BotRules::Decide(_orders, HoldsWeapon());
  if (Character* c = character()) BotRules::TraceDecision(*c, next);
  // SetState ignores an unchanged value, so passing through None lets a repeated decision, such as
  // Chase after Chase, choose its target afresh.
  _state = States::None;
  SetState(next);
}

void IAPlayer::SetState(States value) {
  if (value == _state) return;
  _state = value;
  switch (value) {
    case States::Idle:
      if (Character* c = character()) c->StopMove();
      break;
    case States::Move: {
      engine::NavMeshAgent* a = agent();
      if (a && a->isOnNavMesh() && a->isActiveAndEnabled() && GAME && GAME->map())
        GoTo(GAME->map()->GetRandomPosition());
      break;
    }
    case States::Chase:
      EnterChase();
      break;
    case States::Search:
      EnterSearch();
      break;
    case States::None:
      break;
  }
}

void IAPlayer::EnterChase() {
  Character* self = character();
  Map* arena = GAME ? GAME->map() : nullptr;
  _target = self && arena ? BotRules::ClosestFighter(arena->GetCharactersAlive(), *self) : nullptr;
  // Zero stands for no limit, which ChaseTimeIsUp tests with > 0. A chase of the player begun at
  // 20 s gets a deadline between 23 and 26 s.
  _chaseDeadline = 0;
  if (Character* prey = target(); prey && prey->IsPlayer())
    _chaseDeadline = engine::Time::time() + engine::Random::Range(MIN_CHASE_TIME, MAX_CHASE_TIME);
}

void IAPlayer::EnterSearch() {
  Map* arena = GAME ? GAME->map() : nullptr;
  _weaponTarget =
      arena ? BotRules::ClosestPedestal(arena->GetAvailableWeaponSocles(), transform().position()) : nullptr;
  _pedestalChosen = _weaponTarget.Get() != nullptr;
  _isSearching = false;
}

bool IAPlayer::HoldsWeapon() const {
  Character* c = character();
  return c && c->HasWeapon();
}

bool IAPlayer::ChaseTimeIsUp() const {
  Character* prey = target();
  return _state == States::Chase && _chaseDeadline > 0 && prey && prey->IsPlayer() &&
         engine::Time::time() > _chaseDeadline;
}

// [SECTION] Per physics step

void IAPlayer::FixedUpdate() {
  if (!GAME || GAME->state() != Game::States::Playing) return;
  Character* self = character();
  if (!self || !self->isAlive()) {
    engine::Destroy(this);
    return;
  }
  engine::NavMeshAgent* a = agent();
  if (!self->isControlable()) {
    if (a && a->isOnNavMesh() && a->isActiveAndEnabled()) a->ResetPath();
    return;
  }
  if (!a || !a->isOnNavMesh() || !a->isActiveAndEnabled()) return;

  TurnTowardsNextCorner(engine::Time::deltaTime());

  BotRules::Situation s;
  s.state = _state;
  s.pedestalChosen = weaponTarget() != nullptr;
  s.armed = HoldsWeapon();
  s.targetChosen = target() != nullptr;
  s.targetAlive = s.targetChosen && target()->isAlive();
  s.chaseTimeIsUp = ChaseTimeIsUp();
  // Only a wander ends by arriving. A chase that reaches its aim point is aimed again further down
  // instead.
  s.arrived = _state == States::Move && ReachedSpotPosition();
  switch (BotRules::Continuation(s)) {
    case BotRules::Verdict::DropPedestalAndDecide:
      _weaponTarget = nullptr;
      _pedestalChosen = false;
      ChangeState();
      return;
    case BotRules::Verdict::Decide:
      ChangeState();
      return;
    case BotRules::Verdict::Keep:
      break;
  }

  if (_state == States::Chase && target()) {
    float now = engine::Time::time();
    // An aim at 10.0 s sets the next one for 11.0 s; arriving at 10.4 s aims again at once and
    // moves it to 11.4 s.
    if (ReachedSpotPosition() || now >= _refreshChase) {
      GoTo(target()->transform().position());
      _refreshChase = now + REFRESH_TIMER;
    }
  }
  if (_state == States::Search && _pedestalChosen) {
    WeaponSocle* pedestal = weaponTarget();
    if (!pedestal || !pedestal->HasWeapon()) {  // emptied by someone else, or replaced
      EnterSearch();
      return;
    }
    // Asks for the route once per chosen pedestal rather than at every step. EnterSearch clears
    // the flag, and so does a Launch that has to move the bot, so the route is then requested
    // again.
    if (!_isSearching) {
      _isSearching = true;
      GoTo(pedestal->transform().position());
    }
  }
}

void IAPlayer::TurnTowardsNextCorner(float stepSeconds) {
  engine::NavMeshAgent* a = agent();
  glm::vec3 toCorner = a->steeringTarget() - transform().position();
  toCorner.y = 0;  // a fighter stays upright
  // Normalising a zero vector gives no usable direction, which happens when the corner lies at,
  // straight above or straight below the bot.
  if (glm::dot(toCorner, toCorner) <= 0) return;
  glm::quat aim = engine::LookRotation(glm::normalize(toCorner));
  // A 0.02 s step gives a factor of 0.1, a tenth of the remaining turn. The cap keeps steps longer
  // than 0.2 s from overshooting the aim.
  transform().SetRotation(glm::slerp(transform().rotation(), aim, std::min(1.0f, EXTRA_ROTATION * stepSeconds)));
}

// [SECTION] Paths

void IAPlayer::GoTo(glm::vec3 point) {
  engine::NavMeshAgent* a = agent();
  if (!a || !a->isOnNavMesh() || !a->isActiveAndEnabled()) return;
  a->ResetPath();
  engine::NavPath path;
  if (a->CalculatePath(point, path) && path.status == engine::NavPathStatus::Complete) {
    a->SetPath(path);
    return;
  }
  // The mesh is no farther from `point` than the bot itself is.
  float widest = glm::distance(point, a->nextPosition()) + SAMPLE_RADIUS_STEP;
  engine::NavMeshHit hit;
  // Small radii come first so that the hit stays close to the point. With the bot 1 m away, widest
  // is 1.25 and the radii tried are 0.1, 0.35, 0.6, 0.85 and 1.1 m. If none hits, the bot is left
  // without a path.
  for (float radius = SAMPLE_FIRST_RADIUS; radius <= widest; radius += SAMPLE_RADIUS_STEP) {
    if (engine::NavMesh::SamplePosition(point, radius, hit)) {
      a->SetDestination(hit.position);
      return;
    }
  }
}

bool IAPlayer::ReachedSpotPosition() const {
  engine::NavMeshAgent* a = agent();
  if (!a) return false;
  if (a->pathPending() && !a->isStopped()) return false;
  if (a->remainingDistance() > a->stoppingDistance()) return false;
  return !a->hasPath() || a->velocity() == glm::vec3(0);
}

// [SECTION] Stuck check, launch, stop, speed

void IAPlayer::CheckStuck() {
  glm::vec3 here = transform().position();
  // A zero _lastPos means nothing has been recorded yet, so the first check only stores the
  // position. Later, 0.3 m covered since the previous check brings a new decision, 0.6 m does not.
  if (_lastPos != glm::vec3(0) && glm::distance(here, _lastPos) < STUCK_DISTANCE) ChangeState();
  _lastPos = here;
}

void IAPlayer::Launch(float distance) {
  Character* self = character();
  engine::NavMeshAgent* a = agent();
  if (!self || !self->isAlive() || !a) return;
  if (a->isOnNavMesh()) {
    a->SetEnabled(true);
    a->SetIsStopped(false);
    return;
  }
  engine::NavMeshHit hit;
  if (engine::NavMesh::SamplePosition(transform().position(), distance, hit)) {
    transform().SetPosition(hit.position);
    a->SetEnabled(true);  // an enabled agent joins the mesh where its object stands
    a->Warp(hit.position);
    a->SetIsStopped(false);
    _isSearching = false;
    return;
  }
  // A first try at 0.25 m is followed by 0.5 m, then 0.75 m. The test for a living fighter above
  // ends the chain after death.
  InvokeCallback(LAUNCH_RETRY_STEP, [this, distance] { Launch(distance + LAUNCH_RETRY_STEP); });
}

void IAPlayer::Stop() {
  engine::NavMeshAgent* a = agent();
  if (!a) return;
  if (a->isOnNavMesh() && a->enabled()) a->SetIsStopped(true);
  a->SetEnabled(false);
}

void IAPlayer::Slow() {
  // From 0.9 of Character::SPEED, one call leaves 0.7 and a second 0.5, until ResetSpeed.
  if (engine::NavMeshAgent* a = agent()) a->SetSpeed(a->speed() - SLOW_FACTOR * Character::SPEED);
}

void IAPlayer::ResetSpeed() {
  if (engine::NavMeshAgent* a = agent()) a->SetSpeed(AGENT_SPEED_FACTOR * Character::SPEED);
}
