// [Render][GL][UI] The 2D overlay pass: distance-field shapes, fills, borders, text, in screen
// pixels from the bottom-left corner.

#include "GlTestSupport.h"

namespace engine {
namespace {

using namespace engine::test;

// Opens one GL context for the whole suite, since SetUpTestSuite and TearDownTestSuite run once
// around all its tests, while the frame contents belong to each test. A test fills a RenderFrame,
// passes it to Draw and compares single pixels of the returned image with the expected colour.
class OverlayTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { gl_.Open(); }
  static void TearDownTestSuite() { gl_.Close(); }
  void SetUp() override {
    // A skip here keeps the test body from running, which is why Draw and the tests can use
    // gl_.renderer without a null check.
    if (!gl_.renderer) GTEST_SKIP() << gl_.SkipReason();
  }
  // Renders first, then reads the pixels back and swaps. Stats read after this call describe the
  // frame just drawn.
  static Image Draw(const RenderFrame& frame) {
    gl_.renderer->Render(frame);
    return gl_.ReadAndSwap();
  }
  static SuiteGl gl_;
};
SuiteGl OverlayTest::gl_;

// The full-screen quads below are centred here too, so they cover the screen only as long as this
// is its middle, which means 128 by 224 pixels.
constexpr glm::vec2 kCenter{64.0f, 112.0f};

struct ShapeCase {
  const char* name;
  OverlayQuad quad;
  std::vector<glm::vec2> inside;   // offsets from kCenter that show the shape's colour
  std::vector<glm::vec2> outside;  // offsets that show the background
};

// Sets only position, size, shape and opaque white. Fill, border, rotation and softness keep their
// defaults, so each case changes just the property it is about.
OverlayQuad White(OverlayShape shape, glm::vec2 size) {
  OverlayQuad q;
  q.center = kCenter;
  q.size = size;
  q.shape = shape;
  q.color = {1, 1, 1, 1};
  return q;
}

TEST_F(OverlayTest, ShapesFillsAndBordersCoverTheRightPixels) {
  std::vector<ShapeCase> cases;
  // 80 by 60 reaches 40 and 30 pixels from the centre. The samples sit two pixels to either side
  // of that (38 and 28 in, 42 and 32 out), so smoothing at the edge can't decide the result.
  cases.push_back({"rect", White(OverlayShape::Rect, {80, 60}), {{0, 0}, {-38, -28}, {38, 28}}, {{-42, 0}, {0, 32}}});
  OverlayQuad rounded = White(OverlayShape::RoundedRect, {80, 60});
  rounded.cornerRadius = 20.0f;
  // With radius 20 the corner's arc is centred at (20, 10). The sample (38, 28) is 18 off in both
  // directions, about 25.5 away and so outside, though a plain rect would cover it.
  cases.push_back({"rounded rect", rounded, {{0, 0}, {-37, 0}, {0, 27}}, {{-38, -28}, {38, 28}}});
  // The radius is 30: (25, 25) is about 35 from the centre, so it lies in the bounding square but
  // outside the circle.
  cases.push_back(
      {"circle", White(OverlayShape::Circle, {60, 60}), {{0, 0}, {27, 0}, {0, -27}}, {{-27, -27}, {25, 25}}});
  OverlayQuad arrow = White(OverlayShape::Arrow, {60, 60});  // points to +x
  // The upper back corner (-28, 26) is covered while both front corners are empty, which tells an
  // arrow pointing to +x from one pointing to -x.
  cases.push_back({"arrow", arrow, {{0, 0}, {25, 0}, {-28, 26}}, {{25, 25}, {25, -25}}});
  OverlayQuad turned = arrow;
  turned.rotation = 90.0f;  // now points up
  // A positive angle turns counter-clockwise: the tip sample (25, 0) moves to (0, 25), and the old
  // tip position becomes background.
  cases.push_back({"rotated arrow", turned, {{0, 25}}, {{25, 0}, {25, 25}}});
  OverlayQuad horizontal = White(OverlayShape::Rect, {80, 60});
  horizontal.fill = OverlayFill::Horizontal;
  horizontal.fillAmount = 0.5f;
  cases.push_back({"horizontal fill", horizontal, {{-20, 0}}, {{20, 0}}});
  OverlayQuad fromRight = horizontal;
  fromRight.fillInvert = true;
  cases.push_back({"inverted horizontal fill", fromRight, {{20, 0}}, {{-20, 0}}});
  OverlayQuad vertical = White(OverlayShape::Rect, {80, 60});
  vertical.fill = OverlayFill::Vertical;
  vertical.fillAmount = 0.25f;
  // A quarter of 60 is 15 pixels, counted from the bottom: offsets -30 to -15 are filled, so -25
  // shows and the centre does not.
  cases.push_back({"vertical fill", vertical, {{0, -25}}, {{0, 0}, {0, 20}}});
  OverlayQuad radial = White(OverlayShape::Circle, {60, 60});
  radial.fill = OverlayFill::Radial;
  radial.fillAmount = 0.25f;  // twelve to three o'clock
  cases.push_back({"radial fill", radial, {{12, 12}}, {{-12, 12}, {12, -12}, {-12, -12}}});
  OverlayQuad empty = radial;
  empty.fillAmount = 0.0f;
  cases.push_back({"empty radial fill", empty, {}, {{12, 12}, {0, 0}}});

  for (const ShapeCase& c : cases) {
    RenderFrame frame = TestFrame();
    frame.overlay.Add(c.quad);
    const Image image = Draw(frame);
    for (glm::vec2 offset : c.inside) {
      const glm::ivec3 p = PixelAt(image, kCenter + offset);
      EXPECT_TRUE(Near(p, {255, 255, 255}, 3)) << c.name << " at " << offset.x << "," << offset.y << ": " << Show(p);
    }
    for (glm::vec2 offset : c.outside) {
      const glm::ivec3 p = PixelAt(image, kCenter + offset);
      EXPECT_TRUE(Near(p, kBackgroundPixel, 3)) << c.name << " at " << offset.x << "," << offset.y << ": " << Show(p);
    }
  }
}

TEST_F(OverlayTest, ItemsThatShowNothingAreNotDrawnAtAll) {
  RenderFrame frame = TestFrame();
  // Large enough to hide the background everywhere if it were drawn, so the pixel check below
  // can't miss it.
  OverlayQuad catcher = White(OverlayShape::Rect, {kWidth, kHeight});  // a full-screen pointer catcher
  catcher.color.a = 0.0f;
  frame.overlay.Add(catcher);
  OverlayQuad gauge = White(OverlayShape::RoundedRect, {80, 20});  // an empty gauge
  gauge.fill = OverlayFill::Horizontal;
  gauge.fillAmount = 0.0f;
  frame.overlay.Add(gauge);
  OverlayText hidden;
  hidden.text = "HIDDEN";
  hidden.color.a = 0.0f;
  frame.overlay.Add(hidden);
  const Image image = Draw(frame);
  EXPECT_EQ(gl_.renderer->Stats().overlayQuads, 0);
  EXPECT_TRUE(Near(PixelAt(image, kCenter), kBackgroundPixel, 2));

  // The frame still holds the three invisible items, so a count of exactly 1 also shows that they
  // are still left out. The copy keeps the fill's alpha of 0, and only the border makes it
  // visible.
  OverlayQuad ring = catcher;  // see-through inside, but with a border: drawn
  ring.borderWidth = 4.0f;
  ring.borderColor = {1, 0, 0, 1};
  frame.overlay.Add(ring);
  const Image bordered = Draw(frame);
  EXPECT_EQ(gl_.renderer->Stats().overlayQuads, 1);
  EXPECT_TRUE(Near(PixelAt(bordered, {1, kHeight / 2}), {255, 0, 0}, 2)) << Show(PixelAt(bordered, {1, kHeight / 2}));
  EXPECT_TRUE(Near(PixelAt(bordered, kCenter), kBackgroundPixel, 2));
}

TEST_F(OverlayTest, BordersSoftEdgesTexturesAndPainterOrder) {
  RenderFrame frame = TestFrame();
  OverlayQuad box = White(OverlayShape::RoundedRect, {80, 60});
  box.cornerRadius = 10.0f;
  box.borderWidth = 6.0f;
  box.borderColor = {1, 0, 0, 1};
  frame.overlay.Add(box);
  OverlayQuad textured = White(OverlayShape::Rect, {10, 10});
  // Spans offsets 10 to 20 above the centre, well inside the white box, so the blue sample can
  // only come from the later quad lying on top.
  textured.center = kCenter + glm::vec2(0, 15);
  textured.texture = std::make_shared<const Image>(Image::Solid(2, 2, {0, 0, 255, 255}));
  frame.overlay.Add(textured);
  OverlayQuad soft = White(OverlayShape::Circle, {20, 20});
  soft.center = {20, 30};
  soft.color = {0, 0, 0, 1};
  // The circle's edge is at x = 30. A fade 16 wide and centred there spans x 22 to 38, so the
  // samples at 20 and 40 fall just past its two ends.
  soft.softness = 16.0f;
  frame.overlay.Add(soft);
  const Image image = Draw(frame);
  EXPECT_TRUE(Near(PixelAt(image, kCenter + glm::vec2(-37, 0)), {255, 0, 0}, 3));  // inside the border
  EXPECT_TRUE(Near(PixelAt(image, kCenter + glm::vec2(-20, 0)), {255, 255, 255}, 3));
  EXPECT_TRUE(Near(PixelAt(image, kCenter + glm::vec2(0, 15)), {0, 0, 255}, 3));  // drawn later, on top
  // A soft edge fades over its width: dark in the middle, partly dark at the edge, clear beyond.
  const glm::ivec3 middle = PixelAt(image, {20, 30}), edge = PixelAt(image, {30, 30}),
                   beyond = PixelAt(image, {40, 30});
  EXPECT_LT(middle.b, 20) << Show(middle);
  EXPECT_GT(edge.b, middle.b + 15) << Show(edge);
  EXPECT_LT(edge.b, kBackgroundPixel.z - 15) << Show(edge);
  EXPECT_TRUE(Near(beyond, kBackgroundPixel, 3)) << Show(beyond);
}

TEST_F(OverlayTest, TextDrawsInsideItsMeasuredBoxWithAnOutline) {
  RenderFrame frame = TestFrame();
  OverlayText text;
  text.text = "PLAY";
  text.position = kCenter;
  text.size = 30.0f;
  text.color = {1, 1, 1, 1};
  text.outlineWidth = 0.1f;
  text.outlineColor = {0, 0, 0, 1};
  frame.overlay.Add(text);
  const Image image = Draw(frame);
  const Font& font = gl_.renderer->GetFont();
  const glm::vec2 size = font.Measure(text.text, text.size);
  // Six pixels at size 30: room for the outline, 0.1 of the size or 3 pixels, and for smoothed
  // edges.
  const float margin = text.size * 0.2f;
  int white = 0, black = 0, stray = 0;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const glm::ivec3 p = PixelAt(image, {x, y});
      if (Near(p, kBackgroundPixel, 3)) continue;
      // The width comes from the measured text and the height from the capitals alone, which is
      // enough because "PLAY" has no letter reaching below the baseline.
      const bool inBox = std::abs(x - kCenter.x) < size.x * 0.5f + margin &&
                         std::abs(y - kCenter.y) < font.CapHeight() * text.size * 0.5f + margin;
      if (!inBox) ++stray;
      white += Near(p, {255, 255, 255}, 10);
      black += Near(p, {0, 0, 0}, 10);
    }
  }
  EXPECT_GT(white, 100);
  EXPECT_GT(black, 50) << "the outline";
  EXPECT_EQ(stray, 0) << "pixels drawn outside the measured, centred box";
  // One quad for each of the four letters: the outline must not add quads of its own.
  EXPECT_EQ(gl_.renderer->Stats().overlayQuads, 4);
}

}  // namespace
}  // namespace engine
