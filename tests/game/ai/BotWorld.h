#pragma once
// A small world for the bots: the game fixture's scene with an arena that has a navigation mesh
// (a flat disc of radius 9 built into a mesh when the arena is created), solid ground for the
// fighters' floor probe 0.3 m under it (out of the mesh's reach), wander points on a ring,
// weapon spots, and fighters that carry a navigation agent (off, as in the game's fighter; the arena
// switches it on for the bots).

#include <string>
#include <vector>

#include "../core/GameFixture.h"
#include "engine/nav/NavigationTypes.h"
#include "game/ai/IAPlayer.h"
#include "game/characters/Character.h"
#include "game/core/Game.h"
#include "game/core/Map.h"
#include "game/core/Player.h"

class Weapon;

/// Lets tests put a stand-in weapon in a fighter's hand before fighters can take weapons.
struct CharacterTestAccess {
  static void Hold(Character& fighter, Weapon& weapon) { fighter._weapons.push_back(&weapon); }
  static void DropAll(Character& fighter) { fighter._weapons.clear(); }
};

class BotWorld : public GameFixture {
 public:
  /// `startPoints` fighters on a line through the centre (x = 2 * (i - n/2), z = 0), pedestals on
  /// `spots`, eight wander points on a ring of radius 6.
  explicit BotWorld(int startPoints = 3, std::vector<glm::vec3> spots = {{0, 0, 4}, {0, 0, -6}})
      : GameFixture(startPoints) {
    Write("Fighters/Fighter.json", R"({"kind": "Template", "root": {"name": "Fighter",
        "components": [{"type": "Character", "fields": {"crown": {"ref": "crown"}}}, {"type": "FootStep"},
                       {"type": "NavMeshAgent", "enabled": false, "fields": {"speed": 1.575, "radius": 0.3,
                        "height": 1.8, "stoppingDistance": 0.5}}],
        "children": [{"name": "Crown", "id": "crown"},
                     {"name": "FootStep", "children": [{"name": "Left"}, {"name": "Right"}]}]}})");
    std::string arena = ArenaWithMesh(startPoints, spots);
    for (const char* path : {"MapsLite/Map0", "MapsLite/Map1", "NewMaps/Map0"})
      Write(std::string(path) + ".json", arena);
  }

  /// Loads the scene and runs to Home (the arena is built).
  void LoadToHome() {
    if (!Load()) return;
    Run(0.05f);
  }
  void Play() { VDBehaviour::GAME->SetState(Game::States::Playing); }

  Map* map() const { return VDBehaviour::GAME->map(); }
  Character* fighter(int index) const { return map()->GetCharacters().at(index); }
  IAPlayer* bot(int index) const { return fighter(index)->GetAgent(); }

  /// Runs `steps` physics steps of 0.02 s (one frame each).
  void Steps(int steps) {
    for (int i = 0; i < steps; ++i) scene->Tick(0.02f);
  }

  static std::string ArenaWithMesh(int startPoints, const std::vector<glm::vec3>& spots) {
    auto vec = [](glm::vec3 v) {
      return "[" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + "]";
    };
    std::string points, spotList, wander;
    for (int i = 0; i < startPoints; ++i)
      points += std::string(i ? "," : "") + R"({"name": "Start)" + std::to_string(i) + R"(", "position": )" +
                vec({2.0f * (i - startPoints / 2), 0, 0}) + "}";
    for (size_t i = 0; i < spots.size(); ++i)
      spotList += std::string(i ? "," : "") + R"({"name": "Spot)" + std::to_string(i) + R"(", "position": )" +
                  vec(spots[i]) + "}";
    for (int i = 0; i < 8; ++i) {
      float a = glm::radians(45.0f * i);
      wander += std::string(i ? "," : "") + R"({"name": "P)" + std::to_string(i) + R"(", "position": )" +
                vec({6 * std::sin(a), 0, 6 * std::cos(a)}) + "}";
    }
    return R"({"kind": "Template", "root": {"name": "Arena",
        "components": [{"type": "Map", "fields": {"positions": {"ref": "wander"}, "weaponSpots": {"ref": "spots"}}},
                       {"type": "NavMeshSurface", "fields": {"buildSettings": {"agentRadius": 0.3}}}],
        "children": [
          {"name": "Floor", "components": [{"type": "NavMeshGeometry", "fields": {"shape": "Disc", "radius": 9}}]},
          {"name": "Ground", "layer": "Ground", "position": [0, -0.8, 0],
           "components": [{"type": "BoxCollider", "fields": {"size": [40, 1, 40]}}]},
          {"name": "Positions", "id": "wander", "children": [)" +
           wander + R"(]},
          {"name": "WeaponSpots", "id": "spots", "children": [)" +
           spotList + R"(]},
          {"name": "CharacterGeneration", "components": [{"type": "CharacterGeneration", "fields": {
             "character": {"asset": "Fighters/Fighter"}, "startPoints": {"ref": "starts"},
             "colors": ["#ff0000", "#00ff00"]}}],
           "children": [{"name": "StartPoints", "id": "starts", "children": [)" +
           points + R"(]}]}]}})";
  }
};
