#pragma once
// Preferences: the one store the game keeps its progress and settings in, like a phone's
// preferences. The app opens the real store at start-up (Use); until then, and in tests, a fresh
// in-memory store stands in, so game code never has to check.

#include <memory>

#include "engine/storage/KeyValueStore.h"

namespace engine {

class Preferences {
 public:
  static KeyValueStore& Store();
  /// Replaces the store (the previous one is closed). Null: a fresh in-memory store on next use.
  static void Use(std::unique_ptr<KeyValueStore> store);
  /// Takes the store out without closing it (null when none was opened yet); the next Store() opens
  /// a fresh in-memory one. Give it back with Use (what the test guard does around every test).
  static std::unique_ptr<KeyValueStore> Release();
};

}  // namespace engine
