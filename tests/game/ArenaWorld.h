#pragma once
// The shipped game on its first arena, for the tests of how fighters move: the real game scene, the
// real fighter template and MapsLite/Map0 (its floor, blocks, sea and start points), loaded from the
// source tree's content folder, with the physics, navigation and animation the game runs on. Another
// `level` builds the arena that level selects (3: the first event arena).
//
// Frames are one physics step long (0.02 s), so Steps(n) is exactly n physics steps. The content
// folder of the source tree holds no sound files: every sound the game asks for logs
// "[SOUNDMANAGER] EFFECT NOT FOUND <name>" once, which is how the tests count sounds.
//
// So that a test steers alone, the joystick is left out (its JoystickSetter would stop the player's
// fighter every frame it is not held) unless `withJoystick`, and the bots' agents are stopped (the
// bots stand on the floor under physics) at Home and again when Play() starts the game, until a
// test launches one.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <glm/vec3.hpp>

#include "engine/EngineTypes.h"
#include "engine/content/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/MathConventions.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/storage/Preferences.h"
#include "game/ai/IAPlayer.h"
#include "game/characters/Character.h"
#include "game/core/BaseManager.h"
#include "game/core/Game.h"
#include "game/core/GameTypes.h"
#include "game/core/Map.h"
#include "game/core/Player.h"
#include "game/core/VDBehaviour.h"
#include "game/core/VDManager.h"
#include "game/ui/JoystickSetter.h"

class ArenaWorld {
 public:
  static constexpr float kStep = 0.02f;

  explicit ArenaWorld(bool withJoystick = false, int level = 1) {
    engine::RegisterEngineTypes();
    RegisterGameTypes();
    VDBehaviour::ClearServices();
    Vandrel::GameUtils::VDManager::instance = nullptr;
    Vandrel::GameUtils::BaseManager::VDMANAGER = nullptr;
    engine::Preferences::Use(engine::KeyValueStore::OpenInMemory());
    engine::Preferences::Store().SetInt("GDPR_ADS1", 1);   // the ads consent answered: no dialog on top
    engine::Preferences::Store().SetInt("LEVEL1", level);  // the stored level (key and version 1)
    engine::Random::InitState(7);
    resources = std::make_unique<engine::Resources>(std::string(BRAWL_SOURCE_TREE) + "/content");
    resources->MakeCurrent();
    scene = std::make_unique<engine::Scene>();
    loaded = resources->LoadScene("Scenes/Game", *scene);
    if (!loaded) return;
    Steps(1);  // Game's Start: Home builds the arena of level 1
    if (!withJoystick)
      for (JoystickSetter* setter : game()->gameObject().GetComponentsInChildren<JoystickSetter>(true))
        setter->SetEnabled(false);
    HoldBots();
  }
  ~ArenaWorld() {
    scene.reset();
    VDBehaviour::ClearServices();
  }

  Game* game() const { return VDBehaviour::GAME.Get(); }
  Map* map() const { return game() ? game()->map() : nullptr; }
  Character* you() const { return VDBehaviour::PLAYER ? VDBehaviour::PLAYER->character() : nullptr; }
  /// Bot `i` (1 is the first bot).
  Character* fighter(size_t i) const { return map()->GetCharacters().at(i); }

  /// Playing, with the bots held (their controllers launch them when play starts).
  void Play() {
    game()->SetState(Game::States::Playing);
    HoldBots();
  }
  /// Stops every bot's agent: the bots stand on the floor under physics.
  void HoldBots() {
    for (Character* c : map()->GetCharacters())
      if (IAPlayer* bot = c->GetAgent()) bot->Stop();
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) scene->Tick(kStep);
  }
  void Seconds(float s) { Steps(static_cast<int>(s / kStep + 0.5f)); }

  /// A static box on the arena (a wall, a ledge), on layer `layer`, tagged `tag`.
  engine::GameObject* AddBlock(const std::string& name, const glm::vec3& centre, const glm::vec3& size,
                               const std::string& tag = "Untagged", const std::string& layer = "Ground") {
    engine::GameObject* block = scene->CreateGameObject(name);
    block->SetTag(tag);
    block->SetLayer(engine::Layers::NameToLayer(layer));
    block->transform().SetPosition(centre);
    block->AddComponent<engine::BoxCollider>()->SetSize(size);
    return block;
  }

  /// Puts a fighter at `position` facing `heading` degrees, at rest.
  static void Place(Character& c, const glm::vec3& position, float heading = 0) {
    engine::Rigidbody* body = c.rigidbody();
    body->SetPosition(position);
    body->SetRotation(engine::AngleAxis(heading, {0, 1, 0}));
    body->SetVelocity(glm::vec3(0));
  }

  /// Gives a fighter the heading `degrees` the way the game does, through Move while the run clip
  /// plays (any other clip would keep the old heading). With `keepRunning` off it stops again.
  void SetHeading(Character& c, float degrees, bool keepRunning) {
    const bool controllable = c.isControlable();
    c.SetIsControlable(true);
    c.SetAnimationBool("Moving", true);
    c.PlayAnimation("Run");
    Steps(1);  // the animation phase starts the clip
    c.Move(degrees);
    if (!keepRunning) c.StopMove();
    c.SetIsControlable(controllable);
  }

  /// Sounds asked for so far (see above).
  int Sounds(const std::string& name) const { return log.Count("EFFECT NOT FOUND " + name); }

  engine::LogCapture log;
  std::unique_ptr<engine::Resources> resources;
  std::unique_ptr<engine::Scene> scene;
  bool loaded = false;
};
