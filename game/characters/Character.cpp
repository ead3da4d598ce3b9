/*
 * Sets up a fighter and answers what its movement, combat and weapon code ask of it. Awake finds
 * the sibling components and hand bones and leaves the ragdoll off; Start then fills the
 * animator's clip slots through the manager Awake added. These references are handles that may be
 * empty, so methods test them and fall back to a neutral result or do nothing. Control follows the
 * game state: entering Playing gives it, a change to another state takes it away. Base speed is
 * static, so setting it through one fighter changes it for all.
 */
#include "game/characters/Character.h"

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "game/ai/IAPlayer.h"
#include "game/bonuses/BonusBehaviour.h"
#include "game/camera/Cam.h"
#include "game/characters/AnimatorManager.h"
#include "game/characters/ClimbBehaviour.h"
#include "game/characters/FootStep.h"
#include "game/characters/Pseudo.h"
#include "game/core/Player.h"
#include "game/core/VdGameObjectExtensions.h"
#include "game/weapons/Weapon.h"

ENGINE_REFLECT(Character) {
  t.Field("crown", &Character::crown);
  t.Field("pseudo", &Character::pseudo);
  t.Field("bodyParts", &Character::bodyParts);
  t.Field("fxWin", &Character::fxWin);
  t.Field("fxJumpImpact", &Character::fxJumpImpact);
  t.Field("ragdoll", &Character::ragdoll);
  t.Field("groundCheck", &Character::groundCheck);
  t.Field("walkClip", &Character::walkClip);
  t.Field("legsClip", &Character::legsClip);
  t.Operation("SetIA", &Character::SetIA);
}

IAPlayer* Character::GetAgent() const { return _IAAgent.Get(); }

AnimatorManager* Character::animatorManager() const { return _animatorManager.Get(); }
FootStep* Character::foots() const { return _foots.Get(); }

void Character::Awake() {
  VDBehaviour::Awake();
  if (crown) crown->SetActive(false);
  _whatIsGround |= engine::Layers::GetMask({"Ground"});
  _rigidbody = GetComponent<engine::Rigidbody>();
  _animatorManager = gameObject().AddComponent<AnimatorManager>();
  _climbingBehaviour = GetComponent<ClimbBehaviour>();
  _foots = GetComponent<FootStep>();
  _collider = GetComponent<engine::Collider>();
  _bonusBehaviour = GetComponent<BonusBehaviour>();
  // Both values are static: each fighter that awakes puts the shared speed back to 1.75 and ends a
  // Boost in force.
  SPEED = 1.75f;
  INITIAL_SPEED = SPEED;
  if (engine::GameObject* hand =
          VdGameObjectExtensions::GetChildGameObjectByNameRec(gameObject(), "mixamorig:RightHand"))
    _handRight = &hand->transform();
  if (engine::GameObject* hand =
          VdGameObjectExtensions::GetChildGameObjectByNameRec(gameObject(), "mixamorig:LeftHand"))
    _handLeft = &hand->transform();
  EnableRagdoll(false);
}

Weapon* Character::GetWeapon() const {
  // Skips handles whose weapon is gone, so with two copies held the second still answers after the
  // first is destroyed. GetWeaponZoom looks at the front entry alone and gives 1 in that case.
  for (auto& w : _weapons)
    if (w) return w.Get();
  return nullptr;
}

void Character::WeaponEvent() {
  if (Weapon* last = _weapons.empty() ? nullptr : _weapons.back().Get()) last->GetEvent()();
}

float Character::GetWeaponZoom() const {
  if (_weapons.empty()) return 1;
  Weapon* first = _weapons.front().Get();
  return first ? first->zoom : 1;
}

std::vector<engine::Rigidbody*> Character::RagdollBones() const {
  std::vector<engine::Rigidbody*> bones;
  if (engine::Transform* root = ragdoll.Get())
    for (engine::Rigidbody* body : root->gameObject().GetComponentsInChildren<engine::Rigidbody>(true))
      if (!body->gameObject().CompareTag("Weapon")) bones.push_back(body);
  return bones;
}

// Switches the bones between following the animation (kinematic) and falling freely. KilledBy
// turns it on, FreezeRagdoll and Awake turn it off. Objects tagged "Weapon" keep their own physics
// settings.
void Character::EnableRagdoll(bool enable) {
  engine::Transform* root = ragdoll.Get();
  if (!root) return;
  // A freed bone carries on as the fighter moved (the physics gives it that) and as the animation
  // swung it on top of that over its last frame.
  AnimatorManager* manager = enable ? animatorManager() : nullptr;
  const engine::Animator* animator = manager ? manager->animator() : nullptr;
  for (engine::Rigidbody* body : RagdollBones()) {
    body->SetVelocity(glm::vec3(0));
    body->SetIsKinematic(!enable);
    body->SetUseGravity(enable);
    if (animator) {
      const engine::Animator::BoneMotion swing = animator->LastPoseMotion(body->transform(), transform());
      // Must follow the switch to non-kinematic, because the velocity read here is the one the
      // freed body has by then. If it reads (0, 0, 2) and the swing is (1, 0, 0), the bone leaves
      // with (1, 0, 2).
      body->SetVelocity(body->velocity() + swing.velocity);
      body->SetAngularVelocity(body->angularVelocity() + swing.angularVelocity);
    }
  }
  for (engine::Collider* collider : root->gameObject().GetComponentsInChildren<engine::Collider>(true)) {
    if (collider->gameObject().CompareTag("Weapon")) continue;
    collider->SetEnabled(enable);
  }
}

engine::Rigidbody* Character::rigidbody() const { return _rigidbody.Get(); }
engine::Collider* Character::collider() const { return _collider.Get(); }
bool Character::IsClimbing() const { return _climbingBehaviour && _climbingBehaviour->IsClimbing(); }

void Character::PauseWeapon() {
  for (auto& weapon : _weapons)
    if (weapon)
      if (auto* c = weapon->GetComponentInChildren<engine::Collider>(true)) c->SetEnabled(false);
}

// Pauses are not counted: one call switches the colliders back on however often PauseWeapon ran
// before.
void Character::ResumeWeapon() {
  for (auto& weapon : _weapons)
    if (weapon)
      if (auto* c = weapon->GetComponentInChildren<engine::Collider>(true)) c->SetEnabled(true);
}

bool Character::isGiant() const { return _bonusBehaviour && _bonusBehaviour->isGiant; }
float Character::GiantScale() const { return _bonusBehaviour ? _bonusBehaviour->GiantScale() : 1.0f; }

bool Character::CanDropFoot() const { return !IsClimbing() && !_isFalling; }

void Character::Start() {
  if (AnimatorManager* m = animatorManager()) {
    m->ChangeClip("Attack", walkClip);
    m->ChangeClip("RunLegs", legsClip);
  }
}

void Character::InitFootPrints() {
  if (FootStep* f = foots()) f->SetFootPrints();
}

namespace {
// Null when either the manager or its animator is absent; the animation setters below then drop
// the request silently.
engine::Animator* AnimatorOf(const Character& c) {
  AnimatorManager* m = c.animatorManager();
  return m ? m->animator() : nullptr;
}
}  // namespace

void Character::PlayAnimation(const std::string& state) {
  if (engine::Animator* a = AnimatorOf(*this)) a->Play(state);
}
void Character::SetAnimationBool(const std::string& key, bool mode) {
  if (engine::Animator* a = AnimatorOf(*this)) a->SetBool(key, mode);
}
void Character::SetAnimationBool(int parameterId, bool mode) {
  if (engine::Animator* a = AnimatorOf(*this)) a->SetBool(parameterId, mode);
}
void Character::SetAnimationTrigger(const std::string& key) {
  if (engine::Animator* a = AnimatorOf(*this)) a->SetTrigger(key);
}
void Character::SetAnimationSpeed(float value) {
  if (engine::Animator* a = AnimatorOf(*this)) a->speed = value;
}
void Character::SetAnimationInt(const std::string& key, float value) {
  // The value is stored as a float with no rounding: 2.5 stays 2.5.
  if (engine::Animator* a = AnimatorOf(*this)) a->SetFloat(key, value);
}

void Character::Init(const std::string& pseudo) {
  _infos.name = pseudo;
  // The parameter hides the label member of the same name, hence `this->`.
  if (Pseudo* label = this->pseudo.Get()) label->Init(pseudo);
  _isAlive = true;
}

void Character::SetIA() {
  _IAAgent = gameObject().AddComponent<IAPlayer>();
  // The handle is filled in Awake, so SetIA has to come after it for the climbing part to be told.
  if (ClimbBehaviour* climb = _climbingBehaviour.Get()) climb->InitIA();
}

void Character::InitColor(const engine::Color& color) {
  // Recorded as well as painted: SetParticlesColor tints the blood from this record, and it stays
  // unchanged when a knock-out or death darkens the body.
  _infos.color = color;
  for (auto& part : bodyParts)
    if (engine::MeshRenderer* renderer = part.Get()) renderer->SetColor(color);
  if (FootStep* f = foots()) f->SetFootColor(color);
}

void Character::GameStateChanged(Game::States newState) {
  // Control is dropped before the state is looked at, so each state other than Playing leaves the
  // fighter uncontrollable.
  _isControlable = false;
  if (newState != Game::States::Playing) return;
  if (FootStep* f = foots()) f->Launch();
  _isControlable = true;
  if (!IsPlayer())
    SetAnimationBool("Moving", true);
  else
    _timerInvicibility = 1.5f;
}

bool Character::IsVisibleOnScreen(float ratio) const {
  engine::Camera* camera = CAM ? CAM->camera() : nullptr;
  if (!camera) return false;
  return IsInViewport(camera->WorldToViewportPoint(transform().position()), ratio);
}

bool Character::IsInViewport(const glm::vec3& v, float ratio) {
  // Bounds are strict. With ratio 0.1, x = -0.05 passes and x = 1.1 does not. The z test is needed
  // because a point behind the camera can still project to x and y inside the range.
  return -ratio < v.x && v.x < 1 + ratio && -ratio < v.y && v.y < 1 + ratio && v.z > 0;
}

bool Character::IsPlayer() const { return PLAYER && PLAYER->character() == this; }

float Character::GetSpeed() const {
  // With SPEED at 1.75 the player's fighter gets 1.75 * 1.25 = 2.1875, and a weapon with
  // speedDelta 0.8 brings that to 1.75. An unarmed bot gets 1.75.
  float s = SPEED;
  if (IsPlayer()) s *= PLAYER_SPEED_MULTIPLIER;
  if (Weapon* weapon = GetWeapon()) s *= weapon->speedDelta;
  return s;
}

void Character::SetSpeed(float value) { SPEED = value; }
// Counts from INITIAL_SPEED, so boosts replace each other instead of adding up: Boost(0.5) twice
// gives 2.25, and Boost(0) returns to 1.75. A value given to SetSpeed before is lost.
void Character::Boost(float boost) { SPEED = INITIAL_SPEED + boost; }
