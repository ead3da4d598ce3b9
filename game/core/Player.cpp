/*
 * Keeps the player's fighter as a handle and zeroes the kill count on waking.
 */
#include "game/core/Player.h"

#include "game/characters/Character.h"

ENGINE_REFLECT(Player) {}

Character* Player::character() const { return _character.Get(); }
void Player::SetCharacter(Character* c) { _character = c; }

void Player::Awake() {
  VDBehaviour::Awake();
  kills = 0;
}
