// [UI][Joystick] The player steers the fighter through the game's own on-screen joystick (the shipped
// scene's DynamicJoystick and its JoystickSetter): finger headings, the keyboard and a gamepad stick
// through the same Move, a stop on release, and when a change of direction reaches the body.

#include <gtest/gtest.h>

#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/MathConventions.h"
#include "engine/platform/InputEvent.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiSystem.h"
#include "game/camera/Cam.h"
#include "game/ui/JoystickSetter.h"
#include "tests/game/ArenaWorld.h"

namespace {

constexpr int kWidth = 1080, kHeight = 2340;

class JoystickSetterTest : public ::testing::Test {
 protected:
  JoystickSetterTest() : world(/*withJoystick=*/true) {}
  void SetUp() override {
    ASSERT_TRUE(world.loaded) << world.resources->lastError();
    world.Play();  // the home screen goes; the joystick covers the screen
    ui().Layout(kWidth, kHeight);
  }
  engine::UiSystem& ui() { return engine::UiSystem::Of(*world.scene); }
  void Send(engine::InputEventType type, glm::vec2 pixel) {
    engine::InputEvent e;
    e.type = type;
    e.pointerId = 1;
    e.isTouch = true;
    e.position = pixel;
    e.pressed = type != engine::InputEventType::PointerUp;
    ui().HandleEvent(e);
  }
  void Key(engine::Key key, bool down) {
    engine::InputEvent e;
    e.type = down ? engine::InputEventType::KeyDown : engine::InputEventType::KeyUp;
    e.key = key;
    ui().HandleEvent(e);
  }
  void Stick(glm::vec2 axes) {
    engine::InputEvent e;
    e.type = engine::InputEventType::GamepadStick;
    e.gamepadId = 3;
    e.stick = engine::GamepadStickId::Left;
    e.axes = axes;
    ui().HandleEvent(e);
  }
  Character& you() { return *world.you(); }

  ArenaWorld world;
  const glm::vec2 press{540, 800};  // pixels, y up
};

TEST_F(JoystickSetterTest, FingerKeysAndStickGiveTheHeadings) {
  struct Case {
    const char* what;
    glm::vec2 drag;  // pixels from the press (y up)
    float heading;
  };
  // Well past the knob's range (160 canvas units, 139 pixels here): length 1. The game camera has
  // world +x on the right of the screen: right is heading 90.
  for (const Case& c : {Case{"down", {0, -200}, 0}, Case{"right", {200, 0}, 90}, Case{"left", {-200, 0}, -90},
                        Case{"up", {0, 200}, -180}, Case{"down-right", {150, -150}, 45}}) {
    Send(engine::InputEventType::PointerDown, press);
    Send(engine::InputEventType::PointerMove, press + c.drag);
    world.Steps(1);
    EXPECT_FLOAT_EQ(you().GetRotationY(), c.heading) << c.what;
    EXPECT_TRUE(you().Moving()) << c.what;
    Send(engine::InputEventType::PointerUp, press + c.drag);
    world.Steps(1);
  }
  struct KeyCase {
    engine::Key key;
    float heading;
  };
  for (const KeyCase& c : {KeyCase{engine::Key::S, 0}, KeyCase{engine::Key::Right, 90}, KeyCase{engine::Key::A, -90},
                           KeyCase{engine::Key::W, -180}}) {
    Key(c.key, true);
    world.Steps(1);
    EXPECT_FLOAT_EQ(you().GetRotationY(), c.heading) << engine::KeyName(c.key);
    Key(c.key, false);
    world.Steps(1);
    EXPECT_FALSE(you().Moving()) << engine::KeyName(c.key) << " released";
  }
  Stick({1, 0});  // pushed right
  world.Steps(1);
  EXPECT_FLOAT_EQ(you().GetRotationY(), 90) << "gamepad";
  Stick({0, -1});  // pulled back: down the screen
  world.Steps(1);
  EXPECT_FLOAT_EQ(you().GetRotationY(), 0) << "gamepad";
  Stick({0, 0});
  world.Steps(1);
  EXPECT_FALSE(you().Moving());
}

// Whatever the stick, the fighter runs the way it points on the screen of the shipped game camera.
TEST_F(JoystickSetterTest, EveryHeadingRunsTheWayTheStickPointsOnTheScreen) {
  EXPECT_FLOAT_EQ(JoystickSetter::HeadingFor({0, 1}), -180) << "not +180";
  EXPECT_FLOAT_EQ(JoystickSetter::HeadingFor({-0.0f, 1}), -180) << "not +180 either way round";
  engine::Camera* camera = VDBehaviour::CAM->camera();
  ASSERT_NE(camera, nullptr);
  const glm::vec3 from(0, 0, 2);
  const glm::vec3 seen = camera->WorldToViewportPoint(from);
  for (int degrees = 0; degrees < 360; degrees += 30) {
    const float a = glm::radians(static_cast<float>(degrees));
    const glm::vec2 stick(std::cos(a), std::sin(a));
    const glm::vec3 to = from + engine::HeadingDirection(JoystickSetter::HeadingFor(stick));
    const glm::vec3 moved = camera->WorldToViewportPoint(to) - seen;  // fractions of width and height
    const glm::vec2 onScreen = glm::normalize(glm::vec2(moved.x, moved.y / camera->aspect()));
    EXPECT_GT(glm::dot(onScreen, stick), 0.9f) << "stick at " << degrees << " degrees";
  }
}

TEST_F(JoystickSetterTest, AReleasedStickStopsTheFighterOnTheNextFrame) {
  Send(engine::InputEventType::PointerDown, press);
  Send(engine::InputEventType::PointerMove, press + glm::vec2(0, -200));
  world.Steps(10);
  ASSERT_TRUE(you().Moving());
  ASSERT_GT(you().speed(), 1.0f);
  Send(engine::InputEventType::PointerUp, press + glm::vec2(0, -200));
  world.Steps(1);
  EXPECT_FALSE(you().Moving()) << "on the very next frame";
}

// The joystick is read in the frame's update, after the frame's physics step: a direction changed
// in frame N moves the body from frame N + 1's step on (frames here are one step long).
TEST_F(JoystickSetterTest, AChangeOfDirectionMovesTheBodyFromTheNextPhysicsStep) {
  ArenaWorld::Place(you(), {0, 0, 0});
  Send(engine::InputEventType::PointerDown, press);
  Send(engine::InputEventType::PointerMove, press + glm::vec2(0, -200));  // down the screen: +z
  world.Steps(30);
  ASSERT_FLOAT_EQ(you().heading(), 0);
  ASSERT_GT(you().speed(), 2.0f);

  Send(engine::InputEventType::PointerMove, press + glm::vec2(200, 0));  // right: heading 90, +x
  glm::vec3 before = you().transform().position();
  world.Steps(1);
  glm::vec3 step = you().transform().position() - before;
  EXPECT_GT(step.z, 0.03f) << "this frame's step ran before the joystick was read";
  EXPECT_NEAR(step.x, 0, 1e-3f);
  EXPECT_FLOAT_EQ(you().GetRotationY(), 90) << "read in this frame's update";
  EXPECT_FLOAT_EQ(you().heading(), 90);

  before = you().transform().position();
  world.Steps(1);
  step = you().transform().position() - before;
  EXPECT_GT(step.x, 0.03f) << "the next step goes the new way";
  EXPECT_NEAR(step.z, 0, 1e-3f);
}

}  // namespace
