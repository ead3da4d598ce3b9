#pragma once
// Weapon: the component of every weapon object. One class serves three roles:
// - a template of the catalogue ("Weapons"), from which held copies are made;
// - a display copy standing on a pedestal (`weaponSocle` set, no holder): a fighter walks into its
//   trigger to take it, and GiveTo flies it to the fighter's hand;
// - a held copy under a fighter's hand (`character` is the holder): its trigger kills on touch.
//
// A weapon never decides when it strikes. The fighter's attack clip (`animationClip`, which the
// fighter plays while it holds this kind) carries an animation event that reaches
// WeaponEvents::WeaponEvent on the fighter's animated object; the fighter then runs the action of
// its last added weapon (GetEvent), which calls the operation named by `weaponAction` on it by name.
// Ranged weapons name "ShootProjectile"; melee weapons name nothing (they kill by touch alone).
//
// The weapon kind is the attack clip's name without its 3-character prefix ("AttSpear" -> "Spear");
// the sound tables (WeaponSounds.h) and the catalogue's lookup go by it. Every weapon sound goes
// through the publisher's SoundManager, positional (20 m), keyed by the weapon object's instance id,
// at most once per 0.03 s.
//
// Picking up, GiveTo(c), in this order:
//   1. from a pedestal: the collider goes off and the pedestal's RemoveWeapon runs (effect off,
//      respawn timer started);
//   2. the pick-up sound plays at the fighter;
//   3. NEW_WEAPON_ANIMATION_LENGTH (0.05 s) later the fighter receives fresh copies of this kind
//      (Character::SetWeapon, through FighterLink) and this object is deactivated when it stands on a
//      pedestal (the pedestal destroys it later) or destroyed otherwise (a stolen held copy);
//   4. the object turns (0.1 s, shortest way) and jumps (power 1, one hop, 0.1 s) to where the
//      fighter's "weaponPos" holder is at this moment; the fighter's later movement is not followed.
//      The jump tween is returned: the caller hangs its own completion on it. That completion runs
//      even when the object goes before the flight ends (a stolen held copy is destroyed at step 3,
//      half-way through), so the caller always gets control back.
// A fighter without a "weaponPos" holder (logged) is aimed at its own origin.

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Handle.h"
#include "engine/core/Reflection.h"
#include "engine/tween/Tween.h"
#include "game/core/VDBehaviour.h"

namespace engine {
class AnimationClip;
class Transform;
}  // namespace engine
class Character;
class Projectile;
class WeaponSocle;
struct WeaponSound;

class Weapon : public VDBehaviour {
  ENGINE_COMPONENT(Weapon, VDBehaviour)

 public:
  /// Which hand(s) hold the weapon (Character::SetWeapon applies it). Stored as a 32-bit integer.
  enum class WeaponPosition { Right = 0, Left = 1, Both = 2 };

  /// Time from the start of a pick-up to the moment the fighter is given the weapon [Units: s].
  static inline float NEW_WEAPON_ANIMATION_LENGTH = 0.05f;
  /// Spatial reach of every weapon sound [Units: m].
  static constexpr float SOUND_MAX_DISTANCE = 20;
  /// Shortest time between two plays of one sound by one weapon [Units: s].
  static constexpr float SOUND_REPEAT = 0.03f;

  // Template fields.
  /// Playback factor of the fighter's run cycles while held; the fighter writes it to its
  /// animator's "WalkSpeed" [Limit: > 0].
  float animationSpeed = 1;
  /// How far the camera backs off along its line of sight while the player holds this [Units: m];
  /// an unarmed fighter counts as 1.
  float zoom = 1;
  /// Factor on the holder's top speed [Limit: > 0].
  float speedDelta = 1;
  /// The operation of this component run at the strike moment of the attack clip ("ShootProjectile"),
  /// or empty for none. A name this class has no operation for runs nothing.
  std::string weaponAction;
  WeaponPosition weaponPosition = WeaponPosition::Right;
  /// The attack clip; it also identifies the weapon (the catalogue matches weapons by it).
  std::shared_ptr<engine::AnimationClip> animationClip;
  /// What ShootProjectile launches (a template), or none.
  engine::Handle<Projectile> projectile;
  /// Where projectiles are made: a child of the weapon.
  engine::Handle<engine::Transform> projectileSpot;
  /// The pedestal showing this weapon (display copies only).
  engine::Handle<WeaponSocle> weaponSocle;

  /// The fighter holding this copy; none for templates and display copies.
  Character* character() const;
  void SetCharacter(Character* character);

  /// The weapon kind: the attack clip's name without its first 3 characters ("AttSpear" -> "Spear");
  /// empty when there is no clip or its name is shorter than 3 characters.
  std::string WeaponKind() const;

  /// Hands this weapon object to fighter `c` (see the header comment); returns the flight's jump tween.
  engine::Tween GiveTo(Character& c);
  /// Shrinks the object to nothing at the next tween update (old weapons of a fighter taking another).
  void Drop();
  /// Enables / disables the first collider on the object or below it, if there is one.
  void Reset();
  void DeactivateCollider();
  /// The strike action: when run, it calls the operation named by `weaponAction` on this component
  /// after 0 s (on the next timed-call pass). It does nothing once this weapon is gone.
  std::function<void()> GetEvent();
  /// While the game is Playing: a copy of `projectile` is made under `projectileSpot` at its origin,
  /// given the holder as thrower, shot along the holder's forward axis, and the shot sound plays.
  void ShootProjectile();

  void PlayGetSound(Character& c);
  void PlayShootSound();
  void PlayKillSound();

 private:
  void PlaySound(const WeaponSound& sound, engine::Transform& at);

  engine::Handle<Character> _character;
};

template <>
struct engine::EnumNames<Weapon::WeaponPosition> {
  static std::vector<std::pair<std::string, int>> Get() { return {{"Right", 0}, {"Left", 1}, {"Both", 2}}; }
};
