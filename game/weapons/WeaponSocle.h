#pragma once
// WeaponSocle: a weapon pedestal standing on one weapon spot of the arena.
// Only the unlock label exists so far; pedestal behaviour (pick-up, respawn) comes with the weapons.

#include <string>

#include "game/core/VDBehaviour.h"

class WeaponSocle : public VDBehaviour {
  ENGINE_COMPONENT(WeaponSocle, VDBehaviour)

 public:
  /// The weapon's unlock name.
  std::string weaponLabel;
};
