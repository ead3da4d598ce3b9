#pragma once
// Weapon: a weapon a fighter can hold. So far the link to the pedestal that displays it; flying to
// a hand, sounds and strikes come with the weapons.

#include <memory>
#include <string>

#include "engine/core/Handle.h"
#include "game/core/VDBehaviour.h"

namespace engine {
class AnimationClip;
}
class WeaponSocle;

class Weapon : public VDBehaviour {
  ENGINE_COMPONENT(Weapon, VDBehaviour)
 public:
  enum class WeaponPosition { Right = 0, Left = 1, Both = 2 };
  /// The pedestal showing this weapon (display copies only).
  engine::Handle<WeaponSocle> weaponSocle;
  /// The attack clip; it also identifies the weapon (the catalogue matches weapons by it).
  std::shared_ptr<engine::AnimationClip> animationClip;
  /// Factor on the holder's top speed.
  float speedDelta = 1;
  /// How far the game camera backs off along its line of sight while this weapon is held
  /// [Units: m]; an unarmed fighter counts as 1.
  float zoom = 1;

  /// The weapon kind: the attack clip's name without its first 3 characters ("AttSpear" -> "Spear");
  /// empty when there is no clip or its name is shorter than 3 characters.
  std::string WeaponKind() const;
};
