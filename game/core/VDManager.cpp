#include "game/core/VDManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"

namespace Vandrel::GameUtils {

engine::Handle<VDManager> VDManager::instance;

ENGINE_REFLECT(VDManager) {}

void VDManager::Awake() {
  if (instance && instance.Get() != this) {
    engine::DestroyImmediate(&gameObject());  // a second root: only the first one lives
    return;
  }
  instance = this;
}

}  // namespace Vandrel::GameUtils
