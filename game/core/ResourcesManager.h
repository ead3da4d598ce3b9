#pragma once
// ResourcesManager: the catalogue of what the game creates at run time (arenas, weapon templates,
// named effect templates, rank badges). So far the named templates (GetPrefab); the arena choice,
// weapons and badges come with the game flow.

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "game/core/AResourcesManager.h"

/// One named template of the catalogue, editable in the scene.
struct Dictionary {
  std::string name;
  engine::Handle<engine::GameObject> prefab;
  static void Reflect(engine::TypeBuilder<Dictionary>& t) {
    t.Field("name", &Dictionary::name);
    t.Field("prefab", &Dictionary::prefab);
  }
};

class ResourcesManager : public AResourcesManager {
  ENGINE_COMPONENT(ResourcesManager, AResourcesManager)

 public:
  std::vector<Dictionary> prefabs;

  /// The template of the first entry named exactly `name`, or none.
  engine::GameObject* GetPrefab(const std::string& name) const;
};
