#pragma once
// WeaponSounds: the three sound tables of the game's weapons. Weapon plays them (PlayGetSound,
// PlayShootSound, PlayKillSound); the tables themselves are plain lookups so that they can be read
// and checked on their own.
//
// - Pick-up sound, by weapon kind ("Spear", "Hammer", ...; see Weapon::WeaponKind).
// - Shot sound, by the name of the projectile template: the first entry whose text occurs in the name
//   wins, in the order "ball", "Bomb", "Arrow" (so a "BombBall" sounds like a ball).
// - Kill sound, by weapon kind; the ranged kinds "Bomb" and "Bow" have none.
// Every comparison is exact and case-sensitive; a kind or name no entry matches has no sound.

#include <optional>
#include <string>
#include <string_view>

struct WeaponSound {
  std::string name;  ///< the effect's name in the sound catalogue
  float volume = 1;  ///< [Limit: 0..1]
  float pitch = 1;   ///< playback rate (1 = as recorded)

  bool operator==(const WeaponSound&) const = default;
};

namespace WeaponSounds {

std::optional<WeaponSound> PickUp(std::string_view kind);
std::optional<WeaponSound> Shot(std::string_view projectileName);
std::optional<WeaponSound> Kill(std::string_view kind);

}  // namespace WeaponSounds
