// [Platform][Window] The real SDL window on the offscreen video driver (EGL, no X server), the
// error path without a usable display, gamepads through SDL's virtual joysticks, and haptics.

#include "engine/platform/Haptics.h"
#include "engine/platform/Window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

namespace engine {
namespace {

// Opens real SDL windows without a visible screen and checks what Window and Haptics make of SDL's
// events and devices. The video driver is chosen through the environment, so it has to be set
// before Window::Create. Tests then push events or change SDL's state, call PollEvents, and look
// at the events it returns and at the window's own state. Gamepads are played by a virtual
// joystick that records its rumble requests.
void UseVideoDriver(const char* driver) { setenv("SDL_VIDEODRIVER", driver, 1); }

// Hidden and small, since no test needs to see the window; the sizes expected further down are
// these numbers.
WindowOptions SmallWindow() {
  WindowOptions options;
  options.width = 180;
  options.height = 390;
  options.hidden = true;
  return options;
}

TEST(WindowTest, NoDisplayGivesAClearErrorAndNoWindow) {
  // Asked for: the dummy driver has no OpenGL; x11 with no reachable server cannot even start.
  // Not asked for: with no display at all SDL would fall back on its offscreen driver, and the
  // game would run where nobody sees it; Create refuses that.
  const struct {
    const char* driver;
    const char* display;
    // A fragment the error text has to contain, so that the right failure is recognised without
    // fixing the whole wording.
    const char* expected;
  } cases[] = {{"dummy", nullptr, "OpenGL"}, {"x11", ":987", "no display"}, {nullptr, nullptr, "no display"}};
  for (const auto& c : cases) {
    // A null driver or display means that the variable is removed, since the previous case may
    // have set it.
    if (c.driver)
      UseVideoDriver(c.driver);
    else
      unsetenv("SDL_VIDEODRIVER");
    if (c.display)
      setenv("DISPLAY", c.display, 1);
    else
      unsetenv("DISPLAY");
    // Otherwise a Wayland session on the machine would still offer a display and the last case
    // could open a window.
    unsetenv("WAYLAND_DISPLAY");
    std::string error;
    auto window = Window::Create(SmallWindow(), &error);
    EXPECT_EQ(window, nullptr) << (c.driver ? c.driver : "(none)");
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
  }
  unsetenv("DISPLAY");
}

class OffscreenWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseVideoDriver("offscreen");
    window = Window::Create(SmallWindow(), &error);
    // Skipping in SetUp also keeps the test body from running, so the tests may use window without
    // a null check.
    if (!window) GTEST_SKIP() << "no offscreen GL window on this machine: " << error;
  }
  std::string error;
  std::unique_ptr<Window> window;
};

TEST_F(OffscreenWindowTest, OpensWithAGl33ContextAtTheRequestedSize) {
  EXPECT_EQ(window->VideoDriver(), "offscreen");
  EXPECT_EQ(window->WindowSize(), glm::ivec2(180, 390));
  EXPECT_EQ(window->DrawableSize(), glm::ivec2(180, 390));
  EXPECT_FLOAT_EQ(window->PixelScale(), 1.0f);
  EXPECT_FALSE(window->GlDescription().empty());
  EXPECT_FALSE(window->Vsync());
  EXPECT_TRUE(window->PollEvents().empty() || !window->QuitRequested());
}

TEST_F(OffscreenWindowTest, QuitAndKeyEventsArriveThroughPollEvents) {
  // Removes what opening the window queued, so that exactly the two events pushed below are
  // counted.
  window->PollEvents();  // drain start-up events
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
  // SDL_PushEvent returns 1 when the event was queued, and 0 when a filter dropped it. The queue
  // holds a copy.
  ASSERT_EQ(SDL_PushEvent(&key), 1);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  ASSERT_EQ(SDL_PushEvent(&quit), 1);
  const auto& events = window->PollEvents();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].type, InputEventType::KeyDown);
  EXPECT_EQ(events[0].key, Key::Escape);
  EXPECT_EQ(events[1].type, InputEventType::QuitRequested);
  EXPECT_TRUE(window->QuitRequested());
}

TEST_F(OffscreenWindowTest, F11TogglesFullscreenAndIsStillReported) {
  window->PollEvents();
  SDL_Event f11{};
  f11.type = SDL_KEYDOWN;
  f11.key.keysym.scancode = SDL_SCANCODE_F11;
  // The first press must enter fullscreen and the second must leave it again.
  for (bool expected : {true, false}) {
    ASSERT_EQ(SDL_PushEvent(&f11), 1);
    bool reported = false;
    // The press has to reach the game as well, although the window already acted on it.
    for (const InputEvent& e : window->PollEvents()) reported |= e.type == InputEventType::KeyDown && e.key == Key::F11;
    EXPECT_TRUE(reported);
    EXPECT_EQ(window->IsFullscreen(), expected);
  }
  // Held down, the key repeats; repeats do not toggle again.
  f11.key.repeat = 1;
  ASSERT_EQ(SDL_PushEvent(&f11), 1);
  window->PollEvents();
  EXPECT_FALSE(window->IsFullscreen());
}

TEST_F(OffscreenWindowTest, ResizeIsReportedWithTheNewDrawableSize) {
  window->PollEvents();
  // Resizes through SDL directly, so the new size can reach the window only through the event that
  // SDL queues.
  SDL_SetWindowSize(window->NativeHandle(), 200, 300);
  bool resized = false;
  for (const InputEvent& e : window->PollEvents()) {
    if (e.type == InputEventType::WindowResized) {
      resized = true;
      // At a pixel scale of 1, the drawable size equals the size in points.
      EXPECT_EQ(e.size, glm::ivec2(200, 300));
    }
  }
  EXPECT_TRUE(resized);
  EXPECT_EQ(window->DrawableSize(), glm::ivec2(200, 300));
}

// [Platform][Gamepad] A virtual controller whose rumble requests we can observe.
struct VirtualPad {
  int deviceIndex = -1;
  int rumbles = 0;
  Uint16 low = 0, high = 0;

  // SDL calls this with the userdata pointer from Attach, hence the static function and the cast.
  // Returning 0 reports success.
  static int SDLCALL Rumble(void* self, Uint16 lowFrequency, Uint16 highFrequency) {
    auto* pad = static_cast<VirtualPad*>(self);
    ++pad->rumbles;
    pad->low = lowFrequency;
    pad->high = highFrequency;
    return 0;
  }
  bool Attach() {
    SDL_VirtualJoystickDesc desc{};
    // SDL checks the version to know the layout of the struct, so it must be set.
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "test pad";
    // SDL keeps this pointer for the rumble callback, so the pad must stay at its address until it
    // is detached.
    desc.userdata = this;
    desc.Rumble = &VirtualPad::Rumble;
    deviceIndex = SDL_JoystickAttachVirtualEx(&desc);
    return deviceIndex >= 0;
  }
};

TEST_F(OffscreenWindowTest, GamepadsOpenOnConnectReportSticksAndRumble) {
  // The test window is hidden, so it never has focus; SDL drops stick events of unfocused windows.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  window->PollEvents();
  VirtualPad pad;
  ASSERT_TRUE(pad.Attach()) << SDL_GetError();
  bool connected = false;
  // Polling is also what makes the window open the newly attached controller.
  for (const InputEvent& e : window->PollEvents()) connected |= e.type == InputEventType::GamepadConnected;
  ASSERT_TRUE(connected);
  EXPECT_EQ(window->GamepadCount(), 1);

  SDL_GameController* controller = SDL_GameControllerFromInstanceID(SDL_JoystickGetDeviceInstanceID(pad.deviceIndex));
  // SDL finds only opened controllers by instance id, so a non-null result confirms that the
  // window opened this one.
  ASSERT_NE(controller, nullptr);
  SDL_Joystick* joystick = SDL_GameControllerGetJoystick(controller);
  ASSERT_EQ(SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, 32767), 0);
  // Setting the virtual axis only stores the value; the update turns it into an event for the next
  // poll.
  SDL_JoystickUpdate();
  bool stick = false;
  for (const InputEvent& e : window->PollEvents()) {
    if (e.type != InputEventType::GamepadStick) continue;
    stick = true;
    EXPECT_EQ(e.stick, GamepadStickId::Left);
    EXPECT_FLOAT_EQ(e.axes.x, 1.0f);
  }
  EXPECT_TRUE(stick);

  Haptics haptics;
  EXPECT_TRUE(haptics.Pulse(0.5f, 0.2f));
  EXPECT_EQ(pad.rumbles, 1);
  // Half of 65535 is 32767.5, so the tolerance leaves room for either way of rounding.
  EXPECT_NEAR(pad.low, 32768, 2);
  EXPECT_EQ(pad.low, pad.high);
  ASSERT_TRUE(haptics.LastRequest().has_value());
  EXPECT_EQ(haptics.LastRequest()->deliveredTo, 1);

  // Detached while pad is still alive, because SDL holds a pointer to it.
  ASSERT_EQ(SDL_JoystickDetachVirtual(pad.deviceIndex), 0);
  bool disconnected = false;
  for (const InputEvent& e : window->PollEvents()) disconnected |= e.type == InputEventType::GamepadDisconnected;
  EXPECT_TRUE(disconnected);
  EXPECT_EQ(window->GamepadCount(), 0);
  EXPECT_FALSE(haptics.Pulse(0.5f, 0.2f));
  // Still 1: a pulse after the disconnect must not reach the old pad.
  EXPECT_EQ(pad.rumbles, 1);
}

TEST(HapticsTest, WithoutControllersRequestsAreOnlyRecordedAndClamped) {
  Haptics haptics;
  EXPECT_FALSE(haptics.LastRequest().has_value());
  const struct {
    float strength, seconds;
    float wantStrength, wantSeconds;
  } cases[] = {{0.4f, 0.1f, 0.4f, 0.1f}, {3.0f, -1.0f, 1.0f, 0.0f}, {NAN, INFINITY, 0.0f, 0.0f}};
  int count = 0;
  for (const auto& c : cases) {
    EXPECT_FALSE(haptics.Pulse(c.strength, c.seconds));
    ++count;
    ASSERT_TRUE(haptics.LastRequest().has_value());
    EXPECT_FLOAT_EQ(haptics.LastRequest()->strength, c.wantStrength);
    EXPECT_FLOAT_EQ(haptics.LastRequest()->seconds, c.wantSeconds);
    EXPECT_EQ(haptics.LastRequest()->deliveredTo, 0);
    // Requests count even when no controller received them.
    EXPECT_EQ(haptics.RequestCount(), count);
  }
}

}  // namespace
}  // namespace engine
