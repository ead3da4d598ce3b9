#include "game/weapons/Weapon.h"

#include "game/weapons/WeaponSocle.h"

ENGINE_REFLECT(Weapon) { t.Field("weaponSocle", &Weapon::weaponSocle); }
