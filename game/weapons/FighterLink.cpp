#include "game/weapons/FighterLink.h"

#include "game/characters/Character.h"

namespace {

// The game's link. Each call names the fighter operation it stands for; where Character does not
// have that operation yet the call is not answered (nothing happens), and the weapon rules that
// depend on it wait for the fighter's combat and weapon handling.
class CharacterLink final : public FighterLink {
 public:
  // Waits for Character::SetWeapon (weapon handling).
  void SetWeapon(Character&, Weapon&) override {}
  // Waits for Character::Die (combat).
  void Die(Character&, const glm::vec3&, Weapon*, float) override {}
  // Waits for Character::KnockOut (combat).
  void KnockOut(Character&, float) override {}
  // Waits for the fighter's moving flag (locomotion): a fighter counts as standing still.
  bool IsMoving(const Character&) const override { return false; }
  // Waits for the fighter's joystick heading (locomotion).
  float JoystickAngle(const Character&) const override { return 0; }
};

CharacterLink gameLink;
FighterLink* current = &gameLink;

}  // namespace

FighterLink& FighterLink::Current() { return *current; }

void FighterLink::Use(FighterLink* link) { current = link ? link : &gameLink; }
