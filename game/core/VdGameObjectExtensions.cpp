/*
 * Creates child objects and finds descendants by name for the game's other code.
 */
#include "game/core/VdGameObjectExtensions.h"

#include <spdlog/spdlog.h>

#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

engine::GameObject* VdGameObjectExtensions::AddGameObject(engine::GameObject& that, const std::string& n) {
  engine::GameObject* object = engine::GameObject::Create(n);
  if (!object) return nullptr;
  object->transform().SetParent(&that.transform(), true);
  return object;
}

engine::GameObject* VdGameObjectExtensions::GetChildGameObjectByNameRec(const engine::GameObject& that,
                                                                        const std::string& n, bool assert) {
  engine::GameObject* found = that.FindDescendant(n);
  // The log is only a report: null is still returned, so the caller has to check for it.
  if (!found && assert) spdlog::error("{} do not have object {}", that.name(), n);
  return found;
}
