#pragma once
// Weapon: a weapon a fighter can hold. So far the link to the pedestal that displays it; flying to
// a hand, sounds and strikes come with the weapons.

#include "engine/core/Handle.h"
#include "game/core/VDBehaviour.h"

class WeaponSocle;

class Weapon : public VDBehaviour {
  ENGINE_COMPONENT(Weapon, VDBehaviour)
 public:
  enum class WeaponPosition { Right = 0, Left = 1, Both = 2 };
  /// The pedestal showing this weapon (display copies only).
  engine::Handle<WeaponSocle> weaponSocle;
};
