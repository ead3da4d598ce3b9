#pragma once
// Player: the human player, the service behind PLAYER. It points at the player's fighter in the
// current arena and keeps the player's kill count (in memory only: it is not stored).

#include "engine/core/Handle.h"
#include "game/core/VDBehaviour.h"

class Character;

class Player : public VDBehaviour {
  ENGINE_COMPONENT(Player, VDBehaviour)

 public:
  /// Kills that fill the kill-counter gauge.
  static constexpr int KILLS_NEEDED = 7;

  Character* character() const;
  void SetCharacter(Character* c);
  void AddKill(int amount) { kills += amount; }
  void Reset() { kills = 0; }

  int kills = 0;

 protected:
  void Awake() override;

 private:
  engine::Handle<Character> _character;
};
