#pragma once
// Player: the human player, the service behind PLAYER. Its fighter and input come with the roster.

#include "game/core/VDBehaviour.h"

class Player : public VDBehaviour {
  ENGINE_COMPONENT(Player, VDBehaviour)
};
