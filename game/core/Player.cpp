#include "game/core/Player.h"

ENGINE_REFLECT(Player) {}
