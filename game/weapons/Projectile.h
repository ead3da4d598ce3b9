#pragma once
// Projectile: the base of what ranged weapons launch (Arrow, Ball, ExplosiveBomb). Weapon's
// ShootProjectile makes a fresh copy of the weapon's projectile template under its spot, records the
// holder as the thrower (`character`) and calls Shoot with the holder's forward axis. No projectile is
// reused: each ends destroyed.
//
// Who can be harmed. A projectile never harms its own thrower, nor a dead fighter. A projectile with
// no thrower (none was recorded, or the thrower's object is gone) harms nobody at all: every kill is
// credited to the thrower's weapon, and a blow credited to nothing would bring the blood, the death
// sound and, for the player, the rescue offer without anyone dying. It still flies, sticks, bounces
// and explodes as usual.
//
// The fighter's projectile contact rule asks KillsOnContact(fighter) and, when true, requests the death
// credited to CreditedWeapon() (the thrower's weapon at that moment). Balls deal their own blow on
// their first fighter contact, so they never kill on contact through that rule.
//
// Leaving the arena. Once shot, a projectile that falls below KILL_HEIGHT or flies farther than
// OUT_OF_ARENA_MARGIN beyond the arena's playable radius is destroyed at the next physics step; each
// kind also has its own lifetime, so nothing piles up under the game's trash.
//
// The template keeps its rigid body and collider on its root object, beside the projectile component.

#include <optional>

#include <glm/vec3.hpp>

#include "engine/core/Handle.h"
#include "game/core/VDBehaviour.h"

namespace engine {
class Collider;
class Rigidbody;
}  // namespace engine
class Character;
class Weapon;

class Projectile : public VDBehaviour {
  ENGINE_COMPONENT(Projectile, VDBehaviour)

 public:
  /// Below this height a shot projectile is gone [Units: m, world].
  static constexpr float KILL_HEIGHT = -10;
  /// How far past the arena's playable radius a shot projectile may fly [Units: m].
  static constexpr float OUT_OF_ARENA_MARGIN = 10;

  /// The thrower, set by Weapon::ShootProjectile.
  engine::Handle<Character> character;

  /// Launches the projectile along `direction` (world, unit length); the base does nothing.
  virtual void Shoot(std::optional<glm::vec3> direction);

  /// A thrower is recorded, `fighter` is not it and is alive.
  bool CanHarm(const Character& fighter) const;
  /// Whether touching `fighter` now kills it under the fighter's projectile contact rule.
  virtual bool KillsOnContact(const Character& fighter) const { return CanHarm(fighter); }
  /// The weapon a kill by this projectile is credited to: the thrower's first held weapon now.
  Weapon* CreditedWeapon() const;

  /// Whether `position` [Units: m, world] is out of the arena by the rule above.
  static bool IsOutOfArena(const glm::vec3& position);

 protected:
  void OnEnable() override;
  void FixedUpdate() override;
  /// Subclasses call it from Shoot: from now on the arena rule applies.
  void MarkLaunched() { _launched = true; }

  engine::Handle<engine::Collider> _collider;
  engine::Handle<engine::Rigidbody> _rigidbody;

 private:
  bool _launched = false;
};
