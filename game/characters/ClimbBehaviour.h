#pragma once
// ClimbBehaviour: climbing walls tagged "Climbable". So far only what the fighter calls exists (no
// climbing yet: a fighter is never climbing); the climb itself comes with climbing.

#include "game/core/VDBehaviour.h"

class ClimbBehaviour : public VDBehaviour {
  ENGINE_COMPONENT(ClimbBehaviour, VDBehaviour)
 public:
  /// Called when the fighter becomes a bot.
  void InitIA() {}
  bool IsClimbing() const { return false; }
};
