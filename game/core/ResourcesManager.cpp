#include "game/core/ResourcesManager.h"

ENGINE_REFLECT(ResourcesManager) { t.Field("prefabs", &ResourcesManager::prefabs); }

engine::GameObject* ResourcesManager::GetPrefab(const std::string& name) const {
  for (const Dictionary& entry : prefabs)
    if (entry.name == name) return entry.prefab.Get();
  return nullptr;
}
