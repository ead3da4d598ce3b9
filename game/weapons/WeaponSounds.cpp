/*
 * Turns a weapon kind or projectile name into a sound by scanning constant tables. Pick-up and
 * kill lookups share one exact match, while shots use a substring search; nothing is stored
 * between calls.
 */
#include "game/weapons/WeaponSounds.h"

#include <array>

namespace {

// The views point at string literals, which lets the tables be constexpr; ToSound copies the name
// into a string the caller owns.
struct Entry {
  std::string_view key;
  std::string_view name;
  float volume;
  float pitch;
};

constexpr std::array kPickUp = {
    Entry{"Swords", "GetKatana", 0.7f, 1},
    Entry{"Spear", "GetSpear", 1, 1},
    Entry{"Bomb", "GetBomb", 1, 1},
    Entry{"Massue", "GetMassue", 1, 0.9f},
    Entry{"ChainSaw", "GetChainsaw", 0.7f, 1},
    Entry{"Knife", "GetKnife", 0.7f, 1},
    Entry{"Shield", "GetShield", 0.5f, 1},
    Entry{"Axe", "GetAxe", 0.7f, 0.5f},
    Entry{"Hammer", "GetSpear", 1, 0.8f},
    Entry{"Bat", "GetBat", 1, 1},
    Entry{"Bow", "GetCrossbow", 1, 1},
};

// Tested in this order: the first whose key occurs in the template name wins.
constexpr std::array kShot = {
    Entry{"ball", "ShootBat", 1, 1},
    Entry{"Bomb", "ShootBomb", 0.8f, 1},
    Entry{"Arrow", "ShootCrossbow", 1, 1},
};

// Some rows reuse a recording at another rate: "Knife" plays "KillSpear" at pitch 1.3 and volume
// 0.5.
constexpr std::array kKill = {
    Entry{"Swords", "KillKatana", 0.7f, 1},  Entry{"Spear", "KillSpear", 0.8f, 1},
    Entry{"Massue", "KillShield", 1, 0.7f},  Entry{"ChainSaw", "KillChainsaw", 0.7f, 1},
    Entry{"Knife", "KillSpear", 0.5f, 1.3f}, Entry{"Shield", "KillShield", 1, 1},
    Entry{"Axe", "KillKatana", 0.7f, 0.5f},  Entry{"Hammer", "KillHammer", 0.4f, 1},
    Entry{"Bat", "KillBat", 1, 1},
};

WeaponSound ToSound(const Entry& e) { return WeaponSound{std::string(e.name), e.volume, e.pitch}; }

// N is deduced, so the 11 pick-up rows and 9 kill rows share this code.
template <size_t N>
std::optional<WeaponSound> ByKind(const std::array<Entry, N>& table, std::string_view kind) {
  for (const Entry& e : table)
    if (e.key == kind) return ToSound(e);
  return std::nullopt;
}

}  // namespace

namespace WeaponSounds {

std::optional<WeaponSound> PickUp(std::string_view kind) { return ByKind(kPickUp, kind); }

std::optional<WeaponSound> Shot(std::string_view projectileName) {
  // Case counts: "Fireball" matches "ball", while "BombBall" does not and takes the "Bomb" row.
  for (const Entry& e : kShot)
    if (projectileName.find(e.key) != std::string_view::npos) return ToSound(e);
  return std::nullopt;
}

std::optional<WeaponSound> Kill(std::string_view kind) { return ByKind(kKill, kind); }

}  // namespace WeaponSounds
