#include "engine/ui/UiBehaviour.h"

namespace engine {

ENGINE_REFLECT(UiBehaviour) {}

}  // namespace engine
