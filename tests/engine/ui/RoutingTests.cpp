// [UI][Input] Pointer routing to the topmost target, pass-through of non-raycast graphics, canvas
// order, clicks (press and release on the same button), interactable, tints and multi-touch.

#include "UiFixture.h"
#include "engine/core/Instantiate.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"

namespace {

using engine::Button;
using engine::UiImage;

// Sends pointer events to small arrangements of buttons and checks who receives them, whether the
// UI claims them and which buttons click. Each button made here appends its name to a shared list
// when clicked, so the tests compare both the number and the order of clicks. A pointer belongs to
// whatever it went down on, the UI or the world, until it is released, and several tests rely on
// that. The same buttons are used to check tints, turned shapes and a button destroyed by its own
// listener.
class RoutingTest : public uitest::UiFixture {
 protected:
  /// A 400 x 200 button with an image, its centre `offset` canvas units from the screen's centre.
  Button* MakeButton(engine::GameObject& parent, const std::string& name, glm::vec2 offset = {0, 0}) {
    engine::RectTransform* rt = MakeElement(parent, name, {0.5f, 0.5f}, offset, {400, 200});
    rt->gameObject().AddComponent<UiImage>();
    auto* button = rt->gameObject().AddComponent<Button>();
    // The name is captured by copy, because the parameter is a reference that may not outlive this
    // call, while the listener runs later.
    button->onClick.Subscribe([this, name] { clicks.push_back(name); });
    return button;
  }
  glm::vec2 Centre(glm::vec2 offsetUnits = {0, 0}) const {
    // Uses the match-height scale, window height over 2688, so the result is right only for
    // canvases that scale that way.
    return glm::vec2(width / 2.0f, height / 2.0f) + offsetUnits * (height / 2688.0f);
  }
  // Sends no move in between, so both events fall on the same pixel. The return value says whether
  // the UI took the press, not whether anything was clicked.
  bool Tap(glm::vec2 pixel, int pointer = 1) {
    bool down = Down(pixel, pointer);
    bool up = Up(pixel, pointer);
    EXPECT_EQ(down, up) << "a release is consumed exactly when its press was";
    return down;
  }
  std::vector<std::string> clicks;
};

TEST_F(RoutingTest, TheTopmostTargetGetsThePress) {
  engine::Canvas* canvas = MakeCanvas();
  MakeButton(canvas->gameObject(), "Below");
  // Below covers -200 to 200 units across and Above covers -100 to 300. The point at 100 lies in
  // both, the one at -150 only in Below.
  MakeButton(canvas->gameObject(), "Above", {100, 0});  // later sibling, overlapping on the right
  EXPECT_TRUE(Tap(Centre({100, 0})));
  EXPECT_TRUE(Tap(Centre({-150, 0})));  // only Below is there
  EXPECT_EQ(clicks, (std::vector<std::string>{"Above", "Below"}));
}

TEST_F(RoutingTest, NonRaycastGraphicsLetPressesThroughAndRaycastOnesBlock) {
  engine::Canvas* canvas = MakeCanvas();
  MakeButton(canvas->gameObject(), "Button");
  // The glass is a later sibling and larger than the button, so it lies over the whole of it.
  engine::RectTransform* glass = MakeElement(*canvas, "Glass", {0.5f, 0.5f}, {0, 0}, {800, 800});
  auto* glassImage = glass->gameObject().AddComponent<UiImage>();

  glassImage->raycastTarget = false;
  EXPECT_TRUE(Tap(Centre()));
  EXPECT_EQ(clicks, std::vector<std::string>{"Button"});

  glassImage->raycastTarget = true;  // a panel with no behaviour of its own swallows the press
  EXPECT_TRUE(Tap(Centre())) << "still over the UI";
  // The count is unchanged, so the press was consumed without reaching the button underneath.
  EXPECT_EQ(clicks.size(), 1u);

  glassImage->SetEnabled(false);  // a disabled graphic catches nothing
  Tap(Centre());
  EXPECT_EQ(clicks.size(), 2u);
}

TEST_F(RoutingTest, PressesOnAChildGoToTheNearestBehaviourAbove) {
  engine::Canvas* canvas = MakeCanvas();
  Button* button = MakeButton(canvas->gameObject(), "Play");
  engine::RectTransform* label = MakeElement(*button, "Label", {0.5f, 0.5f}, {0, 0}, {300, 100});
  label->gameObject().AddComponent<engine::Text>()->text = "PLAY";
  // Raycast is called directly here, so the positions are worked out first.
  Layout();
  engine::UiSystem::Hit hit = ui.Raycast(Centre());
  // The hit names two things: the topmost graphic under the point, and the nearest behaviour at or
  // above it in the hierarchy, which gets the events.
  EXPECT_EQ(hit.object, &label->gameObject());
  EXPECT_EQ(hit.receiver, button);
  Tap(Centre());
  EXPECT_EQ(clicks, std::vector<std::string>{"Play"});
}

TEST_F(RoutingTest, HigherSortOrderIsOnTopWhateverTheSceneOrder) {
  // The popup is made first, so hierarchy order alone would put it underneath; only its sort order
  // lifts it.
  engine::Canvas* popup = MakeCanvas("Popup", 10);
  engine::Canvas* hud = MakeCanvas("Hud", 0);
  MakeButton(popup->gameObject(), "PopupButton");
  MakeButton(hud->gameObject(), "HudButton");
  Tap(Centre());
  EXPECT_EQ(clicks, std::vector<std::string>{"PopupButton"});

  // Disabling the canvas component is enough to take its buttons out of the hit test, and the one
  // below becomes reachable.
  popup->SetEnabled(false);
  Tap(Centre());
  EXPECT_EQ(clicks, (std::vector<std::string>{"PopupButton", "HudButton"}));
}

TEST_F(RoutingTest, PressesOffTheUiAreNotConsumed) {
  engine::Canvas* canvas = MakeCanvas();
  MakeButton(canvas->gameObject(), "Button");
  // In pixels and close to the bottom-left corner, far from the centred button.
  glm::vec2 corner(5, 5);
  EXPECT_FALSE(Down(corner));
  // The pointer is over the button now, but its press was not the UI's, so neither the move nor
  // the release is claimed and no click follows.
  EXPECT_FALSE(Move(Centre())) << "a pointer that went down on the world stays with the world";
  EXPECT_FALSE(Up(Centre()));
  EXPECT_TRUE(clicks.empty());
  EXPECT_TRUE(Down(Centre()));
  EXPECT_TRUE(ui.IsPointerOnUi(1));
  EXPECT_TRUE(Move(corner)) << "a pointer that went down on the UI stays with the UI";
  EXPECT_TRUE(Up(corner));
  EXPECT_FALSE(ui.IsPointerOnUi(1));
}

TEST_F(RoutingTest, AClickNeedsPressAndReleaseOnTheSameButton) {
  engine::Canvas* canvas = MakeCanvas();
  MakeButton(canvas->gameObject(), "Left", {-300, 0});
  MakeButton(canvas->gameObject(), "Right", {300, 0});
  const glm::vec2 left = Centre({-300, 0}), right = Centre({300, 0}), nowhere(5, 5);

  // The release comes without a move first, so the button has to be judged by where the pointer
  // goes up and not by the last move.
  Down(left);
  Up(right);
  EXPECT_TRUE(clicks.empty()) << "pressed Left, released on Right";

  Down(left);
  Move(nowhere);
  Up(nowhere);
  EXPECT_TRUE(clicks.empty()) << "dragged off and released outside";

  // Leaving the button does not cancel the press, it only suspends it. The list was still empty
  // before this, so the single entry comes from this gesture.
  Down(left);
  Move(nowhere);
  Move(left);
  Up(left);
  EXPECT_EQ(clicks, std::vector<std::string>{"Left"}) << "dragged off and back, released on it";
}

TEST_F(RoutingTest, NotInteractableButtonsBlockButNeverClick) {
  engine::Canvas* canvas = MakeCanvas();
  Button* button = MakeButton(canvas->gameObject(), "Locked");
  button->interactable = false;
  // The locked button still consumes the press, so it does not fall through to whatever is behind
  // it.
  EXPECT_TRUE(Tap(Centre()));
  // Calling Click from code obeys the same lock as a pointer does.
  button->Click();
  EXPECT_TRUE(clicks.empty());

  button->interactable = true;
  Down(Centre());
  // The press was accepted while the button was unlocked, so the flag must be looked at again on
  // release.
  button->interactable = false;  // locked while held
  Up(Centre());
  EXPECT_TRUE(clicks.empty());
}

TEST_F(RoutingTest, EachFingerIsTrackedOnItsOwn) {
  engine::Canvas* canvas = MakeCanvas();
  MakeButton(canvas->gameObject(), "A", {-300, 0});
  MakeButton(canvas->gameObject(), "B", {300, 0});
  // Both buttons are held at once, and the clicks follow the order of the releases, so B comes
  // before A.
  Down(Centre({-300, 0}), 1);
  Down(Centre({300, 0}), 2);
  Up(Centre({300, 0}), 2);
  EXPECT_EQ(clicks, std::vector<std::string>{"B"});
  // The finger drifts by 10 units but stays on the button, which still counts as a click.
  Move(Centre({-290, 10}), 1);
  Up(Centre({-290, 10}), 1);
  EXPECT_EQ(clicks, (std::vector<std::string>{"B", "A"}));

  // Finger 1 presses A, finger 2 releases over A without having pressed it: no click.
  Down(Centre({-300, 0}), 1);
  Up(Centre({-300, 0}), 2);
  EXPECT_EQ(clicks.size(), 2u);
  // Finger 1's press survived the stray release by finger 2, so it still clicks.
  Up(Centre({-300, 0}), 1);
  EXPECT_EQ(clicks.size(), 3u);
}

TEST_F(RoutingTest, HandleInputReportsEachEvent) {
  engine::Canvas* canvas = MakeCanvas();
  MakeButton(canvas->gameObject(), "Button");
  // The pointer events keep the default pointer id, so the press and the release belong to the
  // same finger.
  std::vector<engine::InputEvent> events(4);
  events[0].type = engine::InputEventType::PointerDown;
  events[0].position = Centre();
  events[1].type = engine::InputEventType::KeyDown;
  events[1].key = engine::Key::Space;
  events[2].type = engine::InputEventType::PointerUp;
  events[2].position = Centre();
  events[3].type = engine::InputEventType::PointerDown;
  events[3].position = {1, 1};
  // One result per event, in the same order. The key is reported as not consumed but is still
  // recorded, as the last check shows, and the final press at (1, 1) misses the button.
  EXPECT_EQ(ui.HandleInput(events), (std::vector<bool>{true, false, true, false}));
  EXPECT_EQ(clicks, std::vector<std::string>{"Button"});
  EXPECT_TRUE(ui.IsKeyDown(engine::Key::Space));
}

TEST_F(RoutingTest, PressedAndDisabledTintsMultiplyTheTargetColour) {
  engine::Canvas* canvas = MakeCanvas();
  Button* button = MakeButton(canvas->gameObject(), "Button");
  button->GetComponent<UiImage>()->color = {1.0f, 0.5f, 0.25f, 1.0f};
  button->pressedTint = {0.5f, 0.5f, 0.5f, 1.0f};
  button->disabledTint = {1.0f, 1.0f, 1.0f, 0.4f};
  // Builds a new overlay on each call, so the colour is the one that would be drawn at that
  // moment.
  auto drawnColour = [&] {
    engine::OverlayList list = Overlay();
    EXPECT_EQ(list.Size(), 1u);
    return list.Items().at(0).quad.color;
  };
  EXPECT_EQ(drawnColour(), glm::vec4(1.0f, 0.5f, 0.25f, 1.0f));
  Down(Centre());
  EXPECT_TRUE(button->isPressed());
  // Each channel is multiplied: (1, 0.5, 0.25) times 0.5 gives (0.5, 0.25, 0.125), with alpha left
  // at 1.
  EXPECT_EQ(drawnColour(), glm::vec4(0.5f, 0.25f, 0.125f, 1.0f));
  Move({5, 5});
  EXPECT_FALSE(button->isPressed()) << "held, but the pointer left it";
  EXPECT_EQ(drawnColour(), glm::vec4(1.0f, 0.5f, 0.25f, 1.0f));
  Move(Centre());
  Up(Centre());
  EXPECT_EQ(drawnColour(), glm::vec4(1.0f, 0.5f, 0.25f, 1.0f));
  button->interactable = false;
  // The disabled tint is white with alpha 0.4, so only the transparency changes.
  EXPECT_EQ(drawnColour(), glm::vec4(1.0f, 0.5f, 0.25f, 0.4f));

  // A named target graphic gets the tint instead of the button's own image.
  engine::RectTransform* icon = MakeElement(*button, "Icon", {0.5f, 0.5f}, {0, 0}, {50, 50});
  auto* iconImage = icon->gameObject().AddComponent<UiImage>();
  button->targetGraphic = iconImage;
  // The returned list is not needed; the overlay is built so that the tint has reached the new
  // target before it is read.
  Overlay();
  EXPECT_EQ(iconImage->tint(), button->disabledTint);
}

TEST_F(RoutingTest, RotatedButtonsAreHitWhereTheyAreDrawn) {
  engine::Canvas* canvas = MakeCanvas();
  Button* button = MakeButton(canvas->gameObject(), "Tilted");  // 400 x 200
  button->transform().SetLocalEulerAngles({0, 0, 90});
  // Turned by 90 degrees the button reaches 100 units sideways and 200 up and down, so 170 to the
  // right misses and 170 up hits, the reverse of the unturned shape.
  EXPECT_FALSE(Tap(Centre({170, 0}))) << "off the short side once turned";
  EXPECT_TRUE(Tap(Centre({0, 170})));
  EXPECT_EQ(clicks, std::vector<std::string>{"Tilted"});
}

TEST_F(RoutingTest, AClickListenerMayDestroyTheButton) {
  engine::Canvas* canvas = MakeCanvas();
  Button* button = MakeButton(canvas->gameObject(), "Close");
  // Subscribed after the listener that records the name, and run while the button is still
  // handling its release, so the object has to outlive the click.
  button->onClick.Subscribe([&] { engine::Destroy(&button->gameObject()); });
  Tap(Centre());
  // Destruction is deferred, and this tick is what carries it out; without it the button would
  // still be there for the second tap.
  scene.Tick(1.0f / 60);
  EXPECT_EQ(clicks, std::vector<std::string>{"Close"});
  EXPECT_FALSE(Tap(Centre())) << "gone at the end of the frame";
}

}  // namespace
