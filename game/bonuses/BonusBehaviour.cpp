/*
 * Registers the component with the engine, exposing no fields or operations.
 */
#include "game/bonuses/BonusBehaviour.h"

ENGINE_REFLECT(BonusBehaviour) {}
