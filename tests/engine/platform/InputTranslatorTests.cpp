// [Platform][Input] SDL events to the engine's InputEvents, fed synthetic SDL events (no display).

#include "engine/platform/InputTranslator.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

namespace engine {
namespace {

// Translates hand-made SDL events one at a time and checks the engine events that come out. The
// helpers build zeroed SDL events, and Feed passes each to the fixture's translator. That
// translator remembers the held mouse button, the fingers that are down and the last stick
// positions, so the order of the Feed calls within a test matters. Coordinates are expected in
// drawable pixels from the bottom left, which is why the surface is set up with a pixel scale of
// two.
class InputTranslatorTest : public ::testing::Test {
 protected:
  // A high-DPI window: 100 x 200 points drawn at 200 x 400 pixels.
  void SetUp() override { translator.SetSurfaceSize({100, 200}, {200, 400}); }

  // Collects into a fresh vector, so the result holds just what this one event produced, while the
  // translator's state carries over to the next call.
  std::vector<InputEvent> Feed(const SDL_Event& e) {
    std::vector<InputEvent> out;
    translator.Translate(e, out);
    return out;
  }
  static SDL_Event Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    // SDL_Event is a union, so only the member that belongs to the type may be filled in. Motion
    // has no single button, and the button argument is ignored for it.
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x;
      e.motion.y = y;
      e.motion.which = which;
    } else {
      e.button.x = x;
      e.button.y = y;
      e.button.button = button;
      e.button.which = which;
    }
    return e;
  }
  // SDL gives finger positions as fractions of the window from 0 to 1, measured from the top left.
  static SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
  }
  // SDL reports one axis per event, so the translator has to supply the other axis of the stick
  // itself.
  static SDL_Event Axis(SDL_JoystickID pad, SDL_GameControllerAxis axis, Sint16 value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.which = pad;
    e.caxis.axis = static_cast<Uint8>(axis);
    e.caxis.value = value;
    return e;
  }

  // GoogleTest builds a new fixture for each test, so no held button, finger or stick value leaks
  // from one into another.
  InputTranslator translator;
};

TEST_F(InputTranslatorTest, MouseIsPointerZeroInDrawablePixelsFromTheBottomLeft) {
  auto down = Feed(Mouse(SDL_MOUSEBUTTONDOWN, 10, 20));
  ASSERT_EQ(down.size(), 1u);
  EXPECT_EQ(down[0].type, InputEventType::PointerDown);
  EXPECT_EQ(down[0].pointerId, 0);
  EXPECT_FALSE(down[0].isTouch);
  // x doubles with the pixel scale; y is measured from the bottom: 400 - 20 * 2.
  EXPECT_FLOAT_EQ(down[0].position.x, 20.0f);
  EXPECT_FLOAT_EQ(down[0].position.y, 360.0f);

  auto move = Feed(Mouse(SDL_MOUSEMOTION, 50, 100));
  ASSERT_EQ(move.size(), 1u);
  EXPECT_EQ(move[0].type, InputEventType::PointerMove);
  // The motion event says nothing about the button; pressed comes from the button-down translated
  // before it.
  EXPECT_TRUE(move[0].pressed);
  EXPECT_FLOAT_EQ(move[0].position.x, 100.0f);
  // 400 - 100 * 2 = 200 from the bottom.
  EXPECT_FLOAT_EQ(move[0].position.y, 200.0f);

  auto up = Feed(Mouse(SDL_MOUSEBUTTONUP, 50, 100));
  ASSERT_EQ(up.size(), 1u);
  EXPECT_EQ(up[0].type, InputEventType::PointerUp);
  auto hover = Feed(Mouse(SDL_MOUSEMOTION, 60, 100));
  ASSERT_EQ(hover.size(), 1u);
  // The release above cleared the held state, so the same kind of motion now counts as hovering.
  EXPECT_FALSE(hover[0].pressed);
}

TEST_F(InputTranslatorTest, DropsOtherButtonsTouchSynthesisedMouseAndUnbalancedPresses) {
  EXPECT_TRUE(Feed(Mouse(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_BUTTON_RIGHT)).empty());
  EXPECT_TRUE(Feed(Mouse(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)).empty());
  EXPECT_TRUE(Feed(Mouse(SDL_MOUSEMOTION, 1, 1, 0, SDL_TOUCH_MOUSEID)).empty());
  EXPECT_TRUE(Feed(Mouse(SDL_MOUSEBUTTONUP, 1, 1)).empty());  // up without a down
  // Succeeds only if the dropped events above left no trace: had one of them marked the button as
  // held, this press would be refused as a second one.
  EXPECT_EQ(Feed(Mouse(SDL_MOUSEBUTTONDOWN, 1, 1)).size(), 1u);
  EXPECT_TRUE(Feed(Mouse(SDL_MOUSEBUTTONDOWN, 1, 1)).empty());  // second down while held
}

TEST_F(InputTranslatorTest, FingersGetTheSmallestFreePointerIds) {
  auto first = Feed(Finger(SDL_FINGERDOWN, 1001, 0.25f, 0.75f));
  auto second = Feed(Finger(SDL_FINGERDOWN, 1002, 0.5f, 0.5f));
  ASSERT_EQ(first.size(), 1u);
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(first[0].pointerId, 1);
  // Finger ids start at 1 because 0 belongs to the mouse. SDL's own ids, such as 1002, do not
  // reach the engine event.
  EXPECT_EQ(second[0].pointerId, 2);
  EXPECT_TRUE(first[0].isTouch);
  EXPECT_FLOAT_EQ(first[0].position.x, 50.0f);   // 0.25 of 200 pixels
  EXPECT_FLOAT_EQ(first[0].position.y, 100.0f);  // 0.75 from the top of 400 = 100 from the bottom
  EXPECT_EQ(translator.ActiveTouchCount(), 2);

  auto moved = Feed(Finger(SDL_FINGERMOTION, 1002, 0.5f, 0.25f));
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_EQ(moved[0].pointerId, 2);
  // A quarter down from the top of 400 pixels is 100, which leaves 300 from the bottom.
  EXPECT_FLOAT_EQ(moved[0].position.y, 300.0f);

  auto lifted = Feed(Finger(SDL_FINGERUP, 1001, 0.25f, 0.75f));
  ASSERT_EQ(lifted.size(), 1u);
  EXPECT_EQ(lifted[0].type, InputEventType::PointerUp);
  EXPECT_EQ(lifted[0].pointerId, 1);
  // The freed id 1 is reused while finger 2 is still down.
  auto third = Feed(Finger(SDL_FINGERDOWN, 1003, 0.1f, 0.1f));
  ASSERT_EQ(third.size(), 1u);
  EXPECT_EQ(third[0].pointerId, 1);

  // A finger the translator never saw go down is ignored.
  EXPECT_TRUE(Feed(Finger(SDL_FINGERMOTION, 4242, 0.1f, 0.1f)).empty());
  EXPECT_TRUE(Feed(Finger(SDL_FINGERUP, 4242, 0.1f, 0.1f)).empty());
}

TEST_F(InputTranslatorTest, KeysMapToTheEngineKeySet) {
  const struct {
    SDL_Scancode code;
    Key key;
  } cases[] = {
      {SDL_SCANCODE_UP, Key::Up},       {SDL_SCANCODE_DOWN, Key::Down},    {SDL_SCANCODE_LEFT, Key::Left},
      {SDL_SCANCODE_RIGHT, Key::Right}, {SDL_SCANCODE_W, Key::W},          {SDL_SCANCODE_A, Key::A},
      {SDL_SCANCODE_S, Key::S},         {SDL_SCANCODE_D, Key::D},          {SDL_SCANCODE_ESCAPE, Key::Escape},
      {SDL_SCANCODE_F11, Key::F11},     {SDL_SCANCODE_RETURN, Key::Enter}, {SDL_SCANCODE_SPACE, Key::Space},
  };
  for (const auto& c : cases) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = c.code;
    // Marks the press as an automatic repeat; it must still be reported, with the flag passed on.
    e.key.repeat = 1;
    auto out = Feed(e);
    ASSERT_EQ(out.size(), 1u) << KeyName(c.key);
    EXPECT_EQ(out[0].type, InputEventType::KeyDown);
    EXPECT_EQ(out[0].key, c.key) << KeyName(c.key);
    EXPECT_TRUE(out[0].repeat);
    e.type = SDL_KEYUP;
    out = Feed(e);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].type, InputEventType::KeyUp);
  }
  // A key outside the engine's set yields no event at all, not one with a placeholder key.
  SDL_Event other{};
  other.type = SDL_KEYDOWN;
  other.key.keysym.scancode = SDL_SCANCODE_Z;
  EXPECT_TRUE(Feed(other).empty());
}

TEST_F(InputTranslatorTest, SticksReportBothAxesWithUpPositive) {
  auto x = Feed(Axis(7, SDL_CONTROLLER_AXIS_LEFTX, 32767));
  ASSERT_EQ(x.size(), 1u);
  EXPECT_EQ(x[0].type, InputEventType::GamepadStick);
  EXPECT_EQ(x[0].gamepadId, 7);
  EXPECT_EQ(x[0].stick, GamepadStickId::Left);
  EXPECT_FLOAT_EQ(x[0].axes.x, 1.0f);
  EXPECT_FLOAT_EQ(x[0].axes.y, 0.0f);

  // SDL's y grows downwards; pushed fully forward is -32768 and reads +1 (clamped, not 1.00003).
  auto y = Feed(Axis(7, SDL_CONTROLLER_AXIS_LEFTY, -32768));
  ASSERT_EQ(y.size(), 1u);
  // Only y was sent this time; x is still 1 from the earlier event, as each event carries the
  // whole stick.
  EXPECT_FLOAT_EQ(y[0].axes.x, 1.0f);
  EXPECT_FLOAT_EQ(y[0].axes.y, 1.0f);

  auto right = Feed(Axis(7, SDL_CONTROLLER_AXIS_RIGHTX, -16384));
  ASSERT_EQ(right.size(), 1u);
  EXPECT_EQ(right[0].stick, GamepadStickId::Right);
  // The tolerance covers dividing by either 32767 or 32768.
  EXPECT_NEAR(right[0].axes.x, -0.5f, 1e-3f);
  // The left stick's y is 1 at this point, so a zero here shows that the sticks are stored apart.
  EXPECT_FLOAT_EQ(right[0].axes.y, 0.0f);

  EXPECT_TRUE(Feed(Axis(7, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 30000)).empty());
  // Drops the stored stick values. The next event sends only x, so a y of 0 instead of the earlier
  // 1 proves that they are gone.
  translator.ForgetGamepad(7);
  auto fresh = Feed(Axis(7, SDL_CONTROLLER_AXIS_LEFTX, 0));
  ASSERT_EQ(fresh.size(), 1u);
  EXPECT_FLOAT_EQ(fresh[0].axes.y, 0.0f);
}

TEST_F(InputTranslatorTest, QuitEvent) {
  SDL_Event e{};
  e.type = SDL_QUIT;
  auto out = Feed(e);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].type, InputEventType::QuitRequested);
}

}  // namespace
}  // namespace engine
