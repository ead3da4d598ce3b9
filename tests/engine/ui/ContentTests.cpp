// [UI][Content] A menu authored in JSON: every component's fields by name, references between them,
// a sprite from a PNG file, and click bindings that call operations by name.

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "UiFixture.h"
#include "engine/content/Resources.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/JoystickControl.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"

namespace fs = std::filesystem;

namespace {

/// Counts what click bindings hand it.
class Counter : public engine::Component {
  ENGINE_COMPONENT(Counter, engine::Component)
 public:
  int total = 0;
  std::string lastWord;
  // Takes an int, so the text "3" from a binding has to be read as a whole number before the call.
  void Add(int amount) { total += amount; }
  void Say(std::string word) { lastWord = std::move(word); }
};

// Publishes the two methods under the names that click bindings use. A binding finds them by these
// strings, so renaming one here breaks the JSON below without a compile error.
ENGINE_REFLECT(Counter) {
  t.Operation("Add", &Counter::Add);
  t.Operation("Say", &Counter::Say);
}

// A "ref" names an id, either of a component ("counter") or of an object ("menu", "fill"), or
// starts at an id and goes down by child names, as in "menu/Stick/Base/Knob". Several values are
// chosen to prove something: the slider's 7 lies above its maximum of 5, the fill starts at 0 so
// that a change must come from the slider, and the label covers the button but has raycastTarget
// off.
const char* kMenu = R"({
  "kind": "Template",
  "root": {
    "name": "Menu", "id": "menu",
    "components": [
      { "type": "RectTransform" },
      { "type": "Canvas", "fields": { "sortOrder": 3, "matchWidthOrHeight": 1 } },
      { "type": "Counter", "id": "counter" }
    ],
    "children": [
      { "name": "Play",
        "components": [
          { "type": "RectTransform", "fields": { "anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0],
                                                 "anchoredPosition": [0, 300], "sizeDelta": [600, 200] } },
          { "type": "Image", "fields": { "color": "#ff8000", "shape": "RoundedRect", "cornerRadius": 40,
                                         "sprite": { "asset": "UI/Dot" } } },
          { "type": "Button", "fields": { "pressedTint": "#808080", "onClick": [
              { "target": { "ref": "counter" }, "operation": "Add", "argument": "3" },
              { "target": { "ref": "menu" }, "operation": "Add", "argument": "2" },
              { "target": { "ref": "counter" }, "operation": "Say", "argument": "go" } ] } }
        ],
        "children": [
          { "name": "Label",
            "components": [
              { "type": "RectTransform", "fields": { "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] } },
              { "type": "Text", "fields": { "text": "PLAY", "fontSize": 80, "alignment": "Left",
                                            "verticalAlignment": "Top", "outlineWidth": 0.1,
                                            "outlineColor": "#102030", "raycastTarget": false } }
            ] }
        ] },
      { "name": "Volume",
        "components": [
          { "type": "RectTransform", "fields": { "sizeDelta": [800, 60] } },
          { "type": "Slider", "fields": { "minValue": 0, "maxValue": 5, "wholeNumbers": true, "value": 7,
                                          "direction": "BottomToTop", "fillImage": { "ref": "fill" } } }
        ],
        "children": [
          { "name": "Fill", "id": "fill",
            "components": [
              { "type": "RectTransform" },
              { "type": "Image", "fields": { "fillMethod": "Vertical", "fillAmount": 0 } }
            ] }
        ] },
      { "name": "Stick",
        "components": [
          { "type": "RectTransform", "fields": { "anchorMin": [0, 0], "anchorMax": [1, 0], "sizeDelta": [0, 200] } },
          { "type": "JoystickControl", "fields": { "background": { "ref": "menu/Stick/Base" },
                                                   "knob": { "ref": "menu/Stick/Base/Knob" },
                                                   "radius": 200, "deadZone": 0.05, "hideWhenReleased": false,
                                                   "keyboardInput": false, "gamepadInput": false } }
        ],
        "children": [
          { "name": "Base", "components": [ { "type": "RectTransform" } ],
            "children": [ { "name": "Knob", "components": [ { "type": "RectTransform" } ] } ] }
        ] }
    ]
  }
})";

class UiContentTest : public uitest::UiFixture {
 protected:
  void SetUp() override {
    // The JSON names the component by type, so Counter has to be registered before a template that
    // uses it is loaded.
    engine::TypeRegistry::Register<Counter>();
    // The process id and the test name keep test runs that go on side by side out of each other's
    // folders. Leftovers under the same name are removed first, since CheckAll in a later test
    // counts the problems it finds under this root.
    root = fs::temp_directory_path() / ("brawl-ui-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root / "UI");
    // Two by three pixels, so that a swap of width and height shows. A fatal assertion, because
    // the tests below rely on this picture.
    ASSERT_TRUE(engine::Image::Solid(2, 3, {10, 20, 30, 255}).WritePng((root / "UI/Dot.png").string()));
  }
  void TearDown() override { fs::remove_all(root); }
  // The stream is a temporary that closes at the end of the statement, so the file is complete
  // when the next line reads it. The folder must exist already; SetUp creates UI.
  void Write(const std::string& relative, const std::string& text) { std::ofstream(root / relative) << text; }

  fs::path root;
};

TEST_F(UiContentTest, AMenuBuiltFromJsonLaysOutDrawsAndClicks) {
  Write("UI/Menu.json", kMenu);
  // Asset names are relative to this root and leave out the extension: "UI/Menu" is found as
  // Menu.json and "UI/Dot" as Dot.png.
  engine::Resources resources(root);
  engine::GameObject* menuTemplate = resources.LoadTemplate("UI/Menu");
  ASSERT_NE(menuTemplate, nullptr) << resources.lastError();
  // The checks run on a copy of the template, which means references inside the menu have to lead
  // to the copied objects and not back into the template.
  engine::GameObject* menu = engine::Instantiate(*menuTemplate);
  Layout();

  auto* canvas = menu->GetComponent<engine::Canvas>();
  ASSERT_NE(canvas, nullptr);
  EXPECT_EQ(canvas->sortOrder, 3);
  engine::GameObject* play = menu->FindDescendant("Play");
  auto* playRect = play->GetComponent<engine::RectTransform>();
  const engine::UiRect bounds = playRect->ScreenBounds();
  // Anchor and pivot are both at the bottom centre, so the anchored position of 300 is the height
  // of the button's lower edge, and y grows upwards.
  EXPECT_NEAR(bounds.min.y, Px(300), 0.01f);
  EXPECT_NEAR(bounds.height(), Px(200), 0.01f);
  EXPECT_NEAR(bounds.center().x, width / 2.0f, 0.01f);

  auto* image = play->GetComponent<engine::UiImage>();
  ASSERT_NE(image->sprite, nullptr);
  EXPECT_EQ(image->sprite->size(), glm::vec2(2, 3));
  // The last pixel of the 2 by 3 picture, reached only if both dimensions survived the PNG round
  // trip.
  EXPECT_EQ(image->sprite->image->Pixel(1, 2), glm::u8vec4(10, 20, 30, 255));

  auto* slider = menu->FindDescendant("Volume")->GetComponent<engine::Slider>();
  EXPECT_FLOAT_EQ(slider->value(), 5.0f) << "clamped on load";
  EXPECT_EQ(slider->direction, engine::SliderDirection::BottomToTop);
  auto* fill = menu->FindDescendant("Fill")->GetComponent<engine::UiImage>();
  EXPECT_EQ(slider->fillImage.Get(), fill) << "the reference points at the copy";
  // The JSON sets 0, so the 1 comes from the slider: its clamped value 5 in the range 0 to 5 is a
  // full bar.
  EXPECT_FLOAT_EQ(fill->fillAmount, 1.0f);

  auto* joystick = menu->FindDescendant("Stick")->GetComponent<engine::JoystickControl>();
  // The reference names an object, while the field holds one of its components, here the
  // RectTransform.
  EXPECT_EQ(joystick->background.Get(), menu->FindDescendant("Base")->GetComponent<engine::RectTransform>());
  EXPECT_EQ(joystick->knob.Get(), menu->FindDescendant("Knob")->GetComponent<engine::RectTransform>());
  EXPECT_FLOAT_EQ(joystick->radius, 200.0f);
  EXPECT_FALSE(joystick->hideWhenReleased);

  // The label does not catch pointers: the press lands on the button's image.
  glm::vec2 playCentre = bounds.center();
  EXPECT_EQ(ui.Raycast(playCentre).object, play);
  Down(playCentre);
  // Taken while the pointer is down, since the pressed tint shows only then. The button's image
  // comes first and its child label second, so the label is drawn on top.
  engine::OverlayList list = Overlay();
  ASSERT_GE(list.Size(), 2u);
  const engine::OverlayQuad& quad = list.Items()[0].quad;
  EXPECT_NEAR(quad.color.r, 128.0f / 255, 1e-6f) << "#ff8000 under the pressed tint #808080";
  // The tint multiplies channel by channel: red is 1 * 128/255, about 0.502, and green is 128/255
  // squared, about 0.252.
  EXPECT_NEAR(quad.color.g, (128.0f / 255) * (128.0f / 255), 1e-6f);
  EXPECT_EQ(quad.texture, image->sprite->image);
  EXPECT_NEAR(quad.cornerRadius, Px(40), 1e-3f);
  const engine::OverlayText& label = list.Items()[1].text;
  EXPECT_EQ(label.text, "PLAY");
  EXPECT_EQ(label.align, engine::TextAlign::Left);
  // The label is stretched over the whole button and aligned to the top, so its text position is
  // at the button's upper edge.
  EXPECT_NEAR(label.position.y, bounds.max.y, 0.01f);
  EXPECT_FLOAT_EQ(label.outlineWidth, 0.1f);
  Up(playCentre);

  auto* counter = menu->GetComponent<Counter>();
  // The sum is 3 + 2. The first binding targets the Counter component itself; the second targets
  // the Menu object, and the operation is found on the Counter attached to it.
  EXPECT_EQ(counter->total, 5) << "a component target and an object target";
  EXPECT_EQ(counter->lastWord, "go");
}

TEST_F(UiContentTest, ABindingToANamedOperationNobodyHasLogsAndDoesNothingElse) {
  engine::Canvas* canvas = MakeCanvas();
  auto* counter = canvas->gameObject().AddComponent<Counter>();
  engine::RectTransform* rt = MakeElement(*canvas, "Button", {0.5f, 0.5f}, {0, 0}, {100, 100});
  rt->gameObject().AddComponent<engine::UiImage>();
  auto* button = rt->gameObject().AddComponent<engine::Button>();
  // Bindings run in list order, so the unknown operation comes first to show that it does not stop
  // the one after it.
  button->clickBindings.push_back({counter, "Explode", ""});
  button->clickBindings.push_back({counter, "Add", "4"});
  engine::LogCapture log;
  button->Click();
  EXPECT_TRUE(log.Contains("Explode"));
  EXPECT_EQ(counter->total, 4) << "the next binding still runs";

  engine::DestroyImmediate(counter);
  // Emptied so that the next check can be met only by a message from the second click, when both
  // bindings point at a destroyed component.
  log.Clear();
  button->Click();
  EXPECT_TRUE(log.Contains("gone or was never set"));
}

TEST_F(UiContentTest, BrokenPicturesAreContentProblemsNamingTheFile) {
  // Plain text under a .png name: the file is found, so the failure has to come from decoding it.
  Write("UI/Broken.png", "not a picture");
  engine::Resources resources(root);
  EXPECT_NE(resources.Load<const engine::Sprite>("UI/Dot"), nullptr);
  EXPECT_EQ(resources.Load<const engine::Sprite>("UI/Broken"), nullptr);
  EXPECT_NE(resources.lastError().find("Broken.png"), std::string::npos) << resources.lastError();
  auto problems = resources.CheckAll();
  // The intact Dot.png lies in the same folder, so a count of 1 also shows that a good picture is
  // not reported.
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(std::string(problems[0].what()).find("Broken.png"), std::string::npos);
}

TEST(UiArgumentTest, ArgumentsReadAsWholeNumbersNumbersOrText) {
  auto parse = [](std::string text) { return engine::ClickBinding{nullptr, "Op", std::move(text)}.ParsedArgument(); };
  EXPECT_TRUE(std::holds_alternative<std::monostate>(parse("")));
  EXPECT_EQ(std::get<int>(parse("-3")), -3);
  EXPECT_FLOAT_EQ(std::get<float>(parse("2.5")), 2.5f);
  // The whole text must be a number to count as one; a leading digit is not enough, so "3 lives"
  // stays text and does not become 3.
  EXPECT_EQ(std::get<std::string>(parse("3 lives")), "3 lives");
}

}  // namespace
