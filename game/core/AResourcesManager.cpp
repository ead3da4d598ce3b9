/*
 * Registers the resource loader base for reflection, with no fields or operations.
 */
#include "game/core/AResourcesManager.h"

ENGINE_REFLECT(AResourcesManager) {}
