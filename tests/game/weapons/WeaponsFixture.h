#pragma once
// A small world for the weapon tests: the game fixture's scene (the Game, the stores, the catalogue,
// the player, the camera and the publisher root with its sound manager), loaded with a silent clip
// for every weapon sound and driven to Playing; the catalogue given the effect templates the weapons
// ask for; a visible ground slab; fighters made on demand. The fixture's arenas are left out: the
// weapons fly over open ground, with no arena border and no arena roster to end the game. The
// fighter calls the weapons make (FighterLink) are recorded instead of answered.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/anim/AnimationClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Layers.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "game/characters/Character.h"
#include "game/core/Game.h"
#include "game/core/Player.h"
#include "game/core/ResourcesManager.h"
#include "game/core/VDBehaviour.h"
#include "game/services/SoundManager.h"
#include "game/weapons/FighterLink.h"
#include "tests/game/core/GameFixture.h"

/// Records every fighter call the weapons make; the run input it reports is set by the test.
class RecordingLink final : public FighterLink {
 public:
  struct Death {
    engine::Handle<Character> victim;
    glm::vec3 fxPosition{0};
    engine::Handle<Weapon> weapon;
    bool hadWeapon = false;
    float deathForce = 0;
    float at = 0;  ///< game clock when asked
  };
  struct KnockOutCall {
    engine::Handle<Character> victim;
    float time = 0;
  };
  struct SetWeaponCall {
    engine::Handle<Character> fighter;
    engine::Handle<Weapon> weapon;
    float at = 0;
  };

  void SetWeapon(Character& fighter, Weapon& weapon) override;
  void Die(Character& victim, const glm::vec3& fxPosition, Weapon* weapon, float deathForce) override;
  void KnockOut(Character& victim, float time) override { knockOuts.push_back({&victim, time}); }
  bool IsMoving(const Character&) const override { return moving; }
  float JoystickAngle(const Character&) const override { return heading; }

  int DeathsOf(const Character* c) const {
    int n = 0;
    for (const Death& d : deaths) n += d.victim.Get() == c;
    return n;
  }

  std::vector<Death> deaths;
  std::vector<KnockOutCall> knockOuts;
  std::vector<SetWeaponCall> setWeapons;
  bool moving = false;
  float heading = 0;
};

class WeaponsFixture : public ::testing::Test, protected GameFixture {
 public:
  /// Every sound name a weapon, a projectile or the bomb plays.
  static const std::vector<std::string>& SoundNames();

 protected:
  void SetUp() override;
  void TearDown() override;

  /// Frames of 1/60 s (the game fixture's; gtest's Test has a Run of its own).
  using GameFixture::Run;
  void Frame();

  /// A fighter standing at `position`: Character, dynamic 1200 kg capsule body on the "Player" layer,
  /// its floor probe's start at the feet, a "weaponPos" holder in front of its chest; with
  /// `withBonus`, a BonusBehaviour (every bonus off) that the fighter finds when it is made. The
  /// first one made is the player's.
  Character* MakeFighter(const std::string& name, const glm::vec3& position, bool withBonus = false);
  /// A detached template whose root has a kinematic body, a Weapon with the given clip name and a
  /// trigger box collider on its "Model" child, tagged and layered "Weapon".
  engine::GameObject* WeaponTemplate(const std::string& clipName);
  /// A live copy of a template: at `position` under no parent, or under `parent`.
  template <class T>
  T* Spawn(const engine::GameObject& templ, engine::Transform* parent = nullptr);
  /// A static box collider with an optional visible renderer.
  engine::GameObject* MakeBox(const std::string& name, const glm::vec3& position, const glm::vec3& size,
                              const std::string& layer = "Default", bool visible = true);

  /// The sound channel an emitter played `song` on, or null.
  engine::AudioSource* Channel(const std::string& song, const engine::GameObject& emitter) const;

  engine::Transform* trash() const { return game->trash(); }

  Game* game = nullptr;
  Player* player = nullptr;
  ResourcesManager* catalogue = nullptr;
  Vandrel::GameUtils::SoundManager* sounds = nullptr;
  RecordingLink link;
  std::vector<std::unique_ptr<engine::GameObject>> templates;
  std::vector<std::shared_ptr<engine::AnimationClip>> clips;
  int fighterCount = 0;
};

template <class T>
T* WeaponsFixture::Spawn(const engine::GameObject& templ, engine::Transform* parent) {
  engine::GameObject* copy = engine::Instantiate(templ, parent);
  return copy->GetComponent<T>();
}
