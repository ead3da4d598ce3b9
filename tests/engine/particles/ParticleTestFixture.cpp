/*
 * Keeps one list of collision messages shared by all journal components, which they append to and
 * a test empties by taking it.
 */
#include "tests/engine/particles/ParticleTestFixture.h"

namespace particles_test {

ENGINE_REFLECT(CollisionJournal) {}

std::vector<std::string>& CollisionJournal::Entries() {
  static std::vector<std::string> entries;
  return entries;
}

std::vector<std::string> CollisionJournal::Take() {
  std::vector<std::string> taken;
  taken.swap(Entries());
  return taken;
}

void CollisionJournal::OnParticleCollision(engine::GameObject& other) {
  Entries().push_back(name() + ".OnParticleCollision(" + other.name() + ")");
  // Must stay last, as the callback may destroy this component.
  if (react) react(other);
}

}  // namespace particles_test
