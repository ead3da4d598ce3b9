/*
 * Registers Component and Transform with the type registry in one call.
 */
#include "engine/core/CoreTypes.h"

#include "engine/core/Transform.h"

namespace engine {
void RegisterCoreTypes() {
  TypeRegistry::Register<Component>();
  TypeRegistry::Register<Transform>();
}
}  // namespace engine
