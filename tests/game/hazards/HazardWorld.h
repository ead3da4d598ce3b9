#pragma once
// A small world for the hazards' tests: the game fixture's scene with a catalogue holding simple
// hazard templates (a boulder ball, a strike whose particles fall straight down, a bomb (a solid ball with a
// slightly larger trigger), their effects), and an arena with a wide "Ground" floor whose top is at height 0, the
// hazard objects a test gives, and fighters (capsules on dynamic bodies, with the floor probe's start 0.4 m above the
// feet) at the start points it gives. Knock-outs and throws are recorded rather than handed to a fighter.

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "game/characters/Character.h"
#include "game/core/Game.h"
#include "game/core/Map.h"
#include "game/hazards/HazardBlows.h"
#include "tests/game/core/GameFixture.h"

struct KnockOutRecord {
  std::string name;
  float time = 0;
  std::string cause;
  float at = 0;  // game clock when it came
};

class HazardWorld : public GameFixture {
 public:
  /// `hazards`: JSON objects (comma-separated) placed under the arena; `starts`: "[x, y, z]" start
  /// points of the fighters (the first is the player's).
  HazardWorld(const std::string& hazards, const std::vector<std::string>& starts) : GameFixture(1, 0) {
    Write("Fighters/Fighter.json", R"({"kind": "Template", "root": {"name": "Fighter", "layer": "Player",
        "components": [{"type": "Character", "fields": {"crown": {"ref": "crown"}, "groundCheck": {"ref": "feet"}}},
                       {"type": "Rigidbody", "fields": {"mass": 70, "freezeRotationX": true, "freezeRotationZ": true,
                                                        "freezeRotationY": true}},
                       {"type": "CapsuleCollider", "fields": {"radius": 0.3, "height": 1.8, "center": [0, 0.9, 0]}}],
        "children": [{"name": "Crown", "id": "crown"}, {"name": "GroundCheck", "id": "feet", "position": [0, 0.4, 0]}]}})");
    Write("Effects/Boulder.json", R"({"kind": "Template", "root": {"name": "Boulder", "components": [
        {"type": "Rigidbody", "fields": {"mass": 20}}, {"type": "SphereCollider", "fields": {"radius": 0.5}},
        {"type": "Boulder"}]}})");
    Write("Effects/BoulderEffect.json", R"({"kind": "Template", "root": {"name": "BoulderEffect"}})");
    Write("Effects/Explosion.json", R"({"kind": "Template", "root": {"name": "Explosion"}})");
    Write("Effects/Thunder.json", R"({"kind": "Template", "root": {"name": "Thunder", "components": [
        {"type": "ParticleSystem", "fields": {"duration": 0.3, "looping": false, "playOnAwake": true,
          "startLifetime": 2, "startSpeed": 0, "startSize": 0.2, "gravityModifier": 3, "simulationSpace": "World",
          "emission": {"rateOverTime": 200},
          "shape": {"shape": "Sphere", "radius": 0.3},
          "collision": {"enabled": true, "bounce": 0, "lifetimeLoss": 1, "sendCollisionMessages": true}}},
        {"type": "Thunder"}]}})");
    Write("Effects/Bomb.json", R"({"kind": "Template", "root": {"name": "Bomb", "components": [
        {"type": "Rigidbody", "fields": {"mass": 5, "isKinematic": true}},
        {"type": "SphereCollider", "fields": {"radius": 0.3}},
        {"type": "BombTrap"}],
        "children": [{"name": "Shell", "components": [{"type": "MeshRenderer", "fields": {
                        "primitive": {"shape": "Sphere", "radius": 0.3}, "material": {"color": "#202020"}}}]},
                     {"name": "Fuse", "components": [{"type": "SphereCollider", "fields": {"radius": 0.36,
                        "isTrigger": true}}]}]}})");
    std::string sceneJson = R"({"kind": "Scene", "objects": [
        {"name": "Game", "components": [{"type": "Game", "fields": {"menuWin": {"ref": "win"}}}],
         "children": [{"name": "MenuWin", "id": "win", "active": false, "components": [{"type": "MenuWin"}]}]},
        {"name": "DataManager", "components": [{"type": "DataManager"}]},
        {"name": "ResourcesManager", "components": [{"type": "ResourcesManager", "fields": {"prefabs": [)";
    const char* names[] = {"Boulder", "BoulderEffect", "Thunder", "Bomb", "Explosion"};
    for (int i = 0; i < 5; ++i)
      sceneJson += std::string(i ? "," : "") + R"({"name": ")" + names[i] + R"(", "prefab": {"asset": "Effects/)" +
                   names[i] + R"("}})";
    sceneJson += R"(]}}]},
        {"name": "Player", "components": [{"type": "Player"}]},
        {"name": "Cam", "components": [{"type": "Cam"}]}]})";
    Write("Scenes/Game.json", sceneJson);
    std::string points;
    for (size_t i = 0; i < starts.size(); ++i)
      points +=
          std::string(i ? "," : "") + R"({"name": "Start)" + std::to_string(i) + R"(", "position": )" + starts[i] + "}";
    const std::string arena = R"({"kind": "Template", "root": {"name": "Arena",
        "components": [{"type": "Map", "fields": {"positions": {"ref": "wander"}, "weaponSpots": {"ref": "spots"}}}],
        "children": [
          {"name": "Floor", "layer": "Ground", "position": [0, -0.5, 0],
           "components": [{"type": "BoxCollider", "fields": {"size": [80, 1, 80]}}]},
          {"name": "Positions", "id": "wander", "children": [{"name": "P0", "position": [3, 0, 3]}]},
          {"name": "WeaponSpots", "id": "spots"},
          {"name": "Hazards", "children": [)" +
                              hazards + R"(]},
          {"name": "CharacterGeneration", "components": [{"type": "CharacterGeneration", "fields": {
             "character": {"asset": "Fighters/Fighter"}, "startPoints": {"ref": "starts"},
             "colors": ["#ff0000", "#00ff00"]}}],
           "children": [{"name": "StartPoints", "id": "starts", "children": [)" +
                              points + R"(]}]}]}})";
    for (const char* path : {"MapsLite/Map0", "MapsLite/Map1", "NewMaps/Map0"})
      Write(std::string(path) + ".json", arena);
    SetHazardKnockOutHandler([this](Character& fighter, float time, const std::string& cause) {
      knockOuts.push_back({fighter.infos().name, time, cause, this->scene ? this->scene->clock().time() : 0.0f});
      return true;
    });
  }
  ~HazardWorld() { SetHazardKnockOutHandler(nullptr); }

  /// Loads the scene and enters Home (the arena is built).
  void Start() {
    if (!Load()) throw std::runtime_error("the hazard world's scene does not load");
    Run(0.1f);
  }
  Game& game() { return *VDBehaviour::GAME; }
  Map& map() { return *game().map(); }
  void Play() { game().SetState(Game::States::Playing); }
  std::vector<Character*> fighters() { return map().GetCharacters(); }
  engine::GameObject* Find(const std::string& name) { return map().gameObject().FindDescendant(name); }
  template <class T>
  int CountUnder(engine::GameObject& root) {
    return static_cast<int>(root.GetComponentsInChildren<T>(true).size());
  }
  template <class T>
  int CountEverywhere() {
    int n = CountUnder<T>(map().gameObject());
    if (engine::Transform* trash = game().trash()) n += CountUnder<T>(trash->gameObject());
    return n;
  }
  int KnockOutsBy(const std::string& cause) const {
    int n = 0;
    for (const auto& k : knockOuts) n += k.cause == cause;
    return n;
  }

  std::vector<KnockOutRecord> knockOuts;
};
