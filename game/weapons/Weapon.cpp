/*
 * Covers a weapon's hand-over, its firing and its sounds. GiveTo flies the weapon to a fighter
 * and, on a timer, has the fighter link equip that fighter before this object is retired. GetEvent
 * wraps the operation named by `weaponAction` in a callable; ShootProjectile copies the projectile
 * template, records the thrower and then launches the copy. Sounds are looked up in WeaponSounds
 * by weapon kind or projectile name, and skipped when the lookup yields nothing.
 */
#include "game/weapons/Weapon.h"

#include "engine/anim/AnimationClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/physics/Collider.h"
#include "engine/tween/Tweens.h"
#include "game/characters/Character.h"
#include "game/core/Game.h"
#include "game/core/VDManager.h"
#include "game/core/VdGameObjectExtensions.h"
#include "game/services/SoundManager.h"
#include "game/weapons/FighterLink.h"
#include "game/weapons/Projectile.h"
#include "game/weapons/WeaponSocle.h"
#include "game/weapons/WeaponSounds.h"

ENGINE_REFLECT(Weapon) {
  t.Field("animationSpeed", &Weapon::animationSpeed);
  t.Field("zoom", &Weapon::zoom);
  t.Field("speedDelta", &Weapon::speedDelta);
  t.Field("weaponAction", &Weapon::weaponAction);
  t.Field("weaponPosition", &Weapon::weaponPosition);
  t.Field("animationClip", &Weapon::animationClip);
  t.Field("projectile", &Weapon::projectile);
  t.Field("projectileSpot", &Weapon::projectileSpot);
  t.Field("weaponSocle", &Weapon::weaponSocle);
  t.Operation("ShootProjectile", &Weapon::ShootProjectile);
  t.Operation("Drop", &Weapon::Drop);
  t.Operation("Reset", &Weapon::Reset);
  t.Operation("DeactivateCollider", &Weapon::DeactivateCollider);
}

Character* Weapon::character() const { return _character.Get(); }
void Weapon::SetCharacter(Character* character) { _character = character; }

std::string Weapon::WeaponKind() const {
  // substr(3) throws on a name shorter than three characters, hence the size test. "abcBow" gives
  // "Bow"; a name of exactly three characters gives an empty kind.
  if (!animationClip || animationClip->name.size() < 3) return "";
  return animationClip->name.substr(3);
}

engine::Tween Weapon::GiveTo(Character& c) {
  // Read now so that the timer callback acts on where the weapon was at this call, whatever
  // `weaponSocle` holds by then.
  const bool onPedestal = static_cast<bool>(weaponSocle);
  if (WeaponSocle* socle = weaponSocle.Get()) {
    DeactivateCollider();
    socle->RemoveWeapon();
  }
  PlayGetSound(c);

  engine::Handle<Character> receiver(&c);
  InvokeCallback(NEW_WEAPON_ANIMATION_LENGTH, [this, receiver, onPedestal] {
    // SetWeapon is given this weapon, so it must run before the object is switched off or
    // destroyed. If the receiver has gone, the weapon is still retired.
    if (Character* fighter = receiver.Get()) FighterLink::Current().SetWeapon(*fighter, *this);
    if (onPedestal)
      gameObject().SetActive(false);  // the pedestal destroys it together with itself
    else
      engine::Destroy(&gameObject());
  });

  // Where the hand is now; the flight does not follow the fighter afterwards.
  engine::GameObject* holder = VdGameObjectExtensions::GetChildGameObjectByNameRec(c.gameObject(), "weaponPos");
  engine::Transform& target = holder ? holder->transform() : c.transform();
  engine::TweenRotate(transform(), target.rotation(), 0.1f);
  // A stolen copy is destroyed half-way through the flight: the caller still gets its completion.
  return engine::TweenJump(transform(), target.position(), 1, 1, 0.1f).SetCompleteWhenTargetDestroyed();
}

void Weapon::Drop() {
  // A zero-length tween: the weapon is scaled to nothing but not destroyed.
  engine::TweenSequence().Append(engine::TweenScale(transform(), glm::vec3(0), 0)).SetTarget(gameObject());
}

void Weapon::Reset() {
  if (engine::Collider* collider = GetComponentInChildren<engine::Collider>(true)) collider->SetEnabled(true);
}

void Weapon::DeactivateCollider() {
  if (engine::Collider* collider = GetComponentInChildren<engine::Collider>(true)) collider->SetEnabled(false);
}

std::function<void()> Weapon::GetEvent() {
  // The callable may outlive the weapon, hence the handle. `weaponAction` is read when the
  // callable runs, so later changes to it count.
  engine::Handle<Weapon> self(this);
  return [self] {
    Weapon* weapon = self.Get();
    if (!weapon || weapon->weaponAction.empty() || !weapon->GetType().FindOperation(weapon->weaponAction)) return;
    weapon->Invoke(weapon->weaponAction, 0);
  };
}

void Weapon::ShootProjectile() {
  if (!GAME || GAME->state() != Game::States::Playing) return;
  Projectile* shape = projectile.Get();
  engine::Transform* spot = projectileSpot.Get();
  if (!shape || !spot) return;
  Projectile* shot = engine::Instantiate(*shape, spot);
  // Recorded before the launch because CanHarm refuses everybody while there is no thrower.
  shot->character = character();
  shot->transform().SetLocalPosition(glm::vec3(0));
  shot->transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
  Character* holder = character();
  // With no holder the weapon's own forward axis is used, and the shot, having no thrower, harms
  // nobody.
  shot->Shoot(holder ? holder->transform().forward() : transform().forward());
  PlayShootSound();
}

void Weapon::PlaySound(const WeaponSound& sound, engine::Transform& at) {
  Vandrel::GameUtils::VDManager* publisher = vdManager();
  Vandrel::GameUtils::SoundManager* sounds = publisher ? publisher->soundManager() : nullptr;
  if (!sounds) return;
  sounds->PlayEffect(sound.name, sound.volume, sound.pitch, &at, SOUND_MAX_DISTANCE, false,
                     std::to_string(gameObject().GetInstanceID()), SOUND_REPEAT);
}

void Weapon::PlayGetSound(Character& c) {
  // Played on the receiver, since this weapon is soon deactivated or destroyed.
  if (auto sound = WeaponSounds::PickUp(WeaponKind())) PlaySound(*sound, c.transform());
}

void Weapon::PlayShootSound() {
  Projectile* shape = projectile.Get();
  if (!shape) return;
  // Looked up by the name of the projectile template's object, not by the weapon kind as the other
  // two sounds are.
  if (auto sound = WeaponSounds::Shot(shape->gameObject().name())) PlaySound(*sound, transform());
}

void Weapon::PlayKillSound() {
  if (auto sound = WeaponSounds::Kill(WeaponKind())) PlaySound(*sound, transform());
}
