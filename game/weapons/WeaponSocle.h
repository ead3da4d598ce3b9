#pragma once
// WeaponSocle: a weapon pedestal standing on one weapon spot of the arena. It carries a display
// weapon until a fighter takes it; then its effect goes out and, `timer` seconds later, it is replaced
// on the same spot by a new random pedestal.

#include <string>

#include "engine/core/Handle.h"
#include "game/core/VDBehaviour.h"

class Weapon;
class WeaponsGeneration;

class WeaponSocle : public VDBehaviour {
  ENGINE_COMPONENT(WeaponSocle, VDBehaviour)

 public:
  /// Delay between pick-up and replacement [Units: s of game clock].
  float timer = 5;
  /// The pedestal's visual effect, switched off at pick-up.
  engine::Handle<engine::GameObject> fxWeapon;
  /// The display weapon.
  engine::Handle<Weapon> weapon;
  /// The weapon's unlock name.
  std::string weaponLabel;

  void Init(WeaponsGeneration* generate, int index);
  bool HasWeapon() const { return _hasWeapon; }
  /// The display weapon was taken: effect off, replacement in `timer` seconds.
  void RemoveWeapon();
  /// Replaces this pedestal with a new random one on the same spot, then destroys this one.
  void ReactivateWeapon();
  int indexSocle() const { return _indexSocle; }

 private:
  bool _hasWeapon = true;
  int _indexSocle = 0;
  engine::Handle<WeaponsGeneration> _generatedBy;
};
