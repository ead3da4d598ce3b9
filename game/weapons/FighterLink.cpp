/*
 * Keeps one shared pointer to the link in use, which Use swaps and Current dereferences. It starts
 * at the game's link and is never set to null, so Current needs no check.
 */
#include "game/weapons/FighterLink.h"

#include "game/characters/Character.h"

namespace {

// The game's link: each call is the fighter operation of the same name.
class CharacterLink final : public FighterLink {
 public:
  void SetWeapon(Character& fighter, Weapon& weapon) override { fighter.SetWeapon(weapon); }
  void Die(Character& victim, const glm::vec3& fxPosition, Weapon* weapon, float deathForce) override {
    victim.Die(fxPosition, weapon, deathForce);
  }
  // Passes the fixed name "Ball" for every knock-out, whoever asks for it.
  void KnockOut(Character& victim, float time) override { victim.KnockOut(time, "Ball"); }
  bool IsMoving(const Character& fighter) const override { return fighter.Moving(); }
  float JoystickAngle(const Character& fighter) const override { return fighter.GetRotationY(); }
};

CharacterLink gameLink;
FighterLink* current = &gameLink;

}  // namespace

FighterLink& FighterLink::Current() { return *current; }

void FighterLink::Use(FighterLink* link) { current = link ? link : &gameLink; }
