#pragma once
// WeaponEvents: sits on the fighter's animated object (beside its Animator) and receives the strike
// event of the attack clips ("WeaponEvent"), which it hands to the fighter: the fighter then runs the
// action of the weapon it added last (Weapon::GetEvent). The fighter itself does not declare the
// event's operation, so the animator reaches it through this component only, once per event.
//
// Its fighter is the one set on the template, or else the Character on its own object or nearest
// above it (the animated object is the fighter's root or a part of it): a receiver with no fighter
// would swallow every strike, and ranged weapons would never shoot.

#include "engine/core/Handle.h"
#include "game/core/VDBehaviour.h"

class Character;

class WeaponEvents : public VDBehaviour {
  ENGINE_COMPONENT(WeaponEvents, VDBehaviour)

 public:
  /// The fighter whose weapon strikes (set on the template, else found when created).
  engine::Handle<Character> character;

  /// The target of the attack clips' animation event.
  void WeaponEvent();

 protected:
  void Awake() override;
};
