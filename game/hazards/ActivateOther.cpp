/*
 * Passes its own enabled state on to a list of other objects, and repeats the switch-on when play
 * starts.
 */
#include "game/hazards/ActivateOther.h"

#include "engine/core/GameObject.h"

ENGINE_REFLECT(ActivateOther) {
  t.Field("toActivate", &ActivateOther::toActivate);
  t.Operation("Disable", &ActivateOther::Disable);
}

void ActivateOther::Awake() {
  // Runs first because it fills GAME, which the subscription below needs.
  VDBehaviour::Awake();
  _subscription.Subscribe(GAME.Get(), [this](Game::States s) { Launch(s); });
}

void ActivateOther::OnDestroy() {
  _subscription.Unsubscribe();
  VDBehaviour::OnDestroy();
}

void ActivateOther::OnEnable() { SetAll(true); }

void ActivateOther::OnDisable() { SetAll(false); }

void ActivateOther::Disable() { SetAll(false); }

void ActivateOther::Launch(Game::States states) {
  // The subscription is held from Awake to OnDestroy, so a disabled component can still get this
  // call and must ignore it.
  if (states == Game::States::Playing && isActiveAndEnabled()) SetAll(true);
}

void ActivateOther::SetAll(bool active) {
  for (auto& t : toActivate)
    if (engine::Transform* target = t.Get()) target->gameObject().SetActive(active);
}
