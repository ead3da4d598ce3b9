/*
 * Registers both types for reflection; neither exposes fields or operations.
 */
#include "game/services/RateManager.h"

namespace Vandrel::GameUtils {
ENGINE_REFLECT(RateManager) {}
ENGINE_REFLECT(MmpManager) {}
}  // namespace Vandrel::GameUtils
