/*
 * Builds a throwaway content tree on disk and runs a game scene loaded from it. The constructor
 * resets the global state, writes the JSON files and makes their Resources current; Load then
 * reads the scene, and Run advances it in fixed frames. A test can change or remove files between
 * construction and Load, which is how special arenas, clips and images get in. Services,
 * preferences and the current Resources are shared by the whole process, so only one fixture
 * should be alive at a time.
 */
#pragma once
// A small game world for tests: a content folder with two regular arenas and one event arena (each a
// Map with a ground-layer floor 0.1 below the start points, a fighter generator of `startPoints`
// start points, wander points and weapon spots), a
// fighter template and a pedestal template; and a scene with the Game, the stores, the catalogue,
// the player, the camera and the publisher root.

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/EngineTypes.h"
#include "engine/content/Resources.h"
#include "engine/core/Scene.h"
#include "engine/storage/Preferences.h"
#include "game/core/BaseManager.h"
#include "game/core/GameTypes.h"
#include "game/core/VDBehaviour.h"
#include "game/core/VDManager.h"

namespace fs = std::filesystem;

class GameFixture {
 public:
  // Types are registered before any content is loaded, because the JSON names components by type.
  // The service slots and manager pointers are static and outlive a scene, so they are cleared
  // before the new scene fills them.
  explicit GameFixture(int startPoints = 5, int weaponSpots = 4) {
    engine::RegisterEngineTypes();
    RegisterGameTypes();
    VDBehaviour::ClearServices();
    Vandrel::GameUtils::VDManager::instance = nullptr;
    Vandrel::GameUtils::BaseManager::VDMANAGER = nullptr;
    engine::Preferences::Use(engine::KeyValueStore::OpenInMemory());
    // The process id separates test processes running side by side, and the counter separates
    // fixtures within one process. Removing the folder first clears what an earlier process with
    // the same id may have left.
    root = fs::temp_directory_path() /
           ("brawl-game-fixture-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(root);
    // A ref points to an id in the same file, not to a name: the crown field resolves to the child
    // named Crown through its id.
    Write("Fighters/Fighter.json", R"({"kind": "Template", "root": {"name": "Fighter",
        "components": [{"type": "Character", "fields": {"crown": {"ref": "crown"}}}, {"type": "FootStep"}],
        "children": [{"name": "Crown", "id": "crown"},
                     {"name": "FootStep", "children": [{"name": "Left"}, {"name": "Right"}]}]}})");
    Write("Socles/Socle.json", R"({"kind": "Template", "root": {"name": "Socle",
        "components": [{"type": "WeaponSocle", "fields": {"timer": 2, "weaponLabel": "Spear",
                        "fxWeapon": {"ref": "fx"}, "weapon": {"ref": "spear"}}}],
        "children": [{"name": "Fx", "id": "fx"},
                     {"name": "Spear", "id": "spear", "components": [{"type": "Weapon"}]}]}})");
    for (const char* arena : {"MapsLite/Map0", "MapsLite/Map1", "NewMaps/Map0"})
      Write(std::string(arena) + ".json", ArenaJson(startPoints, weaponSpots));
    // The id "weapons" sits on a component and "win" on an object, and refs can name either.
    // MenuWin starts inactive, so a test can see it being shown.
    Write("Scenes/Game.json", R"({"kind": "Scene", "objects": [
        {"name": "VDManager", "components": [{"type": "VDManager"}], "children": [
          {"name": "Data", "components": [{"type": "VDDataManager"}]},
          {"name": "Catalogue", "components": [{"type": "SoundResourcesManager"}]},
          {"name": "Sounds", "components": [{"type": "SoundManager"}]},
          {"name": "Analytics", "components": [{"type": "AnalyticsManager"}]}]},
        {"name": "Game", "components": [
          {"type": "Game", "fields": {"menuWin": {"ref": "win"}, "weaponsGeneration": {"ref": "weapons"}}},
          {"type": "WeaponsGeneration", "id": "weapons", "fields": {"weapons": [{"asset": "Socles/Socle"}]}}],
         "children": [{"name": "MenuWin", "id": "win", "active": false, "components": [{"type": "MenuWin"}]}]},
        {"name": "DataManager", "components": [{"type": "DataManager"}]},
        {"name": "ResourcesManager", "components": [{"type": "ResourcesManager"}]},
        {"name": "Player", "components": [{"type": "Player"}]},
        {"name": "Cam", "components": [{"type": "Cam"}]}]})");
    resources = std::make_unique<engine::Resources>(root);
    resources->MakeCurrent();
  }
  // The scene goes first, while the services and resources its objects may use still exist. The
  // resources member is destroyed after this body, when the folder is already gone.
  ~GameFixture() {
    scene.reset();
    VDBehaviour::ClearServices();
    fs::remove_all(root);
  }

  /// Loads the scene; the first frame (Game's Start) enters Home.
  bool Load() {
    scene = std::make_unique<engine::Scene>();
    return resources->LoadScene("Scenes/Game", *scene);
  }
  // Needs a successful Load, as scene is null before it. Adding 0.5 rounds to the nearest frame,
  // so a product just under a whole number loses none: 0.35 s gives 21 frames and 0.1 s gives 6.
  void Run(float seconds) {
    int frames = static_cast<int>(seconds * 60 + 0.5f);
    for (int i = 0; i < frames; ++i) scene->Tick(1 / 60.0f);
  }

  /// A short silent 16-bit mono WAV clip at Sounds/Effects/<name>.wav.
  void WriteClip(const std::string& name) {
    const uint32_t samples = 441, dataBytes = samples * 2;
    std::string wav = "RIFF";
    // WAV numbers are little-endian, so the low byte goes first: 44100, or 0xAC44, is written as
    // 44 AC 00 00.
    auto u32 = [&](uint32_t v) {
      for (int i = 0; i < 4; ++i) wav.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    auto u16 = [&](uint16_t v) {
      for (int i = 0; i < 2; ++i) wav.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the format chunk and 8
    // for the data header make 36, and 441 samples of 2 bytes add 882, so 918.
    u32(36 + dataBytes);
    wav += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(44100);
    u32(88200);
    u16(2);
    u16(16);
    wav += "data";
    u32(dataBytes);
    wav.append(dataBytes, '\0');
    Write("Sounds/Effects/" + name + ".wav", wav);
  }

  // Replaces a file that already exists, so a test can overwrite the fixture's content. The
  // temporary stream closes at the end of the statement, before a later load reads the file.
  void Write(const std::string& relative, const std::string& text) {
    fs::path file = root / relative;
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }

  // Static, so a test can take the text, edit it and write its own arena. Start points lie 1 apart
  // along x from -2, so five of them end at 2; weapon spots run along z from 1.
  static std::string ArenaJson(int startPoints, int weaponSpots) {
    std::string points, spots;
    for (int i = 0; i < startPoints; ++i)
      points += std::string(i ? "," : "") + R"({"name": "Start)" + std::to_string(i) + R"(", "position": [)" +
                std::to_string(i - 2) + R"(, 0, 0]})";
    for (int i = 0; i < weaponSpots; ++i)
      spots += std::string(i ? "," : "") + R"({"name": "Spot)" + std::to_string(i) + R"(", "position": [0, 0, )" +
               std::to_string(i + 1) + "]}";
    // The floor box is 1 high and centred at -0.6, so its top is at -0.1. With two colours, the
    // third fighter gets the first one again.
    return R"({"kind": "Template", "root": {"name": "Arena",
        "components": [{"type": "Map", "fields": {"positions": {"ref": "wander"}, "weaponSpots": {"ref": "spots"}}}],
        "children": [
          {"name": "Floor", "layer": "Ground", "position": [0, -0.6, 0],
           "components": [{"type": "BoxCollider", "fields": {"size": [40, 1, 40]}}]},
          {"name": "Positions", "id": "wander", "children": [{"name": "P0", "position": [3, 0, 3]}]},
          {"name": "WeaponSpots", "id": "spots", "children": [)" +
           spots + R"(]},
          {"name": "CharacterGeneration", "components": [{"type": "CharacterGeneration", "fields": {
             "character": {"asset": "Fighters/Fighter"}, "startPoints": {"ref": "starts"},
             "colors": ["#ff0000", "#00ff00"]}}],
           "children": [{"name": "StartPoints", "id": "starts", "children": [)" +
           points + R"(]}]}]}})";
  }

  fs::path root;
  std::unique_ptr<engine::Resources> resources;
  std::unique_ptr<engine::Scene> scene;
  static inline int counter = 0;
};
