#pragma once
// Map: the component at the root of one arena (a template of the catalogue, copied fresh every time
// the game enters Home). It sets the arena up, names the player's fighter and the bots, answers the
// questions other parts ask (living fighters, pedestals with a weapon, a random point to walk to),
// passes the game's state changes on to the living fighters, and keeps the crown on the leader.
//
// Fighter order: every Character on the arena object or below it, inactive ones included, depth
// first. The first is the player's fighter; the others are bots.

#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"
#include "game/bonuses/BonusManager.h"
#include "game/core/Game.h"
#include "game/core/VDBehaviour.h"

class Character;
class Generator;
class WeaponSocle;
class Weapon;

class Map : public VDBehaviour {
  ENGINE_COMPONENT(Map, VDBehaviour)

 public:
  /// Radius of every arena [Units: m].
  static constexpr float MAP_INITIAL_RADIUS = 9;
  /// The nicknames given to the bots (120).
  static const std::vector<std::string>& PSEUDOS();

  // Template fields.
  /// An arena without a water border: its radius is ten times larger.
  bool noBorder = false;
  /// Parent of the wander points bots pick at random.
  engine::Handle<engine::Transform> positions;
  /// Parent of the weapon pedestal spots.
  engine::Handle<engine::Transform> weaponSpots;
  /// Bonus kinds the bonus panel does not offer on this arena.
  std::vector<BonusManager::Bonus> excludedBonus;
  /// The look of the water around this arena (its colour), given to the game's water surface.
  engine::Color waterColor{0.07f, 0.45f, 0.78f, 1};

  void Reset();
  void InitCharacters();
  std::vector<Character*> GetCharacters() const;
  std::vector<Character*> GetCharactersAlive();
  int GetNbCharacterAlive();
  std::vector<WeaponSocle*> GetAvailableWeaponSocles() const;
  glm::vec3 GetRandomPosition() const;
  Weapon* GetRandomWeapon() const;
  /// The playable radius: fighters are held within it (8.5, or 89.5 without border).
  float GetMapRadius() const { return _radius; }
  float mapRadius() const { return _map_radius; }

  /// One crown check (run every 0.3 s of game clock).
  void CheckCrown();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void OnGameStateChanged(Game::States state);

  float _map_radius = MAP_INITIAL_RADIUS;
  float _radius = MAP_INITIAL_RADIUS - 0.5f;
  std::vector<engine::Handle<Generator>> _generators;
  std::vector<engine::Handle<Character>> _characters;
  engine::Handle<Game> _subscribedGame;
  engine::Event<Game::States>::Id _subscription = 0;
};
