#include "game/ai/IAPlayer.h"

ENGINE_REFLECT(IAPlayer) {}
