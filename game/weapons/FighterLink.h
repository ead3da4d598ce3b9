#pragma once
// FighterLink: the calls that weapons, projectiles and the shield make into a fighter's own rules.
//
// A weapon decides *when* something happens to a fighter (an arrow sticks, a ball lands, a bomb goes
// off, a weapon reaches a hand); the fighter decides *what* it means: whether a blow kills (armour,
// invincibility, the rescue offer, the ragdoll, the score), how a knock-out stuns, how a weapon is
// taken into the hands, and what the player's run input is. Every such call goes through
// FighterLink::Current(), so it happens in one place and the weapon side can be checked on its own:
// tests install a recording double with Use().
//
// The game's link (CharacterLink in the .cpp) forwards each call to the fighter operation of the same
// name.

#include <glm/vec3.hpp>

class Character;
class Weapon;

class FighterLink {
 public:
  virtual ~FighterLink() = default;

  /// `fighter` discards its held weapons and takes fresh copies of `weapon`'s kind
  /// (Character::SetWeapon).
  virtual void SetWeapon(Character& fighter, Weapon& weapon) = 0;
  /// A request to kill `victim` (Character::Die): blood at `fxPosition` [Units: m, world], the kill
  /// credited to `weapon` (may be none), the ragdoll pushed by `deathForce`.
  virtual void Die(Character& victim, const glm::vec3& fxPosition, Weapon* weapon, float deathForce) = 0;
  /// Stuns `victim` for `time` seconds of game clock (Character::KnockOut).
  virtual void KnockOut(Character& victim, float time) = 0;
  /// Whether the fighter's movement is requested (its `_isMoving`).
  virtual bool IsMoving(const Character& fighter) const = 0;
  /// The last joystick heading given to the fighter [Units: degrees, -180..180].
  virtual float JoystickAngle(const Character& fighter) const = 0;

  /// The link in use: the one given to Use(), else the game's.
  static FighterLink& Current();
  /// Makes `link` the current one (not owned; it must outlive its use); nullptr restores the game's.
  static void Use(FighterLink* link);
};
