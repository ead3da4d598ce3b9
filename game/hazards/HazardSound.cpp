/*
 * Passes a hazard's sound on to the publisher's sound manager, or returns at once when either is
 * missing.
 */
#include "game/hazards/HazardSound.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "game/core/VDManager.h"
#include "game/services/SoundManager.h"

void PlayHazardSound(const std::string& name, engine::Transform& at) {
  Vandrel::GameUtils::VDManager* publisher = Vandrel::GameUtils::VDManager::instance.Get();
  if (!publisher || !publisher->soundManager()) return;
  // The key is the emitter's instance id, so two vents playing the same effect do not hold each
  // other back.
  publisher->soundManager()->PlayEffect(name, 1, engine::Random::Range(0.9f, 1.1f), &at, 40, false,
                                        std::to_string(at.gameObject().GetInstanceID()), 0.03f);
}
