#pragma once
// Arrow: the Bow's projectile. It flies straight without gravity, sticks into the first thing it
// touches and shrinks away; a fighter it touches is killed by the fighter's own projectile contact
// rule (see Projectile.h).
//
// Shoot(direction): re-parented to the game's trash (keeping its world position), turned to point
// along the direction (its +Z axis is its tip, wherever the bow pointed during the swing), made dynamic
// without gravity and pushed by direction x `_force` as a continuous force over the next physics step
// (so its speed is _force x 0.02 s / mass); destroyed LIFETIME seconds later if it has not stuck.
//
// Touching another collider (the arrow's own collider is a trigger), the contact is ignored when any
// of these holds, tested in this order: the other object is tagged "Weapon"; it is on the layer
// "Weapon"; on the layer "Check"; on the layer "Ground" with no enabled mesh renderer (invisible
// ground); it is part of the thrower (`_cantTouch`); the arrow has not been shot (or has already
// stuck). Otherwise the arrow sticks: its body turns kinematic, it is re-parented to the touched
// object so that it moves with it, and it shrinks to nothing over STICK_SHRINK_TIME (in-elastic),
// then is destroyed. Its collider goes off at the next frame rather than at once, so that the fighter
// it struck still hears the contact in the same physics step; it strikes nothing more meanwhile.

#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Transform.h"
#include "game/weapons/Projectile.h"

class Arrow : public Projectile {
  ENGINE_COMPONENT(Arrow, Projectile)

 public:
  /// A shot arrow that touched nothing is gone after this long [Units: s of game clock].
  static constexpr float LIFETIME = 5;
  /// Shrinking time once stuck [Units: s].
  static constexpr float STICK_SHRINK_TIME = 1;

  /// Launch force [Units: N, applied over one physics step] [Limit: > 0].
  float _force = 1000;

  void Shoot(std::optional<glm::vec3> direction) override;
  /// Only a flying arrow kills, never its thrower (see Projectile::CanHarm).
  bool KillsOnContact(const Character& fighter) const override;
  bool isShot() const { return _isShot; }
  bool isStuck() const { return _isStuck; }

  void OnTriggerEnter(engine::Collider& other) override;

 protected:
  /// Captures the thrower's parts: every active transform under the nearest Character above the arrow.
  void OnEnable() override;

 private:
  bool Ignores(const engine::Collider& other) const;
  void StickInto(engine::Transform& target);

  bool _isShot = false;
  bool _isStuck = false;
  std::vector<engine::Handle<engine::Transform>> _cantTouch;
};
