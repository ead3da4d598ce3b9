/*
 * Answers a collision with a fighter by a sound and a knock-out. It keeps no record of earlier
 * hits, so each new contact is passed on as a fresh blow.
 */
#include "game/hazards/Train.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collision.h"
#include "game/characters/Character.h"
#include "game/hazards/HazardBlows.h"
#include "game/hazards/HazardSound.h"

ENGINE_REFLECT(Train) {}

void Train::OnCollisionEnter(const engine::Collision& collision) {
  engine::GameObject* other = collision.gameObject.Get();
  if (!other) return;
  Character* fighter = other->GetComponent<Character>();
  if (!fighter) return;
  PlayHazardSound("Train", transform());
  HazardKnockOut(*fighter, KNOCK_TIME, "Train");
}
