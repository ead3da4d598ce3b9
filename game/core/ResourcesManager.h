#pragma once
// ResourcesManager: the catalogue of what the game creates at run time. It loads the arenas and the
// weapon templates when it is created, picks the arena for a level (every third level an event
// arena) and hands out named templates.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "game/core/AResourcesManager.h"

class Map;
class Weapon;
namespace engine {
struct Sprite;
}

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
  static constexpr int MODULO_BONUS = 3;
  static inline const std::string EXPLOSION_PREFAB = "Explosion";
  static inline const std::string SMALL_EXPLOSION_PREFAB = "SmallExplosion";
  static inline const std::string KNOCK_EFFECT = "KnockEffect";
  static inline const std::string BLOOD_PREFAB = "Blood";
  static inline const std::string BOMB_PREFAB = "Bomb";
  static inline const std::string BOULDER_EFFECT = "BoulderEffect";
  static inline const std::string BOULDER_PREFAB = "Boulder";
  static inline const std::string THUNDER_PREFAB = "Thunder";
  static inline const std::string ACTIVATE_EFFECT = "Activate";
  static inline const std::string BREAK_EFFECT = "BreakArmor";
  static inline const std::string BLOCK_EFFECT = "Block";
  static inline const std::string MINI_MOY = "MiniMoy";

  std::vector<Dictionary> prefabs;

  /// The arena template for the current level, or none when the catalogue has no arenas.
  engine::GameObject* GetMap() const;
  /// The resource path of the arena GetMap() returns ("MapsLite/Map0").
  std::string GetMapPath() const;
  /// The template of the first entry named exactly `name`, or none.
  engine::GameObject* GetPrefab(const std::string& name) const;
  const std::vector<engine::Handle<Weapon>>& weapons() const { return _weapons; }
  /// The badge of a finishing place: badge `rank` (0 for a win, else place - 1), or the last badge
  /// when `rank` is past the end; none when there are no badges.
  std::shared_ptr<engine::Sprite> GetRankSprite(int rank) const;
  size_t rankSpriteCount() const { return _rankSprites.size(); }
  /// Natural order of names: runs of digits compare as numbers, so "Rank2" < "Rank10".
  static bool NaturalLess(const std::string& a, const std::string& b);
  /// The first weapon template whose attack clip is the same clip asset as `weap`'s, or none.
  Weapon* GetWeapon(const Weapon* weap) const;

  /// Which arena a level plays: the event list (true) or the regular one, and the index in it.
  struct ArenaChoice {
    bool event;
    int index;
  };
  static ArenaChoice ChooseArena(int level, int regularCount, int eventCount);

 protected:
  void Awake() override;

 private:
  std::vector<engine::Handle<Weapon>> _weapons;
  std::vector<engine::Handle<Map>> _maps;
  std::vector<engine::Handle<Map>> _mapsEvent;
  std::vector<engine::Handle<Map>> mapsEasy;
  std::vector<std::shared_ptr<engine::Sprite>> _rankSprites;
};
