#pragma once
// Object helpers the game uses everywhere.

#include <string>

#include "engine/core/GameObject.h"

struct VdGameObjectExtensions {
  /// A new empty object named `n` at the world origin, made a child of `that` keeping its world
  /// placement (so it stays at the origin whatever `that`'s pose).
  static engine::GameObject* AddGameObject(engine::GameObject& that, const std::string& n);
  /// Depth-first search below `that` (not `that` itself): the direct children in order; a child named
  /// exactly `n` is the answer, otherwise its own subtree is searched before the next child. When
  /// nothing is found and `assert` is true, logs "<that's name> do not have object <n>".
  static engine::GameObject* GetChildGameObjectByNameRec(const engine::GameObject& that, const std::string& n,
                                                         bool assert = true);
};
