/*
 * Gives Generator an empty reflection body, as it has no fields or operations to expose.
 */
#include "game/core/Generator.h"

ENGINE_REFLECT(Generator) {}
