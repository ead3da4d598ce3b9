#pragma once
// EffectLifetime: on an effect template (an explosion, a spark burst, a flash), it destroys the copy
// `lifetime` seconds after the copy is made, so that short effects left under the game's trash do not
// pile up over a game. Effects that stay for as long as their holder (blood on a fighter, the
// knock-out stars on a head) leave it out.

#include "game/core/VDBehaviour.h"

class EffectLifetime : public VDBehaviour {
  ENGINE_COMPONENT(EffectLifetime, VDBehaviour)

 public:
  /// How long a copy lives [Units: s of game clock] [Limit: > 0].
  float lifetime = 2;

 protected:
  void Awake() override;
};
