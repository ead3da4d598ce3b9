/*
 * Takes a pedestal from pick-up to replacement, keeping the spot index that tells the generator
 * where its successor goes.
 */
#include "game/weapons/WeaponSocle.h"

#include "engine/core/Instantiate.h"
#include "game/weapons/Weapon.h"
#include "game/weapons/WeaponsGeneration.h"

ENGINE_REFLECT(WeaponSocle) {
  t.Field("timer", &WeaponSocle::timer);
  t.Field("fxWeapon", &WeaponSocle::fxWeapon);
  t.Field("weapon", &WeaponSocle::weapon);
  t.Field("weaponLabel", &WeaponSocle::weaponLabel);
  t.Operation("ReactivateWeapon", &WeaponSocle::ReactivateWeapon);
}

void WeaponSocle::Init(WeaponsGeneration* generate, int index) {
  _generatedBy = generate;
  _indexSocle = index;
}

void WeaponSocle::RemoveWeapon() {
  if (fxWeapon) fxWeapon->SetActive(false);
  _hasWeapon = false;
  // Calls still pending are cancelled first, so a repeated RemoveWeapon restarts the wait instead
  // of queueing a second replacement.
  CancelInvoke();
  InvokeCallback(timer, [this] { ReactivateWeapon(); });
}

void WeaponSocle::ReactivateWeapon() {
  // With the generator gone, the pedestal still destroys itself, leaving no successor.
  if (WeaponsGeneration* generator = _generatedBy.Get()) generator->GenerateWeapon(_indexSocle);
  engine::Destroy(&gameObject());
}
