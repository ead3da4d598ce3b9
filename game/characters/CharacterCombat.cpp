// Combat of the fighter: the contact rules (water, weapons, projectiles), the knock-out, the death
// request with the player's rescue offer, the death itself with the ragdoll and the kill credit, the
// end-of-game check and the player's combo text.
//
// Two screens of the in-game HUD take part: the rescue prompt (OfferRescue opens the game's
// UIRescue; a scene without one answers "declined" at once, so the blow kills) and the praise word
// (ShowComboText hands the text to the game's ShowMessages and logs a "combo" event).

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Random.h"
#include "engine/core/Trace.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "game/bonuses/BonusBehaviour.h"
#include "game/characters/AnimatorManager.h"
#include "game/characters/Character.h"
#include "game/characters/FootStep.h"
#include "game/characters/Pseudo.h"
#include "game/core/Game.h"
#include "game/core/Map.h"
#include "game/core/Player.h"
#include "game/core/ResourcesManager.h"
#include "game/core/VDManager.h"
#include "game/core/VdGameObjectExtensions.h"
#include "game/services/SoundManager.h"
#include "game/ui/MenuGame.h"
#include "game/ui/ShowMessages.h"
#include "game/ui/UIRescue.h"
#include "game/weapons/Projectile.h"
#include "game/weapons/Weapon.h"

namespace {
bool Playing() { return Character::GAME && Character::GAME->state() == Game::States::Playing; }

engine::GameObject* Effect(const std::string& key) {
  return Character::RESOURCESMANAGER ? Character::RESOURCESMANAGER->GetPrefab(key) : nullptr;
}

engine::Color BodyColor(const Character& c) {
  for (auto& part : c.bodyParts)
    if (engine::MeshRenderer* r = part.Get()) return r->color();
  return c.infos().color;
}
}  // namespace

void Character::SetBodyColor(const engine::Color& color) {
  for (auto& part : bodyParts)
    if (engine::MeshRenderer* renderer = part.Get()) renderer->SetColor(color);
}

void Character::OnTriggerEnter(engine::Collider& other) {
  if (!Playing()) return;
  // 1. Water.
  if (other.CompareTag("Water")) ReturnToStartPoint();
  // 2. A weapon (the collider belongs to a body that carries one).
  engine::Rigidbody* body = other.attachedRigidbody();
  Weapon* weapon = body ? body->GetComponent<Weapon>() : nullptr;
  if (weapon && _isAlive && !HoldsWeapon(*weapon)) {
    Character* owner = weapon->character();
    if (owner && owner->isAlive()) {
      if (!AbsorbHit()) Die(other.ClosestPointOnBounds(transform().position()), weapon, 30);
    } else if (!owner) {
      EquipWeapon(*weapon);
    }
  }
  // 3. A projectile: the projectile decides whom it may harm (never its thrower, nobody when it has
  // no thrower, and a ball never by contact) and which weapon a kill is credited to.
  Projectile* projectile = other.GetComponent<Projectile>();
  if (projectile && _isAlive && projectile->KillsOnContact(*this)) {
    if (!AbsorbHit()) Die(other.ClosestPointOnBounds(transform().position()), projectile->CreditedWeapon(), 30);
  }
}

bool Character::HoldsWeapon(const Weapon& weapon) const {
  // A copy that names this fighter as its holder is its own even before it joins the list.
  if (weapon.character() == this) return true;
  for (auto& held : _weapons)
    if (held.Get() == &weapon) return true;
  return false;
}

bool Character::AbsorbHit() {
  BonusBehaviour* bonus = _bonusBehaviour.Get();
  if (!bonus || !(bonus->armor || bonus->isGiant)) return false;
  bonus->armor = false;
  bonus->isGiant = false;
  _timerInvicibility = 1.5f;
  if (engine::GameObject* fx = Effect("BreakArmor"))
    engine::Instantiate(*fx, transform().position() + glm::vec3(0, 0.3f, 0), transform().rotation(),
                        GAME ? GAME->trash() : nullptr);
  return true;
}

bool Character::KnockOut(float time, const std::string& cause) {
  float now = engine::Time::time();
  if (now < _knockTime) return false;
  _knockTime = now + KNOCK_COOLDOWN;
  engine::Color before = BodyColor(*this);
  _isControlable = false;
  _isMoving = false;
  SetBodyColor(engine::Color{before.r / 2, before.g / 2, before.b / 2, before.a / 2});
  SetAnimationBool("Moving", false);
  if (engine::Trace::enabled())
    engine::Trace::Event("knockout", {{"name", _infos.name}, {"time", time}, {"cause", cause}});
  engine::Handle<engine::GameObject> effect;
  engine::GameObject* head = VdGameObjectExtensions::GetChildGameObjectByNameRec(gameObject(), "mixamorig:Head");
  if (engine::GameObject* fx = Effect("KnockEffect"))
    effect = engine::Instantiate(*fx, head ? &head->transform() : &transform());
  engine::Handle<Character> self = this;
  InvokeCallback(time, [self, before, effect] {
    Character* c = self.Get();
    if (!c) return;
    c->_isControlable = true;
    if (!c->IsPlayer()) {
      c->SetAnimationBool("Moving", true);
      c->_isMoving = true;
    }
    if (c->_isAlive) c->SetBodyColor(before);
    if (engine::GameObject* fx = effect.Get())
      for (engine::ParticleSystem* p : fx->GetComponentsInChildren<engine::ParticleSystem>(true)) p->Stop(false);
    if (c->_rigidbody) c->_rigidbody->SetVelocity(glm::vec3(0));
  });
  return true;
}

void Character::Die(const glm::vec3& fxPosition, Weapon* weapon, float deathForce) {
  if (_timerInvicibility >= 0 || !Playing()) return;
  if (!IsPlayer()) {
    _die(fxPosition, weapon, deathForce);
    return;
  }
  // One offer at a time: a second blow in the same step as the first waits on the same answer.
  if (_rescuePending) return;
  _rescuePending = true;
  engine::Time::SetTimeScale(0);
  StopMove();
  _isControlable = false;
  engine::Handle<Character> self = this;
  engine::Handle<Weapon> credited = weapon;
  bool hadWeapon = weapon != nullptr;
  OfferRescue([self, fxPosition, credited, hadWeapon, deathForce](bool done) {
    engine::Time::SetTimeScale(1);
    Character* c = self.Get();
    if (!c) return;
    c->_rescuePending = false;
    if (done) {
      c->_timerInvicibility = 3;
      c->_isControlable = true;
      // The blow may have come in the step that took the last enemy: the game ends now.
      c->CheckWin(nullptr);
      return;
    }
    // A weapon destroyed meanwhile credits nobody.
    c->_die(fxPosition, hadWeapon ? credited.Get() : nullptr, deathForce);
  });
}

void Character::OfferRescue(const std::function<void(bool)>& answer) {
  MenuGame* inGame = GAME ? GAME->menuGame.Get() : nullptr;
  if (UIRescue* prompt = inGame ? inGame->uiRescue.Get() : nullptr) {
    prompt->Display(answer);
    return;
  }
  if (engine::Trace::enabled()) engine::Trace::Event("rescue", {{"name", _infos.name}, {"answer", "declined"}});
  answer(false);
}

void Character::_die(const glm::vec3& fxPosition, Weapon* weapon, float deathForce) {
  if (engine::GameObject* fx = Effect("Blood")) {
    engine::GameObject* blood = engine::Instantiate(*fx, &transform());
    blood->transform().SetPosition(fxPosition);
    SetParticlesColor(*blood);
  }
  if (Vandrel::GameUtils::SoundManager* sounds = vdManager() ? vdManager()->soundManager() : nullptr)
    sounds->PlayEffect("Death", 1, engine::Random::Range(0.8f, 1.0f), &transform(), SOUND_DISTANCE, false,
                       std::to_string(gameObject().GetInstanceID()), 0.03f);
  Character* killer = weapon ? weapon->character() : nullptr;
  if (weapon) {
    weapon->PlayKillSound();
    if (killer) {
      killer->_infos.score += 1;
      if (engine::Trace::enabled())
        engine::Trace::Event(
            "kill", {{"killer", killer->_infos.name}, {"victim", _infos.name}, {"weapon", weapon->WeaponKind()}});
      KilledBy(killer->transform(), killer, deathForce);
      if (killer->IsPlayer() && killer->_bonusBehaviour && killer->_bonusBehaviour->stealWeapon)
        killer->StealWeapon(*this);
    }
  }
  CheckWin(killer);
}

void Character::KilledBy(const engine::Transform& target, Character*, float deathForce) {
  CancelInvoke();
  _isAlive = false;
  if (FootStep* f = foots()) f->Cancel();
  if (AnimatorManager* m = animatorManager())
    if (engine::Animator* a = m->animator()) a->SetEnabled(false);
  if (_collider) _collider->SetEnabled(false);
  if (_rigidbody) _rigidbody->SetIsKinematic(true);
  SetBodyColor(engine::Color{0.5f, 0.5f, 0.5f, 1});
  if (Pseudo* label = pseudo.Get()) label->Disapear();
  EnableRagdoll(true);
  glm::vec3 away = transform().position() - target.position();
  glm::vec3 u = (glm::length(away) > 0 ? glm::normalize(away) : glm::vec3(0)) + glm::vec3(0, 1, 0);
  if (auto* agent = GetComponent<engine::NavMeshAgent>()) agent->SetEnabled(false);
  engine::GameObject* spine = VdGameObjectExtensions::GetChildGameObjectByNameRec(gameObject(), "mixamorig:Spine2");
  if (engine::Rigidbody* bone = spine ? spine->GetComponent<engine::Rigidbody>() : nullptr)
    bone->AddRelativeForce(u * deathForce, engine::ForceMode::Impulse);
  _ragdollRest.Stop();  // a watch already on gives its joints back first
  _ragdollRest = RagdollRest(RagdollBones(), RAGDOLL_REST);
  engine::Handle<Character> self = this;
  InvokeCallback(RAGDOLL_SETTLE_TIME, [self] {
    if (Character* c = self.Get()) c->FreezeRagdoll();
  });
}

void Character::FreezeRagdoll() {
  if (!_ragdollRest.watching()) return;  // frozen already (at rest before the longest wait)
  _ragdollRest.Stop();
  if (!_isAlive) EnableRagdoll(false);  // kinematic, no gravity, colliders off: where it lies
}

void Character::CheckWin(Character* killer) {
  Character* mine = PLAYER ? PLAYER->character() : nullptr;
  // While the player's rescue is pending the game waits for its answer (it calls the check again):
  // ending it now would leave the prompt open over the end screen with the clock stopped.
  if (Playing() && !(mine && mine->_rescuePending)) {
    Map* arena = GAME->map();
    if (mine && mine->isAlive() && arena && arena->GetNbCharacterAlive() == 1) {
      if (fxWin) engine::Instantiate(*fxWin, &transform());
      GAME->SetState(Game::States::Win);
    } else if (mine && !mine->isAlive()) {
      GAME->SetState(Game::States::Win);
    }
  }
  CheckCombos(killer);
}

void Character::CheckCombos(Character* killer) {
  if (!killer || !killer->IsPlayer() || !killer->isAlive()) return;
  float now = engine::Time::time();
  static const char* const kPraise[] = {"NICE", "WOW", "GOOD"};
  std::string text = now - lastKillTime < 0.4f ? "PERFECT" : kPraise[engine::Random::Range(0, 3)];
  ShowComboText(text);
  lastKillTime = now;
}

void Character::ShowComboText(const std::string& text) {
  lastComboText = text;
  if (engine::Trace::enabled()) engine::Trace::Event("combo", {{"text", text}});
  if (ShowMessages* messages = GAME ? GAME->showMessages.Get() : nullptr) messages->ShowMessage(text);
}

void Character::SetParticlesColor(engine::GameObject& fx) const {
  for (engine::ParticleSystem* p : fx.GetComponentsInChildren<engine::ParticleSystem>(true))
    p->SetStartColor(_infos.color);
}
