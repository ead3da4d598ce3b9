#include "game/core/ResourcesManager.h"

#include <algorithm>

#include "engine/ui/Sprite.h"
#include "game/core/DataManager.h"
#include "game/core/Map.h"
#include "game/weapons/Weapon.h"

ENGINE_REFLECT(ResourcesManager) { t.Field("prefabs", &ResourcesManager::prefabs); }

namespace {
template <class T>
std::vector<engine::Handle<T>> Handles(const std::vector<T*>& items) {
  return std::vector<engine::Handle<T>>(items.begin(), items.end());
}
}  // namespace

void ResourcesManager::Awake() {
  AResourcesManager::Awake();
  std::vector<Weapon*> weaponTemplates;
  for (auto& [name, weapon] : LoadDictionary<Weapon>("Weapons")) weaponTemplates.push_back(weapon);
  _weapons = Handles(weaponTemplates);
  _maps = Handles(LoadIterator<Map>("MapsLite/Map", 0));
  _mapsEvent = Handles(LoadIterator<Map>("NewMaps/Map", 0));
  mapsEasy = Handles(LoadIterator<Map>("MapsEasy/Map", 0));
  // Badge i shows place i + 1: the folder's badges in name order.
  _rankSprites.clear();
  for (auto& [name, sprite] : LoadDictionary<engine::Sprite>("UIRank")) _rankSprites.push_back(sprite);
}

ResourcesManager::ArenaChoice ResourcesManager::ChooseArena(int level, int regularCount, int eventCount) {
  const int l = level - 1;
  if (level != 1 && level % MODULO_BONUS == 0 && eventCount > 0) return {true, (l / MODULO_BONUS) % eventCount};
  if (regularCount <= 0) return {false, -1};
  return {false, (l - l / MODULO_BONUS) % regularCount};
}

engine::GameObject* ResourcesManager::GetMap() const {
  int level = DATAMANAGER ? DATAMANAGER->GetLevel() : DataManager::DEFAULT_LEVEL;
  ArenaChoice choice = ChooseArena(level, static_cast<int>(_maps.size()), static_cast<int>(_mapsEvent.size()));
  if (choice.index < 0) return nullptr;
  Map* arena = (choice.event ? _mapsEvent : _maps)[choice.index].Get();
  return arena ? &arena->gameObject() : nullptr;
}

std::string ResourcesManager::GetMapPath() const {
  int level = DATAMANAGER ? DATAMANAGER->GetLevel() : DataManager::DEFAULT_LEVEL;
  ArenaChoice choice = ChooseArena(level, static_cast<int>(_maps.size()), static_cast<int>(_mapsEvent.size()));
  if (choice.index < 0) return "";
  return std::string(choice.event ? "NewMaps/Map" : "MapsLite/Map") + std::to_string(choice.index);
}

std::shared_ptr<engine::Sprite> ResourcesManager::GetRankSprite(int rank) const {
  if (_rankSprites.empty()) return nullptr;
  if (rank < 0) rank = 0;
  return _rankSprites[std::min(static_cast<size_t>(rank), _rankSprites.size() - 1)];
}

Weapon* ResourcesManager::GetWeapon(const Weapon* weap) const {
  if (!weap || !weap->animationClip) return nullptr;
  for (auto& w : _weapons)
    if (w && w->animationClip == weap->animationClip) return w.Get();
  return nullptr;
}

engine::GameObject* ResourcesManager::GetPrefab(const std::string& name) const {
  for (const Dictionary& entry : prefabs)
    if (entry.name == name) return entry.prefab.Get();
  return nullptr;
}
