#include "game/weapons/Weapon.h"

#include "game/weapons/WeaponSocle.h"

#include "engine/anim/AnimationClip.h"

ENGINE_REFLECT(Weapon) {
  t.Field("weaponSocle", &Weapon::weaponSocle);
  t.Field("animationClip", &Weapon::animationClip);
  t.Field("speedDelta", &Weapon::speedDelta);
  t.Field("zoom", &Weapon::zoom);
}

std::string Weapon::WeaponKind() const {
  if (!animationClip || animationClip->name.size() < 3) return "";
  return animationClip->name.substr(3);
}
