/*
 * Passes the strike event from the animated object on to its fighter, resolved in Awake; once that
 * fighter is gone, the event is dropped.
 */
#include "game/weapons/WeaponEvents.h"

#include "game/characters/Character.h"

ENGINE_REFLECT(WeaponEvents) {
  t.Field("character", &WeaponEvents::character);
  t.Operation("WeaponEvent", &WeaponEvents::WeaponEvent);
}

void WeaponEvents::Awake() {
  VDBehaviour::Awake();
  if (!character) character = GetComponentInParent<Character>(true);
}

void WeaponEvents::WeaponEvent() {
  if (Character* fighter = character.Get()) fighter->WeaponEvent();
}
