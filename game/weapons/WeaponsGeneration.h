#pragma once
// WeaponsGeneration: puts one random pedestal on each weapon spot of the arena and replaces a
// pedestal after its weapon was taken. One sits on the Game object.

#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Transform.h"
#include "game/core/Generator.h"

class WeaponSocle;
class Weapon;

class WeaponsGeneration : public Generator {
  ENGINE_COMPONENT(WeaponsGeneration, Generator)

 public:
  /// The pedestal templates: a WeaponSocle at the root, a display Weapon below.
  std::vector<engine::Handle<engine::GameObject>> weapons;

  /// Spots = the direct children of `weaponsSpotTransform`, in order; one new pedestal on each.
  void Init(engine::Transform* weaponsSpotTransform);
  void Init() override {}
  /// Destroys at once every pedestal of the last spot container, then forgets them.
  void Reset() override;
  /// A new random pedestal on spot `index` (replacing the earlier entry of that spot in the list).
  void GenerateWeapon(int index);
  std::vector<WeaponSocle*> GetWeaponSocles() const;
  /// An inactive copy, under the game's trash, of the weapon of a random pedestal template.
  Weapon* GetRandomWeapon();
  engine::Transform* weaponSpots() const { return _weaponSpots.Get(); }

 private:
  std::vector<engine::Handle<engine::Transform>> _spots;
  std::vector<engine::Handle<WeaponSocle>> _weaponSocles;
  engine::Handle<engine::Transform> _weaponSpots;
};
