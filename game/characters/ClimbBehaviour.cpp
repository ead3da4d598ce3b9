/*
 * Both contact callbacks lead to one check, which passes the first contact point on to the climb.
 * All refusals come before any state is changed; after that, gravity, collider and weapon are
 * switched off and a tween raises the fighter. A climb ends in one of two ways, by the tween's
 * completion at the top or by the per-frame check when the player pulls away, and each has to undo
 * what the start switched off. The climbing flag ties this together: it blocks new contacts and
 * turns the per-frame check on.
 */
#include "game/characters/ClimbBehaviour.h"

#include <cmath>
#include <string>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/MathConventions.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/Tweens.h"
#include "game/ai/IAPlayer.h"
#include "game/characters/Character.h"
#include "game/core/VDManager.h"
#include "game/services/SoundManager.h"

ENGINE_REFLECT(ClimbBehaviour) {}

void ClimbBehaviour::Start() {
  _rigidbody = GetComponent<engine::Rigidbody>();
  _character = GetComponent<Character>();
  _layerMask = ~engine::Layers::GetMask({"Coin", "Player", "Weapon"});
}

// A set handle is also how WouldLetGo tells a bot from the player.
void ClimbBehaviour::InitIA() { _IAPlayer = GetComponent<IAPlayer>(); }

void ClimbBehaviour::OnCollisionEnter(const engine::Collision& collision) { OnContact(collision); }
void ClimbBehaviour::OnCollisionStay(const engine::Collision& collision) { OnContact(collision); }

void ClimbBehaviour::OnContact(const engine::Collision& collision) {
  // Climb reads contact 0, so a collision without contacts must stop here. Contacts during a climb
  // are ignored, or the climb would start over.
  if (_isClimbing || collision.contactCount == 0 || !collision.gameObject) return;
  if (!collision.gameObject->CompareTag("Climbable")) return;
  Climb(collision.GetContact(0));
}

void ClimbBehaviour::Climb(const engine::ContactPoint& contact) {
  const float yPos = GetWallTopSpot(contact).y;
  const glm::vec3 n = contact.normal;
  const float a = engine::AngleBetween(transform().forward(), -n);
  // A search that found no top gives yPos = 0, which IsOnWall refuses for a fighter at height zero
  // or above. For a top above zero, passing also means that c is more than a tenth of yPos, so the
  // division by c below is sound.
  if (IsOnWall(yPos) || a > MAX_ANGLE_TO_CLIMB || WouldLetGo(-n)) return;
  if (IAPlayer* bot = _IAPlayer.Get()) bot->Stop();
  _moveOffset = -n / 8.0f;
  _wallPoint = contact.point;
  _wallNormal = n;
  const float c = DistanceToClimb(yPos);
  // A climb of 2.6 takes 2.6 / 1.3 = 2 seconds. The animation then stops after 2 - 2 * 0.5 / 2.6,
  // about 1.6 seconds, while the tween goes on to the top.
  const float t = c / CLIMB_SPEED;
  InitClimb();
  RotateTowardWall(n);
  ClimbWall(yPos, t);
  EndClimb(t - t * END_HEIGHT / c);
}

glm::vec3 ClimbBehaviour::GetWallTopSpot(const engine::ContactPoint& contact) const {
  // Trigger volumes standing on a wall are not its top either.
  const engine::QueryFilter solid{.layerMask = _layerMask, .hitTriggers = false};
  // The normal points out of the wall, so subtracting a third of it moves the ray inside, where it
  // meets the top instead of passing along the face. The ray ends 15 below the contact point.
  const glm::vec3 from = contact.point + glm::vec3(0, 50, 0) - contact.normal / 3.0f;
  if (auto hit = engine::Physics::Raycast(from, {0, -1, 0}, 65, solid)) return hit->point;
  return glm::vec3(0);
}

// The tenth is taken from the top's world height, not from the wall's own height: for a top at 3
// the fighter counts as up from 2.7.
bool ClimbBehaviour::IsOnWall(float yPos) const { return transform().position().y >= yPos - 0.1f * yPos; }

float ClimbBehaviour::DistanceToClimb(float yPos) const { return std::abs(yPos - transform().position().y); }

void ClimbBehaviour::InitClimb() {
  _isClimbing = true;
  engine::Rigidbody* body = _rigidbody.Get();
  if (body) {
    // From here only the tween may change the height; gravity or leftover speed would work against
    // it.
    body->SetUseGravity(false);
    body->SetVelocity(glm::vec3(0));
  }
  // The handle is kept so that both endings switch on the same collider that was switched off
  // here.
  _climbCollider = GetComponentInChildren<engine::Collider>();
  if (engine::Collider* c = _climbCollider.Get()) c->SetEnabled(false);
  if (Character* fighter = _character.Get()) {
    fighter->SetAnimationBool("Climbing", true);
    fighter->PauseWeapon();
  }
}

void ClimbBehaviour::RotateTowardWall(const glm::vec3& normal) {
  // The heading that turns the backward axis (0, 0, -1) onto the wall's normal: facing the wall.
  const float heading = engine::HeadingOf(-normal);
  if (engine::Rigidbody* body = _rigidbody.Get()) body->MoveRotation(engine::AngleAxis(heading, {0, 1, 0}));
}

void ClimbBehaviour::ClimbWall(float positionY, float time) {
  engine::KillTweens(transform());
  engine::Handle<ClimbBehaviour> self(this);
  engine::Transform& body = transform();
  const float fromY = body.position().y;
  // Only y is driven. x and z are read again at each update, so a sideways change made meanwhile
  // is not overwritten. The tween belongs to this transform, which lets CutClimb stop it with
  // KillTweens.
  engine::TweenValue(body, fromY, positionY, time,
                     [&body](float y) {
                       glm::vec3 p = body.position();
                       body.SetPosition({p.x, y, p.z});
                     })
      .SetEase(engine::Ease::Linear)
      .OnComplete([self, positionY] {
        if (ClimbBehaviour* climb = self.Get()) climb->StopClimb(positionY);
      });
}

void ClimbBehaviour::EndClimb(float time) {
  engine::Handle<Character> fighter = _character;
  auto stopAnimation = [fighter] {
    if (Character* f = fighter.Get()) f->SetAnimationBool("Climbing", false);
  };
  // Below END_HEIGHT the time is negative: a climb of 0.39 lasts 0.3 seconds and gives about
  // -0.08, so the animation stops at once.
  if (time <= 0)
    stopAnimation();
  else
    InvokeCallback(time, stopAnimation);
}

void ClimbBehaviour::StopClimb(float positionY) {
  _isClimbing = false;
  // An eighth of a metre past the wall's face: the fighter's own position is a body's radius in
  // front of it.
  const glm::vec3 p = transform().position();
  // This removes the fighter's distance from the face along the normal. With a wall point (0, 1,
  // 0), normal (0, 0, -1) and p = (2, 4, -0.5), the distance is 0.5 and onFace is (2, 4, 0). The
  // offset then makes z 0.125, just inside the top's edge.
  const glm::vec3 onFace = p - _wallNormal * glm::dot(p - _wallPoint, _wallNormal);
  const glm::vec3 top(onFace.x + _moveOffset.x, positionY, onFace.z + _moveOffset.z);
  engine::Rigidbody* body = _rigidbody.Get();
  if (body) {
    body->SetPosition(top);
    body->SetUseGravity(true);
    body->SetVelocity(glm::vec3(0));
  } else {
    transform().SetPosition(top);
  }
  // The collider comes back only after the move, when the fighter is on the top and no longer
  // against the wall.
  if (engine::Collider* c = _climbCollider.Get()) c->SetEnabled(true);
  if (IAPlayer* bot = _IAPlayer.Get()) bot->Launch(0.25f);
  if (Character* fighter = _character.Get()) fighter->ResumeWeapon();
}

bool ClimbBehaviour::WouldLetGo(const glm::vec3& intoWall) const {
  Character* fighter = _character.Get();
  // A true result therefore proves that there is a character, and Update relies on this when it
  // uses the pointer without a test.
  if (_IAPlayer || !fighter) return false;
  const glm::vec3 stick = engine::HeadingDirection(fighter->GetRotationY());
  return engine::AngleBetween(intoWall, stick) > LET_GO_ANGLE;
}

void ClimbBehaviour::Update() {
  // _moveOffset is an eighth of the direction into the wall, so normalizing it gives that
  // direction back.
  if (!_isClimbing || !WouldLetGo(glm::normalize(_moveOffset))) return;
  Character* fighter = _character.Get();
  // The climb must be cut before the hop: a tween still running would keep writing the height, and
  // without gravity the fighter would not come down again.
  CutClimb();
  fighter->JumpBack();
  // The offset points into the wall, so subtracting it moves the fighter an eighth away from the
  // face, clear of the surface it was climbing.
  transform().SetPosition(transform().position() - _moveOffset);
}

// Does the work of StopClimb for a climb that never reaches the top: the fighter is not placed on
// the wall, and the climbing animation is ended here. No controller is relaunched, since
// WouldLetGo is false for bots.
void ClimbBehaviour::CutClimb() {
  _isClimbing = false;
  if (engine::Rigidbody* body = _rigidbody.Get()) {
    body->SetUseGravity(true);
    body->SetVelocity(glm::vec3(0));
  }
  if (engine::Collider* c = _climbCollider.Get()) c->SetEnabled(true);
  if (Character* fighter = _character.Get()) {
    fighter->SetAnimationBool("Climbing", false);
    fighter->PlayAnimation("Jumps");
  }
  engine::KillTweens(transform());  // the climb's completion never comes
  if (Character* fighter = _character.Get()) fighter->ResumeWeapon();
  // JumpBack makes no sound of its own, unlike LaunchJump, so the hop's sound is played here.
  PlaySound("Jumping");
}

void ClimbBehaviour::PlaySound(const char* name) {
  auto* publisher = vdManager();
  auto* sounds = publisher ? publisher->soundManager() : nullptr;
  if (!sounds) return;
  sounds->PlayEffect(name, 1, 1, &transform(), Character::SOUND_DISTANCE, false,
                     std::to_string(gameObject().GetInstanceID()), 0.03f);
}
