// [UI][Joystick] The dynamic on-screen joystick: appearing under the finger, the knob's radius clamp,
// the dead zone, release, and the keyboard and gamepad feeding the same direction.

#include <glm/geometric.hpp>

#include "UiFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/JoystickControl.h"
#include "engine/ui/UiImage.h"

namespace {

using engine::JoystickControl;
using engine::Key;

// Drives a JoystickControl with simulated fingers, keys and a gamepad stick, then checks the
// direction it reports and where its graphics land on screen. SetUp builds zone, background and
// knob as a parent-child chain with the control on the zone, and lays it out, so a test starts
// from a released joystick. Positions are written in canvas units and turned into pixels before
// they are sent or compared. The tests also pin which source wins: a finger over the keys, and the
// keys over the stick.
class JoystickTest : public uitest::UiFixture {
 protected:
  void SetUp() override {
    canvas = MakeCanvas();
    // The touch zone is the bottom half of the screen, drawn by nothing.
    zone = MakeElement(*canvas, "Zone", {0, 0}, {0, 0}, {0, 0});
    // The element was made with zero size, so once its anchors are spread apart it fills exactly
    // the area between them: full width, lower half.
    zone->SetAnchors({0, 0}, {1, 0.5f});
    background = MakeElement(*zone, "Background", {0.5f, 0.5f}, {0, 0}, {300, 300});
    // The graphics are not raycast targets, so a press on them still falls to the zone, which has
    // no image of its own and takes presses through the control alone.
    background->gameObject().AddComponent<engine::UiImage>()->raycastTarget = false;
    knob = MakeElement(*background, "Knob", {0.5f, 0.5f}, {0, 0}, {120, 120});
    knob->gameObject().AddComponent<engine::UiImage>()->raycastTarget = false;
    joystick = zone->gameObject().AddComponent<JoystickControl>();
    joystick->background = background;
    joystick->knob = knob;
    // The radius is in canvas units and the dead zone is a fraction of it, so input is ignored
    // within 0.2 * 150 = 30 units of the press point.
    joystick->radius = 150;
    joystick->deadZone = 0.2f;
    Layout();
  }
  void ExpectNear(glm::vec2 actual, glm::vec2 expected, float tolerance, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
  }

  engine::Canvas* canvas = nullptr;
  engine::RectTransform* zone = nullptr;
  engine::RectTransform* background = nullptr;
  engine::RectTransform* knob = nullptr;
  JoystickControl* joystick = nullptr;
  // Worked out once while the fixture is constructed, after its base class but before SetUp, so a
  // test that changed the window size later would still press at the old pixel.
  const glm::vec2 press = Pixel({600, 500});
};

TEST_F(JoystickTest, AppearsUnderTheFingerAndSteersWithinTheRadius) {
  // SetUp never switches the background off, so it is the control itself that has hidden it by
  // now.
  EXPECT_FALSE(background->gameObject().activeSelf()) << "hidden until pressed";
  EXPECT_TRUE(Down(press));
  EXPECT_TRUE(joystick->IsHeldByPointer());
  EXPECT_TRUE(background->gameObject().activeSelf());
  ExpectNear(background->ScreenCenter(), press, 0.01f, "background centred on the press");
  ExpectNear(knob->ScreenCenter(), press, 0.01f, "knob at the centre");
  // A press alone gives no direction, because the joystick is centred on the finger and the offset
  // is zero.
  EXPECT_EQ(joystick->Direction(), glm::vec2(0.0f));

  // Each move is measured from the press point and not from the previous step, so the rows do not
  // depend on each other.
  struct Step {
    glm::vec2 moveUnits;  // from the press point, canvas units
    glm::vec2 direction;  // expected
    glm::vec2 knobUnits;  // expected knob offset, canvas units
    const char* what;
  };
  // For the third row the offset (300, 400) is 500 long, so the direction is (0.6, 0.8) and the
  // knob stops at 150 times that, (90, 120). In the fourth, (20, 10) is about 22.4 long, below the
  // 30 unit dead zone. In the last, 40 / 150 = 0.267 is reported as it is, not stretched to start
  // from zero at the dead zone's edge.
  const Step steps[] = {
      {{100, 0}, {100.0f / 150.0f, 0}, {100, 0}, "inside the radius: offset over radius"},
      {{0, -75}, {0, -0.5f}, {0, -75}, "down"},
      {{300, 400}, {0.6f, 0.8f}, {90, 120}, "beyond the radius: length 1, knob on the rim"},
      {{20, 10}, {0, 0}, {20, 10}, "inside the dead zone (30 units): zero, the knob still follows"},
      {{-40, 0}, {-40.0f / 150.0f, 0}, {-40, 0}, "just outside the dead zone: not rescaled"},
  };
  for (const Step& s : steps) {
    Move(press + Pixel(s.moveUnits));
    Layout();  // the knob keeps its place through a fresh layout
    ExpectNear(joystick->Direction(), s.direction, 1e-4f, s.what);
    ExpectNear(knob->ScreenCenter(), press + Pixel(s.knobUnits), 0.01f, s.what);
    // Checked on every step because callers may multiply the direction by a speed; the small slack
    // allows for float rounding.
    EXPECT_LE(glm::length(joystick->Direction()), 1.0f + 1e-6f);
  }

  // The finger lifts where the direction was still non-zero, so the zero read next comes from the
  // release and not from the position.
  EXPECT_TRUE(Up(press + Pixel({-40, 0})));
  EXPECT_EQ(joystick->Direction(), glm::vec2(0.0f));
  EXPECT_FALSE(joystick->IsPressed());
  EXPECT_FALSE(background->gameObject().activeSelf()) << "hidden again";
}

TEST_F(JoystickTest, OnlyPressesInsideTheZoneCount) {
  EXPECT_FALSE(Down(Pixel({600, 2000})));  // the top half is not the zone
  EXPECT_FALSE(joystick->IsHeldByPointer());
  Up(Pixel({600, 2000}));

  // A button drawn over the zone takes presses there.
  engine::RectTransform* pause = MakeElement(*canvas, "Pause", {0, 0}, {100, 100}, {200, 200});
  // The button covers 100 to 300 units on both axes, inside the zone, and as a later sibling it
  // lies above it. The press at (200, 200) is therefore consumed, but by the button.
  pause->gameObject().AddComponent<engine::UiImage>();
  pause->gameObject().AddComponent<engine::Button>();
  EXPECT_TRUE(Down(Pixel({200, 200})));
  EXPECT_FALSE(joystick->IsHeldByPointer());
}

TEST_F(JoystickTest, TheFirstFingerSteersAndOthersAreIgnored) {
  Down(press, 1);
  // Finger 2 also lands inside the zone, 300 units to the left, so it is ignored because the
  // joystick is already held and not because it missed.
  Down(press + Pixel({-300, 0}), 2);
  Move(press + Pixel({-300, 0}), 2);
  // Finger 1 goes straight up by exactly the radius, which gives full deflection only if the
  // centre is still where finger 1 pressed.
  Move(press + Pixel({0, 150}), 1);
  EXPECT_EQ(joystick->Direction(), glm::vec2(0, 1));
  Up(press, 2);
  EXPECT_TRUE(joystick->IsHeldByPointer()) << "finger 2 lifting does not release it";
  Up(press, 1);
  EXPECT_FALSE(joystick->IsHeldByPointer());
}

TEST_F(JoystickTest, KeyboardFeedsANormalisedDirection) {
  struct Case {
    std::vector<Key> keys;
    glm::vec2 expected;
  };
  const float d = std::sqrt(0.5f);
  // Opposite keys cancel and the remainder is scaled to length 1: W with D is (1, 1) before
  // scaling and about (0.707, 0.707) after it.
  const Case cases[] = {
      {{Key::W}, {0, 1}},
      {{Key::A}, {-1, 0}},
      {{Key::Down}, {0, -1}},
      {{Key::Right}, {1, 0}},
      {{Key::W, Key::D}, {d, d}},
      {{Key::Left, Key::S}, {-d, -d}},
      {{Key::W, Key::S}, {0, 0}},
      {{Key::W, Key::Up}, {0, 1}},  // the same way twice is still length 1
      {{Key::W, Key::S, Key::D}, {1, 0}},
  };
  for (const Case& c : cases) {
    for (Key k : c.keys) SetKey(k, true);
    ExpectNear(joystick->Direction(), c.expected, 1e-6f, "keys");
    // Opposite keys held together count as not pressed, since IsPressed has to agree with the
    // direction being non-zero.
    EXPECT_EQ(joystick->IsPressed(), c.expected != glm::vec2(0.0f));
    // The keys are let go before the next row, or they would add to its direction.
    for (Key k : c.keys) SetKey(k, false);
    EXPECT_EQ(joystick->Direction(), glm::vec2(0.0f)) << "released";
  }

  // W stays down through the whole finger gesture, so the direction falls back to up as soon as
  // the finger lifts.
  SetKey(Key::W, true);
  Down(press);
  Move(press + Pixel({150, 0}));
  EXPECT_EQ(joystick->Direction(), glm::vec2(1, 0)) << "a finger on the joystick wins over the keys";
  Up(press);
  EXPECT_EQ(joystick->Direction(), glm::vec2(0, 1));

  // W is still held here, so the zero shows that the switch shuts out the keys.
  joystick->keyboardInput = false;
  EXPECT_EQ(joystick->Direction(), glm::vec2(0.0f));
}

TEST_F(JoystickTest, GamepadLeftStickFeedsTheDirection) {
  struct Case {
    glm::vec2 axes, expected;
  };
  // The length decides, not the single axes: (0.3, 0.4) is 0.5 long and passes unchanged, while
  // (0.1, -0.1) is about 0.14 long and is dropped.
  const Case cases[] = {
      {{0.3f, 0.4f}, {0.3f, 0.4f}},
      {{0.1f, -0.1f}, {0, 0}},                             // within the dead zone of 0.2
      {{1.0f, 1.0f}, {std::sqrt(0.5f), std::sqrt(0.5f)}},  // corners are limited to length 1
  };
  for (const Case& c : cases) {
    Stick(c.axes);
    ExpectNear(joystick->Direction(), c.expected, 1e-6f, "stick");
  }
  // The stick is still at (1, 1) from the last row, so both sources are live and the key has to
  // win.
  SetKey(Key::A, true);
  EXPECT_EQ(joystick->Direction(), glm::vec2(-1, 0)) << "keys come before the stick";
  SetKey(Key::A, false);

  // No centring event is sent, so the disconnect itself must clear the stick, or the last tilt
  // would steer for good.
  engine::InputEvent gone;
  gone.type = engine::InputEventType::GamepadDisconnected;
  gone.gamepadId = 0;
  ui.HandleEvent(gone);
  EXPECT_EQ(joystick->Direction(), glm::vec2(0.0f));
}

TEST_F(JoystickTest, AlwaysVisibleJoysticksReturnToWhereTheyWereAuthored) {
  joystick->hideWhenReleased = false;
  // SetUp left the background hidden under the default setting, so it is shown by hand before its
  // resting place is measured.
  background->gameObject().SetActive(true);
  Layout();
  const glm::vec2 rest = background->ScreenCenter();
  Down(press);
  Move(press + Pixel({50, 0}));
  ExpectNear(background->ScreenCenter(), press, 0.01f, "moved under the finger");
  Up(press);
  // Laid out afresh so that the check covers the stored anchored position and not just a temporary
  // screen position.
  Layout();
  EXPECT_TRUE(background->gameObject().activeSelf());
  ExpectNear(background->ScreenCenter(), rest, 0.01f, "back where it was");
  ExpectNear(knob->ScreenCenter(), rest, 0.01f, "knob back at the centre");
}

TEST_F(JoystickTest, DisablingLetsGo) {
  Down(press);
  Move(press + Pixel({150, 0}));
  // No release is ever sent for this finger, so disabling has to drop the pointer by itself, and
  // enabling again must not pick it back up.
  joystick->SetEnabled(false);
  EXPECT_EQ(joystick->Direction(), glm::vec2(0.0f));
  joystick->SetEnabled(true);
  EXPECT_FALSE(joystick->IsHeldByPointer());
  Layout();
  EXPECT_FALSE(background->gameObject().activeSelf());
}

}  // namespace
