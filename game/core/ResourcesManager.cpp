/*
 * Loads the weapon templates, arena lists and rank badges once in Awake, then serves lookups from
 * memory. For arenas, the stored level goes through ChooseArena, which picks a list and an index;
 * GetMap turns that into a template and GetMapPath into its path. Lookups that find nothing return
 * null or an empty string, which callers have to check, as Game::Reset does.
 */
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

// Orders names so that digit runs count as numbers. "Rank2" and "Rank10" match up to the digits,
// then the run of one digit is smaller than the run of two, so "Rank2" comes first.
bool ResourcesManager::NaturalLess(const std::string& a, const std::string& b) {
  auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (isDigit(a[i]) && isDigit(b[j])) {
      // Compare the two runs of digits as numbers: without leading zeros, the longer is larger.
      size_t endA = i, endB = j;
      while (endA < a.size() && isDigit(a[endA])) ++endA;
      while (endB < b.size() && isDigit(b[endB])) ++endB;
      // Skips leading zeros but keeps the last digit, so "0" and "00" both count as the number 0
      // and not as an empty run.
      size_t startA = i, startB = j;
      while (startA + 1 < endA && a[startA] == '0') ++startA;
      while (startB + 1 < endB && b[startB] == '0') ++startB;
      if (endA - startA != endB - startB) return endA - startA < endB - startB;
      // With equal lengths, the first differing digit decides, so no conversion to an integer is
      // needed and long runs cannot overflow.
      for (size_t k = 0; k < endA - startA; ++k)
        if (a[startA + k] != b[startB + k]) return a[startA + k] < b[startB + k];
      i = endA;
      j = endB;
    } else {
      if (a[i] != b[j]) return a[i] < b[j];
      ++i;
      ++j;
    }
  }
  // One name has run out: the one with less left comes first, as "Rank" before "Rank2".
  if ((a.size() - i) != (b.size() - j)) return a.size() - i < b.size() - j;
  return a < b;  // equal up to leading zeros: any fixed order
}

void ResourcesManager::Awake() {
  AResourcesManager::Awake();
  std::vector<Weapon*> weaponTemplates;
  for (auto& [name, weapon] : LoadDictionary<Weapon>("Weapons")) weaponTemplates.push_back(weapon);
  _weapons = Handles(weaponTemplates);
  // These folder prefixes and the start at 0 are repeated in GetMapPath, which rebuilds a path
  // from the index; change both together.
  _maps = Handles(LoadIterator<Map>("MapsLite/Map", 0));
  _mapsEvent = Handles(LoadIterator<Map>("NewMaps/Map", 0));
  mapsEasy = Handles(LoadIterator<Map>("MapsEasy/Map", 0));
  // Badge i shows place i + 1: the folder's badges in natural name order ("Rank2" before "Rank10").
  std::vector<std::pair<std::string, std::shared_ptr<engine::Sprite>>> badges;
  for (auto& [name, sprite] : LoadDictionary<engine::Sprite>("UIRank")) badges.emplace_back(name, sprite);
  std::sort(badges.begin(), badges.end(), [](const auto& x, const auto& y) { return NaturalLess(x.first, y.first); });
  _rankSprites.clear();
  for (auto& badge : badges) _rankSprites.push_back(badge.second);
}

// Event arenas fall on multiples of MODULO_BONUS, and regular ones carry on around them without a
// gap. If it were 5, level 10 would give l = 9 and event 9 / 5 = 1. Levels 4 and 6 would give
// regular 3 - 0 = 3 and 5 - 1 = 4, so the event at level 5 uses up no regular arena. The final
// modulo starts each list over when it is exhausted.
ResourcesManager::ArenaChoice ResourcesManager::ChooseArena(int level, int regularCount, int eventCount) {
  const int l = level - 1;
  if (level != 1 && level % MODULO_BONUS == 0 && eventCount > 0) return {true, (l / MODULO_BONUS) % eventCount};
  // Index -1 means there is no arena; GetMap and GetMapPath test for it before indexing.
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

// Makes the same choice from the same level and counts as GetMap, so the traced path belongs to
// the arena that was built, provided the level has not changed in between.
std::string ResourcesManager::GetMapPath() const {
  int level = DATAMANAGER ? DATAMANAGER->GetLevel() : DataManager::DEFAULT_LEVEL;
  ArenaChoice choice = ChooseArena(level, static_cast<int>(_maps.size()), static_cast<int>(_mapsEvent.size()));
  if (choice.index < 0) return "";
  return std::string(choice.event ? "NewMaps/Map" : "MapsLite/Map") + std::to_string(choice.index);
}

// Holds rank within the badges there are: with 10 badges, rank 12 gives index 9 and a negative
// rank gives 0.
std::shared_ptr<engine::Sprite> ResourcesManager::GetRankSprite(int rank) const {
  if (_rankSprites.empty()) return nullptr;
  if (rank < 0) rank = 0;
  return _rankSprites[std::min(static_cast<size_t>(rank), _rankSprites.size() - 1)];
}

// Finds the template of a weapon by its animation clip, so a copy leads back to its original. A
// weapon without a clip is turned away first, since it would otherwise match any template that
// also has none.
Weapon* ResourcesManager::GetWeapon(const Weapon* weap) const {
  if (!weap || !weap->animationClip) return nullptr;
  for (auto& w : _weapons)
    if (w && w->animationClip == weap->animationClip) return w.Get();
  return nullptr;
}

// The first entry with the name wins; a later duplicate is not reached, even if the first one's
// prefab is empty.
engine::GameObject* ResourcesManager::GetPrefab(const std::string& name) const {
  for (const Dictionary& entry : prefabs)
    if (entry.name == name) return entry.prefab.Get();
  return nullptr;
}
