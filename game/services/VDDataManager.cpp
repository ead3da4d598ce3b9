/*
 * Registers the settings store with reflection; its accessors are inline in the header.
 */
#include "game/services/VDDataManager.h"

namespace Vandrel::GameUtils {
ENGINE_REFLECT(VDDataManager) {}
}  // namespace Vandrel::GameUtils
