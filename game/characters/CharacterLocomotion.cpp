// Character, part two: how a fighter moves (see the motion rules in Character.h).

#include <algorithm>
#include <string>
#include <string_view>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/anim/AnimationClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/MathConventions.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/Tweens.h"
#include "game/ai/IAPlayer.h"
#include "game/camera/Cam.h"
#include "game/characters/AnimatorManager.h"
#include "game/characters/Character.h"
#include "game/characters/CharacterGeneration.h"
#include "game/core/Map.h"
#include "game/core/VDManager.h"
#include "game/services/SoundManager.h"

namespace {

// The parameters set every step, by id.
const int kMovingParameter = engine::Animator::ParameterId("Moving");
const int kFallingParameter = engine::Animator::ParameterId("Falling");

/// The clips during which a movement request may change the heading.
bool ClipLetsTurn(std::string_view clip) {
  // Prefixes are compared, so a clip named "Run2" passes just as "Run" does.
  for (std::string_view prefix : {"Run", "NewWeapon", "Jump", "Falling"})
    if (clip.starts_with(prefix)) return true;
  return false;
}

}  // namespace

void Character::Move(float angle) {
  // The stick's angle is kept even for a dead or uncontrollable fighter. The heading it moves
  // along, _angle, changes only further down.
  _joystickAngle = angle;
  if (!_isAlive || !_isControlable) return;
  _isMoving = true;
  SetAnimationBool(kMovingParameter, true);
  AnimatorManager* animation = animatorManager();
  std::shared_ptr<const engine::AnimationClip> clip = animation ? animation->GetCurrentClip() : nullptr;
  // During any other clip, or with no clip at all, the fighter keeps its old heading while still
  // counting as moving.
  if (clip && ClipLetsTurn(clip->name)) _angle = angle;
}

void Character::StopMove() {
  SetAnimationBool(kMovingParameter, false);
  _isMoving = false;
}

void Character::FixedUpdate() {
  // A corpse comes to rest whatever the game's state (the last one falls while the game ends).
  if (_ragdollRest.watching() && _ragdollRest.Step(engine::Time::fixedDeltaTime())) FreezeRagdoll();
  if (!GAME || GAME->state() != Game::States::Playing) return;
  // The limit comes before the alive and climbing checks, so it holds for corpses and climbers
  // too.
  const bool clamped = MapLimits();
  if (!_isAlive || IsClimbing()) return;
  // The floor is probed before the control check, so a fighter that lost control in mid-air still
  // lands.
  CheckFloor();
  if (!_isControlable) return;

  const float step = engine::Time::fixedDeltaTime();
  // The change is per physics step, not per second: each step gains one SPEED_ACCELERATION or
  // loses three, so stopping is three times as quick as starting. The clamp ends the loss at zero
  // and cuts the speed at once when GetSpeed() drops.
  _speed += _isMoving ? SPEED_ACCELERATION : -3 * SPEED_ACCELERATION;
  _speed = std::clamp(_speed, 0.0f, GetSpeed());
  engine::Rigidbody* body = _rigidbody.Get();
  if (_speed != 0 && body) {
    // When clamped, MapLimits has already asked for a position in this step, and a second request
    // would compete with it. The turn below still runs.
    if (!clamped) body->MovePosition(body->position() + engine::HeadingDirection(_angle) * _speed * step);
    body->MoveRotation(engine::RotateTowards(body->rotation(), engine::AngleAxis(_angle, {0, 1, 0}), SPEED_ROTATION));
  }
  // This countdown stands still whenever one of the returns above is taken, for example during a
  // climb or while the fighter has no control.
  if (_timerInvicibility >= 0) _timerInvicibility -= step;
}

bool Character::MapLimits() {
  Map* arena = GAME ? GAME->map() : nullptr;
  engine::Rigidbody* body = _rigidbody.Get();
  if (!arena || !body) return false;
  glm::vec3 position = body->position();
  // Only the living are brought back; a corpse below the world stays there. The position is read
  // again afterwards so that the radius check works on the new place.
  if (_isAlive && position.y < OUT_OF_WORLD_HEIGHT) {
    ReturnToStartPoint();
    position = body->position();
  }

  const float radius = arena->GetMapRadius();
  // The test uses the point the fighter would reach in this step, measured on the ground plane
  // from the world origin. Because it follows _angle, steering back inwards brings the point
  // inside the radius and frees the fighter.
  const glm::vec3 ahead = position + engine::HeadingDirection(_angle) * _speed * engine::Time::fixedDeltaTime();
  const float distance = glm::length(glm::vec2(ahead.x, ahead.z));
  if (distance <= radius) return false;
  // Scaling pulls the fighter towards the origin. With a radius of 20 and a point ahead at 20.1
  // the factor is about 0.995, so a fighter 20 out goes to about 19.9.
  body->MovePosition(position * (radius / distance));
  return true;
}

void Character::CheckFloor() {
  // A scripted hop, and the first moments of a jump, lift off from the ground: the probes would
  // call that a landing.
  if (_isHopping || engine::Time::time() < _takeOffEnd) return;
  // Only solid ground counts: a trigger volume is no floor.
  const engine::QueryFilter ground{.layerMask = _whatIsGround, .hitTriggers = false};
  const glm::vec3 feet = groundCheck ? groundCheck->position() : transform().position();
  bool grounded = engine::Physics::RaycastHits(feet, {0, -1, 0}, CHECK_FLOOR_DISTANCE, ground);
  if (!grounded) {
    const glm::vec3 face = transform().position() + glm::vec3(0, 0.1f, 0);
    // The second, shorter probe looks forward from just above the fighter's origin, so ground
    // touched by its front counts as floor even when nothing is found below the feet.
    grounded = engine::Physics::RaycastHits(face, transform().forward(), CHECK_FLOOR_DISTANCE / 5, ground);
  }
  if (!grounded) {
    // LaunchJump sets _isFalling through TakeOff, so one edge gives one hop, and a fighter already
    // in the air from a jump gets none.
    if (!_isFalling) LaunchJump(glm::vec3(0));  // running off an edge makes a hop
    _isFalling = true;
    SetAnimationBool(kFallingParameter, true);
    return;
  }
  // Landing happens only on the step that ends a fall. The flag is still set here because it is
  // what tells a landing from ordinary standing.
  if (_isFalling) Land();
  _isFalling = false;
  SetAnimationBool(kFallingParameter, false);
}

void Character::Land() {
  // IAJump and GoToSpot stop the bot's controller, and this is where it starts again.
  if (IAPlayer* bot = _IAAgent.Get()) bot->Launch(0.25f);
  if (fxJumpImpact && GAME && GAME->trash()) {
    engine::GameObject* dust =
        engine::Instantiate(*fxJumpImpact, transform().position(), engine::QuatFromEuler({90, 0, 0}), GAME->trash());
    // The puff is over in a second; the trash would otherwise keep every one until the next game.
    if (dust) engine::Destroy(dust, 2.0f);
  }
  PlaySound("Landing");
  // Speed left from the fall or the jump's forward push would otherwise carry on along the ground.
  if (engine::Rigidbody* body = _rigidbody.Get()) body->SetVelocity(glm::vec3(0));
}

void Character::LaunchJump(const glm::vec3& force) {
  PlaySound("Jumping");
  if (_IAAgent)
    IAJump(force);
  else
    Jump(force);
}

void Character::TakeOff() {
  // Marking the fall at once keeps CheckFloor from adding an edge hop to this jump, and makes the
  // next ground contact count as a landing. Until _takeOffEnd the probes are skipped, since the
  // feet are still close to the floor.
  _isFalling = true;
  _takeOffEnd = engine::Time::time() + TAKE_OFF_TIME;
}

void Character::PlayJumpAnimation() {
  // k is 0 to 3, and 4 only when the draw is exactly NB_JUMP_ANIM.
  const int k = static_cast<int>(engine::Random::Range(0.0f, NB_JUMP_ANIM));
  // The clip number is sent as a fraction of the last index: with four clips, k = 2 gives 2 / 3,
  // about 0.67.
  SetAnimationInt("JumpAnim", static_cast<float>(k) / (NB_JUMP_ANIM - 1));
  SetAnimationTrigger("Jump");
}

void Character::Jump(const glm::vec3& forceExt) {
  engine::Rigidbody* body = _rigidbody.Get();
  if (body) {
    // Clearing the velocity first makes the jump the same whatever the fighter was doing before.
    // The force is relative, so forceExt is read in the fighter's own axes.
    body->SetVelocity(glm::vec3(0));
    body->AddRelativeForce(forceExt + glm::vec3(0, JUMP_FORCE, 0), engine::ForceMode::Force);
  }
  TakeOff();
  PlayJumpAnimation();
}

void Character::IAJump(const glm::vec3& forceExt) {
  if (IAPlayer* bot = _IAAgent.Get()) bot->Stop();
  engine::Rigidbody* body = _rigidbody.Get();
  if (body) {
    body->SetVelocity(glm::vec3(0));
    // With its controller stopped, the bot gets its way forward from JUMP_FORWARD, which the
    // player's jump does not add.
    body->AddRelativeForce(forceExt + glm::vec3(0, JUMP_FORCE, JUMP_FORWARD), engine::ForceMode::Force);
  }
  TakeOff();
  PlayJumpAnimation();
}

void Character::JumpBack() {
  engine::Rigidbody* body = _rigidbody.Get();
  if (body) {
    body->SetVelocity(glm::vec3(0));
    // The force is in world axes, so the backward part is built from the facing. It is half the
    // upward part: a JUMP_FORCE of 300 would give 60 up and 30 back.
    body->AddForce(glm::vec3(0, JUMP_FORCE / 5, 0) - transform().forward() * (JUMP_FORCE / 10),
                   engine::ForceMode::Force);
  }
  TakeOff();
  PlayJumpAnimation();
}

void Character::GoToSpot(const engine::Transform& spot, float strength) {
  if (IAPlayer* bot = _IAAgent.Get()) bot->Stop();
  _isControlable = false;
  _isFalling = true;
  // While this is set CheckFloor does nothing, so the hop cannot end early. _isFalling stays set,
  // so the first ground found after the hop runs Land, which also restarts a bot.
  _isHopping = true;
  engine::Rigidbody* body = _rigidbody.Get();
  if (body) body->SetVelocity(glm::vec3(0));
  const float distance = glm::distance(transform().position(), spot.position());
  // A kinematic body leaves the motion to the tween; gravity and collisions would otherwise pull
  // against it.
  if (body) body->SetIsKinematic(true);
  engine::Handle<Character> self(this);
  // The time grows with the straight distance at 7 units a second, so a spot 14 away takes 2
  // seconds. The completion holds a handle because the fighter may be destroyed before the hop
  // ends.
  engine::TweenJump(transform(), spot.position(), strength, 1, distance / 7)
      .SetEase(engine::Ease::Linear)
      .OnComplete([self] {
        Character* fighter = self.Get();
        if (!fighter) return;
        fighter->_isControlable = true;
        fighter->_isHopping = false;
        if (engine::Rigidbody* b = fighter->_rigidbody.Get()) b->SetIsKinematic(false);
      });
  SetAnimationBool("Falling", true);
}

void Character::ReturnToStartPoint() {
  // The generator spawns its fighters as children of itself, so it is found by searching upwards.
  // Without one, or without a recorded point, the fighter stays where it is.
  auto* roster = gameObject().GetComponentInParent<CharacterGeneration>(true);
  engine::Transform* start = roster ? roster->GetStartPoint(*this) : nullptr;
  if (!start) return;
  const glm::vec3 position = start->position();
  // MapLimits reads the body's position right after this call, so the body is set directly when
  // there is one.
  if (engine::Rigidbody* body = _rigidbody.Get())
    body->SetPosition(position);
  else
    transform().SetPosition(position);
  if (IsPlayer() && CAM) CAM->TPCamera(position);
}

void Character::PlaySound(const std::string& name) {
  auto* publisher = vdManager();
  auto* sounds = publisher ? publisher->soundManager() : nullptr;
  if (!sounds) return;
  sounds->PlayEffect(name, 1, 1, &transform(), SOUND_DISTANCE, false, std::to_string(gameObject().GetInstanceID()),
                     0.03f);
}
