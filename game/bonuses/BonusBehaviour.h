#pragma once
// BonusBehaviour: the bonus state of a fighter for one game. So far the values the fighter reads
// (no giant size, scale 1); the bonuses themselves come with the bonus effects.

#include "game/core/VDBehaviour.h"

class BonusBehaviour : public VDBehaviour {
  ENGINE_COMPONENT(BonusBehaviour, VDBehaviour)
 public:
  bool isGiant = false;
  /// Armour: absorbs one blow.
  bool armor = false;
  /// The player takes the weapon of each fighter it kills.
  bool stealWeapon = false;
  /// Held weapons' models are 1.5 times their size.
  bool biggerWeapons = false;
  float GiantScale() const { return 1; }
};
