/*
 * Defines the managers' two shared handles and fills them from the active scene. Being static,
 * they serve every manager after one successful search.
 */
#include "game/core/BaseManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/core/VDManager.h"

namespace Vandrel::GameUtils {

engine::Handle<VDManager> BaseManager::VDMANAGER;
engine::Handle<CrossPromo> BaseManager::CROSSPROMO;

ENGINE_REFLECT(BaseManager) {}
ENGINE_REFLECT(CrossPromo) {}

VDManager* BaseManager::vdManager() const { return VDMANAGER.Get(); }
CrossPromo* BaseManager::crossPromo() const { return CROSSPROMO.Get(); }

void BaseManager::RegisterServices() {
  // While either handle is empty, as in a scene with no CrossPromo, each call scans the roots
  // again.
  if (VDMANAGER && CROSSPROMO) return;
  engine::Scene* scene = engine::Scene::ActiveOrNull();
  if (!scene) return;
  for (engine::GameObject* root : scene->GetRootGameObjects()) {
    // A handle already set is left alone, so the first match in root order is kept.
    if (!VDMANAGER) VDMANAGER = root->GetComponentInChildren<VDManager>(true);
    if (!CROSSPROMO) CROSSPROMO = root->GetComponentInChildren<CrossPromo>(true);
    if (VDMANAGER && CROSSPROMO) return;
  }
}

}  // namespace Vandrel::GameUtils
