/*
 * A repeating timer lights the vent and a one-shot callback puts it out again. The collider's
 * enabled flag is the only record of a burn: Furnace sets it, the callback clears it and burning()
 * reads it.
 */
#include "game/hazards/FireEvent.h"

#include "engine/core/GameObject.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/Collider.h"
#include "game/characters/Character.h"
#include "game/hazards/HazardBlows.h"
#include "game/hazards/HazardSound.h"

ENGINE_REFLECT(FireEvent) { t.Operation("Furnace", &FireEvent::Furnace); }

void FireEvent::Awake() {
  VDBehaviour::Awake();
  _collider = GetComponent<engine::Collider>();
  _fire = GetComponent<engine::ParticleSystem>();
  if (engine::Collider* c = _collider.Get()) c->SetEnabled(false);  // cold until the first burn
  InvokeRepeating("Furnace", FIRST_DELAY, PERIOD);
}

void FireEvent::Furnace() {
  if (engine::ParticleSystem* fire = _fire.Get()) fire->Play();
  PlayHazardSound("Fire", transform());
  engine::Collider* collider = _collider.Get();
  if (!collider) return;
  collider->SetEnabled(true);
  engine::Handle<engine::Collider> handle(collider);
  // With a burn of 3 s in a period of 10 s, the trigger is on at 10 s, off at 13 s and on again at
  // 20 s.
  InvokeCallback(BURN_TIME, [handle] {
    if (engine::Collider* c = handle.Get()) c->SetEnabled(false);
  });
}

bool FireEvent::burning() const {
  engine::Collider* c = _collider.Get();
  return c && c->enabled();
}

void FireEvent::OnTriggerEnter(engine::Collider& other) {
  if (Character* fighter = other.gameObject().GetComponent<Character>()) HazardKnockOut(*fighter, KNOCK_TIME, "Fire");
}
