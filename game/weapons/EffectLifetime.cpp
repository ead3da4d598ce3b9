/*
 * Schedules the destruction of its own object on waking, `lifetime` seconds ahead.
 */
#include "game/weapons/EffectLifetime.h"

#include "engine/core/Instantiate.h"

ENGINE_REFLECT(EffectLifetime) { t.Field("lifetime", &EffectLifetime::lifetime); }

void EffectLifetime::Awake() {
  VDBehaviour::Awake();
  engine::Destroy(&gameObject(), lifetime);
}
