// [App][Showcase] The showcase's JoystickMover (the joystick's up is away from the main camera, its
// right is the camera's right, the hero turns to face its way and stays on the arena), and the
// showcase scene as shipped, headless: its button plays the click, its joystick moves the hero,
// its crates fall.

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "app/ShowcaseComponents.h"
#include "engine/EngineTypes.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/content/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/MathConventions.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/platform/InputEvent.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/JoystickControl.h"
#include "engine/ui/UiSystem.h"

namespace {

// The fixture builds a small scene in code, with a camera, a joystick and a hero whose mover reads
// that joystick; its tests send key events to the UI system, step the scene in fixed 1/60 s frames
// and compare the hero's place with speed times time. The last test uses no fixture: it registers
// the component types, loads the shipped scene from the content folder and drives it with the same
// kind of events and frames.
class JoystickMoverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::GameObject* eye = scene.CreateGameObject("Eye");
    // Height and distance are equal, so the camera looks down at 45 degrees; the ground part of
    // its view is +Z.
    eye->transform().SetPosition({0, 10, -10});
    eye->transform().LookAt({0, 0, 0});
    eye->AddComponent<engine::Camera>();
    stick = scene.CreateGameObject("Stick")->AddComponent<engine::JoystickControl>();
    engine::GameObject* h = scene.CreateGameObject("Hero");
    mover = h->AddComponent<JoystickMover>();
    mover->joystick = stick;
    mover->speed = 4.0f;
    // Half a second at speed 4 covers 2, well inside this radius, so only the long run reaches the
    // edge.
    mover->arenaRadius = 6.0f;
    hero = &h->transform();
  }
  // Sends a single event and advances no time: the key stays held through later Run calls until
  // its release is sent.
  void Key(engine::Key key, bool down) {
    engine::InputEvent e;
    e.type = down ? engine::InputEventType::KeyDown : engine::InputEventType::KeyUp;
    e.key = key;
    engine::UiSystem::Of(scene).HandleEvent(e);
  }
  void Run(float seconds) {
    // Adding 0.5 rounds to the nearest frame, so a product just under a whole number loses none:
    // 0.5 s gives 30 frames, 0.2 s gives 12.
    for (int i = 0; i < static_cast<int>(seconds * 60.0f + 0.5f); ++i) scene.Tick(1.0f / 60.0f);
  }

  engine::Scene scene;
  engine::JoystickControl* stick = nullptr;
  JoystickMover* mover = nullptr;
  engine::Transform* hero = nullptr;
};

TEST_F(JoystickMoverTest, UpGoesAwayFromTheCameraAndRightToItsRight) {
  struct Case {
    engine::Key key;
    glm::vec3 way;  // the camera looks along +Z, so its right is -X
  };
  for (const Case& c : {Case{engine::Key::W, {0, 0, 1}}, Case{engine::Key::S, {0, 0, -1}},
                        Case{engine::Key::D, {-1, 0, 0}}, Case{engine::Key::A, {1, 0, 0}}}) {
    SCOPED_TRACE(engine::KeyName(c.key));
    // Only the position is reset; the hero keeps its last facing, so S after W also needs a half
    // turn.
    hero->SetPosition({0, 0, 0});
    Key(c.key, true);
    Run(0.5f);
    Key(c.key, false);
    EXPECT_NEAR(glm::dot(hero->position(), c.way), 2.0f, 0.1f) << "half a second at 4 m/s";
    // The dot product misses sideways drift; the length would grow with it.
    EXPECT_NEAR(glm::length(hero->position()), 2.0f, 0.1f) << "and nowhere else";
    EXPECT_GT(glm::dot(hero->forward(), c.way), 0.99f) << "it faces the way it goes";
  }
  const glm::vec3 rest = hero->position();
  Run(0.2f);
  EXPECT_EQ(hero->position(), rest) << "no key, no stick: it stands still";
}

TEST_F(JoystickMoverTest, ItStaysOnTheArena) {
  Key(engine::Key::W, true);
  Run(3.0f);
  // Unbounded, 3 s at speed 4 would reach 12, twice the radius.
  EXPECT_NEAR(glm::length(hero->position()), 6.0f, 1e-3f);
  EXPECT_EQ(hero->position().y, 0.0f);
}

TEST(ShowcaseScene, TheButtonPlaysTheClickTheJoystickMovesTheHeroAndTheCratesFall) {
  engine::RegisterEngineTypes();
  RegisterShowcaseTypes();
  engine::Resources resources(BRAWL_CONTENT_DIR);
  engine::Scene scene;
  engine::AudioSystem::Open(scene, engine::AudioMode::None);
  ASSERT_TRUE(resources.LoadScene("Scenes/Showcase", scene)) << resources.lastError();
  // Tests each root's own name before its descendants; the first match wins, and null means no
  // such object.
  auto find = [&](const std::string& name) -> engine::GameObject* {
    for (engine::GameObject* root : scene.GetRootGameObjects()) {
      if (root->name() == name) return root;
      if (engine::GameObject* o = root->FindDescendant(name)) return o;
    }
    return nullptr;
  };
  engine::GameObject* button = find("SoundButton");
  engine::GameObject* hero = find("Hero");
  engine::GameObject* crate = find("CrateRed");
  ASSERT_TRUE(button && hero && crate);
  ASSERT_NE(engine::Camera::main(), nullptr);

  auto* click = button->GetComponent<engine::AudioSource>();
  ASSERT_NE(click, nullptr);
  // Silent beforehand, so the sound found afterwards comes from the click.
  EXPECT_FALSE(click->isPlaying());
  button->GetComponent<engine::Button>()->Click();
  EXPECT_TRUE(click->isPlaying()) << "the button's binding plays its sound";

  const glm::vec3 heroStart = hero->transform().position();
  const float crateStart = crate->transform().position().y;
  engine::InputEvent up;
  up.type = engine::InputEventType::KeyDown;
  up.key = engine::Key::W;
  engine::UiSystem::Of(scene).HandleEvent(up);
  for (int i = 0; i < 60; ++i) scene.Tick(1.0f / 60.0f);
  EXPECT_GT(hero->transform().position().z, heroStart.z + 2.0f) << "up on the joystick: away from the camera";
  // Free fall at 9.81 m/s² covers about 4.9 m in a second, which leaves a margin over 3.
  EXPECT_LT(crate->transform().position().y, crateStart - 3.0f) << "a second of falling";
  scene.Quit();
}

}  // namespace
