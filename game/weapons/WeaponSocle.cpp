#include "game/weapons/WeaponSocle.h"

ENGINE_REFLECT(WeaponSocle) { t.Field("weaponLabel", &WeaponSocle::weaponLabel); }
