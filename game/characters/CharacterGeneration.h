#pragma once
// CharacterGeneration: spawns the fighters of an arena, one at each active start point, in order,
// and gives each a colour in turn (colours repeat when the list runs out).

#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"
#include "game/core/Generator.h"

class Character;

class CharacterGeneration : public Generator {
  ENGINE_COMPONENT(CharacterGeneration, Generator)

 public:
  /// The fighter template to spawn.
  engine::Handle<engine::GameObject> character;
  /// Parent of the spawn points; one fighter per child whose own active flag is set.
  engine::Handle<engine::Transform> startPoints;
  /// Skin colours handed out in turn.
  std::vector<engine::Color> colors;

  /// Spawns the fighters as children of this object, in start-point order.
  void Init() override;
  /// Destroys (at once) every fighter this generator spawned.
  void Reset() override;
  const std::vector<engine::Handle<Character>>& characters() const { return _characters; }
  /// The start point `fighter` was spawned at; none for a fighter this generator did not spawn.
  engine::Transform* GetStartPoint(const Character& fighter) const;

 private:
  std::vector<engine::Handle<Character>> _characters;
  /// The start point of each spawned fighter, in the order of `_characters`. Inactive points spawn
  /// nobody, so a fighter's place among its siblings does not name its point.
  std::vector<engine::Handle<engine::Transform>> _startPointOf;
};
