/*
 * Holds the current store in one function-local static slot; moving it out leaves the slot null,
 * so the next Store() call creates an in-memory one.
 */
#include "engine/storage/Preferences.h"

namespace engine {

namespace {
std::unique_ptr<KeyValueStore>& Current() {
  static std::unique_ptr<KeyValueStore> store;
  return store;
}
}  // namespace

KeyValueStore& Preferences::Store() {
  if (!Current()) Current() = KeyValueStore::OpenInMemory();
  return *Current();
}

void Preferences::Use(std::unique_ptr<KeyValueStore> store) { Current() = std::move(store); }

std::unique_ptr<KeyValueStore> Preferences::Release() { return std::move(Current()); }

}  // namespace engine
