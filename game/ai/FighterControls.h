#pragma once
// FighterControls: the movement requests the bots' code makes of a fighter, in one place.
//
// The fighter's locomotion (Character::Move and Character::StopMove) is being written beside this
// folder. Until it is in, these requests reach nothing and `kFighterCanMove<>` is false; once the
// fighter has them they forward to it unchanged, and this header can give way to direct calls.
// TODO(bots): call Character::Move / StopMove directly once the fighter has them.

#include "game/characters/Character.h"

namespace FighterControls {

/// Whether Character has its movement requests yet (kFighterCanMove<>).
template <class Fighter = Character>
inline constexpr bool kFighterCanMove = requires(Fighter& c) {
  c.Move(0.0f);
  c.StopMove();
};

/// A movement request along heading `angle` [Units: degrees], as the joystick makes one.
template <class Fighter = Character>
void Move(Fighter& fighter, float angle) {
  if constexpr (requires { fighter.Move(angle); }) fighter.Move(angle);
}

/// No movement requested.
template <class Fighter = Character>
void StopMove(Fighter& fighter) {
  if constexpr (requires { fighter.StopMove(); }) fighter.StopMove();
}

}  // namespace FighterControls
