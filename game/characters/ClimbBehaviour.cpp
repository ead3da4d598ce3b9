#include "game/characters/ClimbBehaviour.h"

ENGINE_REFLECT(ClimbBehaviour) {}
