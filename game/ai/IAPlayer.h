#pragma once
// IAPlayer: the controller of a computer-controlled fighter. So far it only marks the fighter as a
// bot; wandering, chasing and fetching weapons come with the bots.

#include "game/core/VDBehaviour.h"

class IAPlayer : public VDBehaviour {
  ENGINE_COMPONENT(IAPlayer, VDBehaviour)
 public:
  enum class States { None = 0, Idle = 1, Move = 2, Chase = 3, Search = 4 };
};
