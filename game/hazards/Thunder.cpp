#include "game/hazards/Thunder.h"

#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "game/characters/Character.h"
#include "game/hazards/HazardBlows.h"

ENGINE_REFLECT(Thunder) {}

void Thunder::Start() { engine::Destroy(&gameObject(), LIFETIME); }

void Thunder::OnParticleCollision(engine::GameObject& other) {
  // A fighter's collider may sit on a bone: look upward for the fighter.
  Character* fighter = other.GetComponentInParent<Character>();
  if (!fighter) return;
  for (const auto& struck : _struck)
    if (struck.Get() == fighter) return;
  _struck.emplace_back(fighter);
  HazardKnockOut(*fighter, KNOCK_TIME, "Thunder");
}
