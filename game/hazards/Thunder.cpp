#include "game/hazards/Thunder.h"

#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "game/characters/Character.h"
#include "game/hazards/HazardBlows.h"

ENGINE_REFLECT(Thunder) {}

void Thunder::Start() { engine::Destroy(&gameObject(), LIFETIME); }

void Thunder::OnParticleCollision(engine::GameObject& other) {
  // A fighter's collider may sit on a bone: look upward for the fighter.
  if (Character* fighter = other.GetComponentInParent<Character>()) HazardKnockOut(*fighter, KNOCK_TIME, "Thunder");
}
