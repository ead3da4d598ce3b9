#include "game/weapons/FighterLink.h"

#include "game/characters/Character.h"

namespace {

// The game's link. Each call names the fighter operation it stands for; where Character does not
// have that operation yet (SetWeapon, Die, KnockOut) the call is not answered (nothing happens), and
// the weapon rules that depend on it wait for the fighter's combat and weapon handling.
class CharacterLink final : public FighterLink {
 public:
  // Waits for Character::SetWeapon (weapon handling).
  void SetWeapon(Character&, Weapon&) override {}
  // Waits for Character::Die (combat).
  void Die(Character&, const glm::vec3&, Weapon*, float) override {}
  // Waits for Character::KnockOut (combat).
  void KnockOut(Character&, float) override {}
  bool IsMoving(const Character& fighter) const override { return fighter.Moving(); }
  float JoystickAngle(const Character& fighter) const override { return fighter.GetRotationY(); }
};

CharacterLink gameLink;
FighterLink* current = &gameLink;

}  // namespace

FighterLink& FighterLink::Current() { return *current; }

void FighterLink::Use(FighterLink* link) { current = link ? link : &gameLink; }
