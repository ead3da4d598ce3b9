// [UI][Overlay] What BuildOverlay hands the renderer: items in painter's order across canvases and
// the hierarchy, and each quad's and text's fields in pixels.

#include "UiFixture.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"

namespace {

using engine::UiImage;

// Builds small canvases, asks the UI for its overlay list and checks which items come out, in what
// order and with what pixel values. Image colours serve as labels: a unique red value identifies
// each quad, so a whole drawing order can be compared as one list of numbers. Other tests follow a
// single image or text from its component settings to the finished item. The last goes through the
// render system instead, to check that a frame is filled by the same route.
class OverlayTest : public uitest::UiFixture {
 protected:
  /// A 100 x 100 element with an image whose red channel tags it.
  UiImage* Tagged(engine::GameObject& parent, const std::string& name, float tag, glm::vec2 pos = {0, 0}) {
    // Elements at the default position all overlap at their parent's centre, so only the list
    // order says which is on top.
    engine::RectTransform* rt = MakeElement(parent, name, {0.5f, 0.5f}, pos, {100, 100});
    auto* image = rt->gameObject().AddComponent<UiImage>();
    // The tag has to be unique within a test, and alpha stays at 1 because a fully transparent
    // image adds no quad.
    image->color = {tag, 0, 0, 1};
    return image;
  }
  /// The red tags of the quads, -1 for a text.
  static std::vector<float> Tags(const engine::OverlayList& list) {
    std::vector<float> tags;
    // A text has no quad colour to read, so it is shown as -1, which no tag uses.
    for (const auto& item : list.Items()) tags.push_back(item.isText ? -1.0f : item.quad.color.r);
    return tags;
  }
};

TEST_F(OverlayTest, ItemsComeInPaintersOrder) {
  engine::Canvas* top = MakeCanvas("Top", 1);  // made first, drawn last
  engine::Canvas* base = MakeCanvas("Base", 0);
  Tagged(top->gameObject(), "OnTop", 0.9f);
  UiImage* panel = Tagged(base->gameObject(), "Panel", 0.1f);
  UiImage* first = Tagged(panel->gameObject(), "First", 0.2f);
  engine::RectTransform* label = MakeElement(*first, "Label", {0.5f, 0.5f}, {0, 0}, {80, 40});
  label->gameObject().AddComponent<engine::Text>()->text = "3";
  Tagged(panel->gameObject(), "Second", 0.3f);
  // Hidden is switched off as an object and Disabled only as a component; neither may leave an
  // item in the list.
  Tagged(panel->gameObject(), "Hidden", 0.4f)->gameObject().SetActive(false);
  Tagged(panel->gameObject(), "Disabled", 0.5f)->SetEnabled(false);
  UiImage* clear = Tagged(panel->gameObject(), "Clear", 0.6f, {400, 0});
  clear->color.a = 0;  // draws nothing, still catches pointers

  engine::OverlayList list;
  // Put in the list beforehand to show that BuildOverlay appends and does not clear what it is
  // given.
  engine::OverlayQuad earlier;
  earlier.color = {0.05f, 0, 0, 1};
  list.Add(earlier);
  ui.BuildOverlay(list, width, height);
  EXPECT_EQ(Tags(list), (std::vector<float>{0.05f, 0.1f, 0.2f, -1.0f, 0.3f, 0.9f}))
      << "appended after what the list held, parents before children, later siblings and canvases last";
  // Clear sits alone 400 units right of the centre, as the other elements reach only 50 units from
  // it. The ray finds it although it is missing from the list above.
  EXPECT_EQ(ui.Raycast(glm::vec2(width / 2.0f, height / 2.0f) + glm::vec2(Px(400), 0)).object, &clear->gameObject());

  // The order is now below the other canvas's 0, so the same items come out with this canvas
  // first; the sort order is read anew on each build.
  top->sortOrder = -1;
  EXPECT_EQ(Tags(Overlay()), (std::vector<float>{0.9f, 0.1f, 0.2f, -1.0f, 0.3f}));
  // Switching off the canvas object removes everything beneath it, the text included.
  base->gameObject().SetActive(false);
  EXPECT_EQ(Tags(Overlay()), std::vector<float>{0.9f});
}

TEST_F(OverlayTest, QuadsCarryShapeFillSpriteAndTurnInPixels) {
  engine::Canvas* canvas = MakeCanvas();
  engine::RectTransform* rt = MakeElement(*canvas, "Dial", {0, 0}, {100, 200}, {300, 150});
  rt->transform().SetLocalEulerAngles({0, 0, 45});
  auto* image = rt->gameObject().AddComponent<UiImage>();
  image->shape = engine::ImageShape::RoundedRect;
  image->cornerRadius = 20;
  image->borderWidth = 4;
  image->borderColor = {0, 0, 1, 1};
  image->fillMethod = engine::FillMethod::Radial;
  // Deliberately out of range, to be limited to 1 on the way into the quad.
  image->fillAmount = 1.7f;
  image->fillInvert = true;
  auto sprite = std::make_shared<engine::Sprite>();
  sprite->image = std::make_shared<const engine::Image>(engine::Image::Solid(4, 4, {255, 0, 0, 255}));
  // Only part of the image is shown, so the UV limit has to reach the quad along with the texture.
  sprite->uvMax = {0.5f, 0.5f};
  image->sprite = sprite;

  engine::OverlayList list = Overlay();
  ASSERT_EQ(list.Size(), 1u);
  // This refers into the list, so every check through it has to come before the list is replaced
  // further down.
  const engine::OverlayQuad& q = list.Items()[0].quad;
  // Pivot at the bottom-left corner (100, 200); turned 45 degrees about it.
  const float c = std::sqrt(0.5f);
  // The centre starts (150, 75) from the pivot. Turning that by 45 degrees gives (75c, 225c),
  // about (53, 159), so the centre lands near (153, 359) in canvas units before it is converted to
  // pixels.
  const glm::vec2 expectedCentre = Pixel(glm::vec2(100, 200) + glm::vec2(150 * c - 75 * c, 150 * c + 75 * c));
  EXPECT_NEAR(q.center.x, expectedCentre.x, 0.01f);
  EXPECT_NEAR(q.center.y, expectedCentre.y, 0.01f);
  EXPECT_NEAR(q.size.x, Px(300), 0.01f);
  EXPECT_NEAR(q.size.y, Px(150), 0.01f);
  EXPECT_NEAR(q.rotation, 45.0f, 1e-3f);
  EXPECT_EQ(q.shape, engine::OverlayShape::RoundedRect);
  EXPECT_NEAR(q.cornerRadius, Px(20), 1e-3f);
  EXPECT_NEAR(q.borderWidth, Px(4), 1e-3f);
  EXPECT_EQ(q.borderColor, glm::vec4(0, 0, 1, 1));
  EXPECT_EQ(q.fill, engine::OverlayFill::Radial);
  EXPECT_FLOAT_EQ(q.fillAmount, 1.0f) << "clamped";
  EXPECT_TRUE(q.fillInvert);
  // Compares the pointers: the quad shares the sprite's image instead of holding a copy.
  EXPECT_EQ(q.texture, sprite->image);
  EXPECT_EQ(q.uvMax, glm::vec2(0.5f, 0.5f));

  image->fillMethod = engine::FillMethod::None;
  // A partial amount is left in place on purpose, since without a fill method it must have no
  // effect.
  image->fillAmount = 0.2f;
  image->shape = engine::ImageShape::Circle;
  list = Overlay();
  EXPECT_EQ(list.Items()[0].quad.fill, engine::OverlayFill::None);
  EXPECT_FLOAT_EQ(list.Items()[0].quad.fillAmount, 1.0f) << "no fill method shows the whole shape";
  EXPECT_EQ(list.Items()[0].quad.shape, engine::OverlayShape::Circle);
}

TEST_F(OverlayTest, TextsAreAnchoredByTheirAlignment) {
  engine::Canvas* canvas = MakeCanvas();
  engine::RectTransform* rt = MakeElement(*canvas, "Score", {0, 0}, {100, 200}, {400, 100});
  auto* text = rt->gameObject().AddComponent<engine::Text>();
  text->text = "SCORE";
  text->fontSize = 50;
  text->color = {1, 1, 0, 1};
  text->outlineWidth = 0.5f;  // beyond what the font's distance field can draw
  text->outlineColor = {0, 0, 0, 1};

  struct Case {
    engine::HorizontalAlign h;
    engine::VerticalAlign v;
    glm::vec2 anchorUnits;
    engine::TextAlign align;
    engine::TextVAlign valign;
  };
  // The element covers x 100 to 500 and y 200 to 300, so the anchor point moves to the corner or
  // centre that the alignment names: top-left is (100, 300), the middle (300, 250), bottom-right
  // (500, 200).
  const Case cases[] = {
      {engine::HorizontalAlign::Left,
       engine::VerticalAlign::Top,
       {100, 300},
       engine::TextAlign::Left,
       engine::TextVAlign::Top},
      {engine::HorizontalAlign::Center,
       engine::VerticalAlign::Middle,
       {300, 250},
       engine::TextAlign::Center,
       engine::TextVAlign::Middle},
      {engine::HorizontalAlign::Right,
       engine::VerticalAlign::Bottom,
       {500, 200},
       engine::TextAlign::Right,
       engine::TextVAlign::Bottom},
  };
  for (const Case& c : cases) {
    text->alignment = c.h;
    text->verticalAlignment = c.v;
    engine::OverlayList list = Overlay();
    // Fatal on purpose, because the next line indexes into the list.
    ASSERT_EQ(list.Size(), 1u);
    const engine::OverlayText& t = list.Items()[0].text;
    EXPECT_TRUE(list.Items()[0].isText);
    EXPECT_EQ(t.text, "SCORE");
    EXPECT_NEAR(t.position.x, Px(c.anchorUnits.x), 0.01f);
    EXPECT_NEAR(t.position.y, Px(c.anchorUnits.y), 0.01f);
    EXPECT_EQ(t.align, c.align);
    EXPECT_EQ(t.valign, c.valign);
    EXPECT_NEAR(t.size, Px(50), 1e-3f);
    EXPECT_EQ(t.color, glm::vec4(1, 1, 0, 1));
    // The requested 0.5 is capped at 0.15, and unlike the font size this width is not converted to
    // pixels.
    EXPECT_FLOAT_EQ(t.outlineWidth, 0.15f);
  }

  // The axes get different scales, so the result tells which one is used: 50 units times the
  // vertical 2 is 100.
  rt->transform().SetLocalScale({1, 2, 1});
  EXPECT_NEAR(Overlay().Items()[0].text.size, Px(100), 1e-3f) << "the font follows the vertical scale";
  // An empty string adds no item at all, not an item without letters.
  text->text.clear();
  EXPECT_TRUE(Overlay().Empty());
}

TEST_F(OverlayTest, TheRenderSystemsFramesGetTheOverlayThroughTheUiFrameFiller) {
  engine::Canvas* canvas = MakeCanvas();
  Tagged(canvas->gameObject(), "Panel", 0.1f);
  engine::RenderFrame frame;
  frame.overlay.Add(engine::OverlayQuad{});  // left from the last frame: BuildFrame starts afresh
  // The frame is half the window in both directions, so a correct layout halves the scale. The 100
  // unit panel then comes out at half its usual pixel size, which a layout for the fixture's own
  // window would not give.
  engine::RenderSystem::Of(scene).BuildFrame(frame, {width / 2, height / 2});
  // A leftover quad or a filler run twice would make the list longer, and the test stops there
  // before it indexes the first item.
  ASSERT_EQ(Tags(frame.overlay), std::vector<float>{0.1f}) << "one filler, added by UiSystem::Of, run once";
  EXPECT_NEAR(frame.overlay.Items()[0].quad.size.x, Px(100) / 2.0f, 0.01f) << "laid out for the frame's drawable";
}

}  // namespace
