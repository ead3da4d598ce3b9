// [Game][Camera] The camera rig in a real game scene, driven by real frames (the engine calls
// LateUpdate): the glide to the arena's camera point on Home, the follow with its speed adaptation,
// the zoom offset of the player's weapon, the snap after a water respawn, and the see-through wall.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/EngineTypes.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/MathConventions.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "game/camera/Cam.h"
#include "game/characters/Character.h"
#include "game/core/Game.h"
#include "game/core/Map.h"
#include "game/core/Player.h"
#include "game/weapons/Weapon.h"
#include "tests/game/core/GameFixture.h"

// Weapons cannot be taken yet: this puts a stand-in weapon in a fighter's hands, as taking one will.
struct CharacterTestAccess {
  static void Hold(Character& fighter, Weapon& weapon) { fighter._weapons.push_back(&weapon); }
};

namespace {

// The camera of the test scene: 10 m behind the rig along its line of sight, pitched 52 degrees down,
// facing -z (as in the game's scene).
const glm::vec3 kCameraOffset{0, 7.88f, 6.157f};
const glm::vec3 kLineOfSight{0, -std::sin(glm::radians(52.0f)), -std::cos(glm::radians(52.0f))};
const glm::vec3 kRigStart{0, 5, 5};
const glm::vec3 kCamPos{1, 12, 9};  // the arena's camera point, nested below a prop

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance, const std::string& what) {
  EXPECT_LE(glm::distance(actual, expected), tolerance)
      << what << ": (" << actual.x << ", " << actual.y << ", " << actual.z << ") instead of (" << expected.x << ", "
      << expected.y << ", " << expected.z << ")";
}

/// The game scene with a camera rig and an arena holding the player's fighter alone at the origin.
class CamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::RegisterEngineTypes();
    fx.Write("Scenes/Game.json", R"({"kind": "Scene", "objects": [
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
        {"name": "Cam", "position": [0, 5, 5],
         "components": [{"type": "Cam", "fields": {"vdCamera": {"ref": "camera"}, "camSpeed": 6,
                         "genericMat": {"color": "#ffffff", "doubleSided": true}}}],
         "children": [{"name": "Camera", "id": "camera", "position": [0, 7.88, 6.157], "rotation": [52, 180, 0],
                       "components": [{"type": "Camera"}]}]}]})");
    const std::string arena = R"({"kind": "Template", "root": {"name": "Arena",
        "components": [{"type": "Map", "fields": {"positions": {"ref": "wander"}, "weaponSpots": {"ref": "spots"}}}],
        "children": [
          {"name": "Positions", "id": "wander", "children": [{"name": "P0", "position": [3, 0, 3]}]},
          {"name": "WeaponSpots", "id": "spots"},
          {"name": "CharacterGeneration", "components": [{"type": "CharacterGeneration", "fields": {
             "character": {"asset": "Fighters/Fighter"}, "startPoints": {"ref": "starts"}, "colors": ["#ff0000"]}}],
           "children": [{"name": "StartPoints", "id": "starts", "children": [{"name": "Start0"}]}]},
          {"name": "Props", "children": [{"name": "CamPos", "position": [1, 12, 9]}]}]}})";
    for (const char* path : {"MapsLite/Map0", "MapsLite/Map1", "NewMaps/Map0"})
      fx.Write(std::string(path) + ".json", arena);
    Restart();
  }

  /// A fresh scene from the files; its first frame runs Game's Start: Home, a fresh arena, the glide.
  void Restart() {
    fx.scene.reset();
    VDBehaviour::ClearServices();
    ASSERT_TRUE(fx.Load());
    Tick();
    ASSERT_NE(player(), nullptr);
  }

  Cam* cam() const { return VDBehaviour::CAM.Get(); }
  Game* game() const { return VDBehaviour::GAME.Get(); }
  Character* player() const { return VDBehaviour::PLAYER ? VDBehaviour::PLAYER->character() : nullptr; }
  engine::Transform& rig() const { return cam()->transform(); }
  engine::Transform& lens() const { return cam()->camera()->transform(); }
  void Run(float seconds) { fx.Run(seconds); }
  void Tick() { fx.scene->Tick(1 / 60.0f); }

  /// Home is over (the glide done); play with the rig settled on the fighter.
  void Play() {
    Run(2);
    game()->SetState(Game::States::Playing);
    Run(1.5f);
  }

  Weapon* StandInWeapon(float zoom) {
    engine::GameObject* object = fx.scene->CreateGameObject("Spear");
    Weapon* weapon = object->AddComponent<Weapon>();
    weapon->zoom = zoom;
    CharacterTestAccess::Hold(*player(), *weapon);
    return weapon;
  }

  /// A wall on "Ground" with its own look (blue, single-sided), under `parent` or at the root.
  engine::MeshRenderer* Wall(const std::string& name, const glm::vec3& centre, const glm::vec3& size,
                             engine::Transform* parent = nullptr) {
    engine::GameObject* wall = fx.scene->CreateGameObject(name);
    if (parent) wall->transform().SetParent(parent, false);
    wall->SetLayer(engine::Layers::NameToLayer("Ground"));
    wall->transform().SetPosition(centre);
    wall->AddComponent<engine::BoxCollider>()->SetSize(size);
    auto* renderer = wall->AddComponent<engine::MeshRenderer>();
    renderer->material().color = kWallColour;
    renderer->material().doubleSided = false;
    return renderer;
  }
  static void ExpectOwnLook(const engine::MeshRenderer& wall, const std::string& what) {
    ExpectNear(glm::vec3(wall.material().color), glm::vec3(kWallColour), 1e-5f, what);
    EXPECT_NEAR(wall.material().color.a, 1.0f, 1e-5f) << what;
    EXPECT_FALSE(wall.material().doubleSided) << what << ": still the see-through material";
  }
  static void ExpectSeeThrough(const engine::MeshRenderer& wall, const std::string& what) {
    EXPECT_TRUE(wall.material().doubleSided) << what << ": the see-through material";
    EXPECT_NEAR(wall.material().color.a, Cam::ALPHA_WALL, 1e-3) << what;
    ExpectNear(glm::vec3(wall.material().color), glm::vec3(kWallColour), 1e-5f, what + ": the wall's own colour");
  }

  static inline const glm::vec4 kWallColour{0.2f, 0.4f, 0.8f, 1.0f};
  GameFixture fx{1, 0};
};

// [SECTION] Home: the glide to the arena's camera point.

TEST_F(CamTest, HomeGlidesTheRigToTheArenasCameraPointInOneSecondAfterHalfASecond) {
  ExpectNear(cam()->camPos(), kCamPos, 1e-6f, "the CamPos found below the Game object, nested in the arena");
  Run(0.45f);
  ExpectNear(rig().position(), kRigStart, 1e-4f, "still waiting at 0.45 s");
  Run(0.55f);  // 0.5 s into the glide
  const float left = glm::distance(rig().position(), kCamPos);
  EXPECT_GT(left, 0.1f) << "a glide, not a jump";
  EXPECT_LT(left, glm::distance(kRigStart, kCamPos) - 0.1f) << "on its way at 1 s";
  Run(0.6f);
  ExpectNear(rig().position(), kCamPos, 1e-4f, "arrived by 1.6 s");
}

TEST_F(CamTest, AStateChangeCancelsTheGlideWhereItIs) {
  Run(1.0f);
  const glm::vec3 halfway = rig().position();
  ASSERT_GT(glm::distance(halfway, kCamPos), 0.1f);
  game()->SetState(Game::States::Win);
  Run(1.5f);
  ExpectNear(rig().position(), halfway, 1e-5f, "the glide was removed, not completed");
}

TEST_F(CamTest, TheRigStaysStillOutsidePlayingAndFollowsTheFighterOnceItStarts) {
  Run(2);
  player()->transform().SetPosition({3, 0, -2});
  Run(1);
  ExpectNear(rig().position(), kCamPos, 1e-4f, "Home: no follow");
  game()->SetState(Game::States::Playing);
  EXPECT_EQ(cam()->camSpeed, 6) << "Playing starts with camSpeed 6";
  Run(2);
  ExpectNear(rig().position(), {3, 0, -2}, 1e-4f, "Playing: on the fighter");
}

// [SECTION] Follow: the weapon zoom, the speed adaptation, the snap.

TEST_F(CamTest, TheCameraBacksOffAlongItsLineOfSightByTheWeaponsZoom) {
  ExpectNear(cam()->defaultCamPos(), kCameraOffset, 1e-6f, "the editor's local position, kept at creation");
  struct Case {
    float zoom;  // 0: unarmed
    float expected;
  };
  for (Case c : {Case{0, 1}, Case{3, 3}, Case{0.5f, 0.5f}}) {
    SCOPED_TRACE("weapon zoom " + std::to_string(c.zoom));
    Restart();
    if (c.zoom > 0) StandInWeapon(c.zoom);
    EXPECT_EQ(player()->GetWeaponZoom(), c.expected);
    Play();
    ExpectNear(lens().localPosition(), kCameraOffset - kLineOfSight * c.expected, 1e-4f, "camera's local position");
    ExpectNear(rig().position(), player()->transform().position(), 1e-4f, "rig on the fighter");
  }
}

TEST_F(CamTest, TheFollowSpeedRisesWhenFarFallsWhenCloseAndHoldsBetween) {
  struct Case {
    const char* name;
    float lead;  // how far ahead of the rig the fighter is kept, frame after frame [m]
    float low, high;
  };
  for (Case c : {Case{"farther than 5", 10, 17, 20}, Case{"closer than 0.5", 0, 2, 3}, Case{"between", 2, 6, 6}}) {
    SCOPED_TRACE(c.name);
    Restart();
    Run(2);
    game()->SetState(Game::States::Playing);
    float previous = cam()->camSpeed;
    ASSERT_EQ(previous, 6);
    for (int frame = 0; frame < 60; ++frame) {
      const glm::vec3 before = rig().position();
      player()->transform().SetPosition(before + glm::vec3(c.lead, 0, 0));
      Tick();
      const float speed = cam()->camSpeed;
      if (c.lead > 5) {
        EXPECT_GE(speed, previous) << "frame " << frame;
        // The step of this frame: Character::SPEED x camSpeed x frame time.
        EXPECT_NEAR(glm::distance(rig().position(), before), Character::SPEED * speed / 60, 1e-4f) << "frame " << frame;
      } else if (c.lead < 0.5f) {
        EXPECT_LE(speed, previous) << "frame " << frame;
      }
      previous = speed;
    }
    EXPECT_GE(cam()->camSpeed, c.low) << "after one second";
    EXPECT_LE(cam()->camSpeed, c.high) << "after one second";
  }
}

TEST_F(CamTest, TPCameraPutsTheRigOnThePointAtOnceWithTheZoomedCameraAndNoTurn) {
  StandInWeapon(2);
  Play();
  rig().SetEulerAngles({0, 30, 0});
  lens().SetLocalPosition(kCameraOffset);
  // The fighter touched the water and is back on its start point, far from the rig.
  const glm::vec3 start{6, 0, -4};
  player()->transform().SetPosition(start);
  cam()->TPCamera(start);
  EXPECT_EQ(rig().position(), start);
  ExpectNear(rig().eulerAngles(), glm::vec3(0), 1e-4f, "rig's Euler angles");
  ExpectNear(lens().localPosition(), kCameraOffset - kLineOfSight * 2.0f, 1e-4f, "camera at its zoomed offset");
  for (int frame = 0; frame < 10; ++frame) {
    Tick();
    EXPECT_EQ(rig().position(), start) << "no glide, frame " << frame;
  }
}

// [SECTION] The see-through wall.
// With the rig on the fighter at the origin the camera sits 11 m up the line of sight, near
// (0, 8.67, 6.77). The near wall crosses that line at z = 4, the far one at z = 1.7.

TEST_F(CamTest, OnlyTheNearestOfTwoWallsFadesAndTheNextOneTakesOverWhenItGoes) {
  Play();
  engine::MeshRenderer* nearWall = Wall("NearWall", {0, 3, 4}, {4, 6, 0.3f});
  engine::MeshRenderer* farWall = Wall("FarWall", {0, 1.5f, 1.7f}, {4, 3, 0.3f});
  Run(1);
  EXPECT_EQ(cam()->fadedWall(), nearWall);
  ExpectSeeThrough(*nearWall, "the near wall");
  ExpectOwnLook(*farWall, "the far wall");

  // The near wall leaves the line of sight: it gets its own look back at once, the far one fades.
  nearWall->transform().SetPosition({20, 3, 4});
  Run(0.1f);
  EXPECT_EQ(cam()->fadedWall(), farWall);
  ExpectOwnLook(*nearWall, "the near wall, once out of the way");
  Run(1);
  ExpectSeeThrough(*farWall, "the far wall");
  ExpectOwnLook(*nearWall, "the near wall, a second later");

  // Nothing in between any more: the far wall fades back in 0.2 s and gets its own material again.
  farWall->transform().SetPosition({-20, 1.5f, 1.7f});
  Run(0.1f);
  EXPECT_TRUE(cam()->isApearing());
  Run(0.3f);
  EXPECT_EQ(cam()->fadedWall(), nullptr);
  EXPECT_FALSE(cam()->isApearing());
  ExpectOwnLook(*farWall, "the far wall after fading back");
}

TEST_F(CamTest, WhenTheNearestWallChangesMidFadeTheFirstEndsWithItsOwnLookAndTheSecondFades) {
  struct Case {
    const char* phase;
    bool fadingBack;  // the first wall had begun fading back in when the second one came between
  };
  for (Case c : {Case{"fading out", false}, Case{"fading back in", true}}) {
    SCOPED_TRACE(c.phase);
    Restart();
    Play();
    engine::MeshRenderer* first = Wall("First", {0, 3, 4}, {4, 6, 0.3f});
    Run(0.15f);
    ASSERT_EQ(cam()->fadedWall(), first);
    if (c.fadingBack) {
      first->transform().SetPosition({20, 3, 4});
      Run(0.1f);
      ASSERT_TRUE(cam()->isApearing());
    } else {
      ASSERT_GT(first->material().color.a, Cam::ALPHA_WALL + 0.05f) << "still fading out";
    }
    first->transform().SetPosition({20, 3, 4});
    engine::MeshRenderer* second = Wall("Second", {0, 1.5f, 1.7f}, {4, 3, 0.3f});
    Run(1);
    EXPECT_EQ(cam()->fadedWall(), second);
    ExpectOwnLook(*first, "the first wall");
    ExpectSeeThrough(*second, "the second wall");
  }
}

TEST_F(CamTest, HittingAWallThatFadesBackFinishesTheFadeAtOnceAndFadesItOutAgain) {
  Play();
  engine::MeshRenderer* wall = Wall("Wall", {0, 3, 4}, {4, 6, 0.3f});
  Run(1);
  ASSERT_EQ(cam()->fadedWall(), wall);
  wall->transform().SetPosition({20, 3, 4});
  Run(0.1f);
  ASSERT_TRUE(cam()->isApearing());
  EXPECT_GT(wall->material().color.a, Cam::ALPHA_WALL + 0.05f);
  EXPECT_LT(wall->material().color.a, 0.95f) << "half way back";

  wall->transform().SetPosition({0, 3, 4});
  int frames = 0;
  while (cam()->isApearing() && frames < 10) {
    Tick();
    ++frames;
  }
  ASSERT_FALSE(cam()->isApearing());
  EXPECT_EQ(cam()->fadedWall(), nullptr) << "the fade-in was completed";
  ExpectOwnLook(*wall, "completed fade-in");
  Tick();
  EXPECT_EQ(cam()->fadedWall(), wall) << "the next frame fades it out again";
  EXPECT_TRUE(wall->material().doubleSided);
  Run(1);
  ExpectSeeThrough(*wall, "faded again");
}

TEST_F(CamTest, ARayThatHitsThePlayersOwnObjectNeitherFadesNorRestores) {
  Play();
  engine::MeshRenderer* wall = Wall("Wall", {0, 1.5f, 1.7f}, {4, 3, 0.3f});
  Run(1);
  ASSERT_EQ(cam()->fadedWall(), wall);

  // The fighter's own body on "Ground", wide enough to be hit before the wall.
  player()->gameObject().SetLayer(engine::Layers::NameToLayer("Ground"));
  player()->gameObject().AddComponent<engine::SphereCollider>()->SetRadius(3.5f);
  Run(0.1f);
  const glm::vec3 from = lens().position();
  const glm::vec3 dir = player()->transform().position() - from;
  const std::optional<engine::RaycastHit> hit =
      engine::Physics::Raycast(from, dir, 0.9f * glm::length(dir), {.layerMask = engine::Layers::GetMask({"Ground"})});
  ASSERT_TRUE(hit.has_value());
  ASSERT_EQ(&engine::Physics::ColliderOf(*hit)->gameObject(), &player()->gameObject())
      << "the ray now meets the fighter first";
  Run(1);
  EXPECT_EQ(cam()->fadedWall(), wall) << "the faded wall was not restored";
  EXPECT_FALSE(cam()->isApearing());
  ExpectSeeThrough(*wall, "still faded");
}

TEST_F(CamTest, AfterTheArenaWithAFadedWallIsRebuiltTheNextArenasWallsFade) {
  Play();
  engine::Transform* arena = &game()->map()->transform();
  Wall("Wall", {0, 3, 4}, {4, 6, 0.3f}, arena);
  Run(1);
  ASSERT_NE(cam()->fadedWall(), nullptr);
  game()->SetState(Game::States::Win);
  game()->SetState(Game::States::Home);  // destroys the arena and its faded wall
  Play();
  engine::MeshRenderer* next = Wall("Wall", {0, 3, 4}, {4, 6, 0.3f}, &game()->map()->transform());
  Run(1);
  EXPECT_EQ(cam()->fadedWall(), next);
  ExpectSeeThrough(*next, "a wall of the new arena");
}

}  // namespace
