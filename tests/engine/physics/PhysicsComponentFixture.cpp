/*
 * Collects physics callbacks as text lines in one list shared by all ContactJournal instances, so
 * their relative order across objects is kept.
 */
#include "tests/engine/physics/PhysicsComponentFixture.h"

#include <algorithm>

#include "engine/physics/Collider.h"

namespace physics_test {

ENGINE_REFLECT(ContactJournal) {}
ENGINE_REFLECT(FixedAction) {}

std::vector<std::string>& ContactJournal::Entries() {
  static std::vector<std::string> entries;
  return entries;
}

std::vector<std::string> ContactJournal::Take() {
  std::vector<std::string> taken;
  // Swapping leaves the shared list empty, so the next Take returns only later entries.
  taken.swap(Entries());
  return taken;
}

void ContactJournal::Note(const std::string& callback, engine::Collider& other) {
  Entries().push_back(name() + "." + callback + "(" + other.name() + ")");
  // Runs after the entry is stored, so whatever react triggers is journalled behind it.
  if (react) react(callback, other);
}

void ContactJournal::Note(const std::string& callback, const engine::Collision& collision) {
  collisions.push_back(collision);
  engine::Collider* other = collision.collider.Get();
  // A collider that resolves to null is written as "?", and react is skipped.
  Entries().push_back(name() + "." + callback + "(" + (other ? other->name() : "?") + ")");
  if (react && other != nullptr) react(callback, *other);
}

int Count(const std::vector<std::string>& journal, const std::string& entry) {
  return static_cast<int>(std::count(journal.begin(), journal.end(), entry));
}

}  // namespace physics_test
