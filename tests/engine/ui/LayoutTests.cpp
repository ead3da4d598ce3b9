// [UI][Layout] Canvas scaling and the rect layout maths: anchors fixed and stretched, pivots, scale
// and rotation, at phone and landscape window sizes, and hit tests that honour turn and scale.

#include <functional>

#include "UiFixture.h"
#include "engine/core/MathConventions.h"

namespace {

using uitest::UiFixture;

// Checks the layout maths by building elements in canvas units, laying them out for a given window
// and comparing the resulting pixel rectangles with hand-worked formulas. One table of anchor,
// pivot and transform cases runs at each window size, with the window's expected scale fed into
// the formulas. Further tests cover nested parents, the blend between matching width and height,
// and point tests on turned or scaled elements. The window size lives in the fixture's width and
// height, so a test sets them before it calls Layout.
struct WindowCase {
  int width, height;
  float scale;  // pixels per canvas unit under "match height"
};
// Match height: scale = screen height / 2688.
const WindowCase kWindows[] = {
    {540, 1170, 0.43526786f},
    {1080, 2340, 0.87053571f},
    {2340, 1080, 0.40178571f},  // landscape: the canvas is 5824 units wide
};
// GoogleTest finds this by argument-dependent lookup and prints the size in failure messages
// instead of raw bytes, so it has to stay in the same namespace as the struct.
void PrintTo(const WindowCase& w, std::ostream* os) { *os << w.width << "x" << w.height; }

// The setup changes a 100 x 100 element centred on the canvas, so anything it leaves alone keeps
// that starting value. The expected rectangle has y pointing up, with the origin at the
// bottom-left of the screen.
struct LayoutCase {
  const char* name;
  std::function<void(engine::RectTransform&)> setup;
  /// Expected pixel rect (min x, min y, max x, max y) for scale s and screen W x H.
  std::function<engine::UiRect(float s, float W, float H)> expected;
};

const LayoutCase kLayoutCases[] = {
    {"centred fixed size",
     [](engine::RectTransform& r) {
       r.Place({0.5f, 0.5f}, {0, 0}, {200, 100});
     },
     [](float s, float W, float H) {
       return engine::UiRect{{W / 2 - 100 * s, H / 2 - 50 * s}, {W / 2 + 100 * s, H / 2 + 50 * s}};
     }},
    {"top-left corner with offset",
     [](engine::RectTransform& r) {
       // Place uses the anchor as the pivot too, so the offset moves the element's own top-left
       // corner: the top is at H - 30 and the bottom 120 lower, at H - 150, in units.
       r.Place({0, 1}, {20, -30}, {300, 120});
     },
     [](float s, float, float H) {
       return engine::UiRect{{20 * s, H - 150 * s}, {320 * s, H - 30 * s}};
     }},
    {"pivot top-right on centred anchors",
     [](engine::RectTransform& r) {
       r.Place({0.5f, 0.5f}, {0, 0}, {200, 100});
       // Set after Place, which would overwrite it. The top-right corner now sits on the screen's
       // centre and the whole element lies below and to the left of it.
       r.pivot = {1, 1};
     },
     [](float s, float W, float H) {
       return engine::UiRect{{W / 2 - 200 * s, H / 2 - 100 * s}, {W / 2, H / 2}};
     }},
    {"bottom bar stretched across, inset 20 each side",
     [](engine::RectTransform& r) {
       // On a stretched axis sizeDelta is added to the anchor span, so -40 makes the bar 40 units
       // narrower than the canvas, 20 on each side of the centred pivot. The vertical anchors
       // coincide, so 150 is a plain height there, rising from y = 10.
       r.SetAnchors({0, 0}, {1, 0});
       r.pivot = {0.5f, 0};
       r.anchoredPosition = {0, 10};
       r.sizeDelta = {-40, 150};
     },
     [](float s, float W, float) {
       return engine::UiRect{{20 * s, 10 * s}, {W - 20 * s, 160 * s}};
     }},
    {"full stretch with insets",
     [](engine::RectTransform& r) {
       r.StretchFull();
       // The deltas are split evenly around the middle: 50 units off the left and right, 100 off
       // the top and bottom.
       r.sizeDelta = {-100, -200};
     },
     [](float s, float W, float H) {
       return engine::UiRect{{50 * s, 100 * s}, {W - 50 * s, H - 100 * s}};
     }},
    {"right half, stretched vertically",
     [](engine::RectTransform& r) {
       r.SetAnchors({0.5f, 0}, {1, 1});
       // Clears the 100 x 100 starting size, which would otherwise be added to the anchor span.
       // What remains depends on the anchors alone, so the expected rectangle has no scale in it.
       r.sizeDelta = {0, 0};
     },
     [](float, float W, float H) {
       return engine::UiRect{{W / 2, 0}, {W, H}};
     }},
    {"scaled twice about a bottom-left pivot",
     [](engine::RectTransform& r) {
       r.Place({0, 0}, {100, 100}, {50, 50});
       // The pivot corner stays at (100, 100) while 50 units grow to 100, so the far corner lands
       // on (200, 200).
       r.transform().SetLocalScale({2, 2, 1});
     },
     [](float s, float, float) {
       return engine::UiRect{{100 * s, 100 * s}, {200 * s, 200 * s}};
     }},
    {"scaled by half about its centre",
     [](engine::RectTransform& r) {
       r.Place({0.5f, 0.5f}, {0, 0}, {400, 200});
       // The pivot is in the middle, so 400 x 200 shrinks evenly to 200 x 100, reaching 100 and 50
       // units from the centre.
       r.transform().SetLocalScale({0.5f, 0.5f, 1});
     },
     [](float s, float W, float H) {
       return engine::UiRect{{W / 2 - 100 * s, H / 2 - 50 * s}, {W / 2 + 100 * s, H / 2 + 50 * s}};
     }},
    {"transform offset adds to the anchored position",
     [](engine::RectTransform& r) {
       r.Place({0, 0}, {100, 0}, {10, 10});
       // The two offsets add up in canvas units: (100, 0) plus (5, 7) puts the bottom-left corner
       // at (105, 7).
       r.transform().SetLocalPosition({5, 7, 0});
     },
     [](float s, float, float) {
       return engine::UiRect{{105 * s, 7 * s}, {115 * s, 17 * s}};
     }},
};

// Takes the UI fixture and adds a window size as parameter, so each TEST_P below runs once for
// every entry in kWindows.
class LayoutTest : public UiFixture, public ::testing::WithParamInterface<WindowCase> {};

// A hundredth of a pixel absorbs float rounding without hiding a wrong anchor or pivot, and the
// label names the case that failed.
void ExpectRectNear(const engine::UiRect& actual, const engine::UiRect& expected, const char* what) {
  EXPECT_NEAR(actual.min.x, expected.min.x, 0.01f) << what;
  EXPECT_NEAR(actual.min.y, expected.min.y, 0.01f) << what;
  EXPECT_NEAR(actual.max.x, expected.max.x, 0.01f) << what;
  EXPECT_NEAR(actual.max.y, expected.max.y, 0.01f) << what;
}

TEST_P(LayoutTest, ElementsLandOnTheExpectedPixels) {
  const WindowCase w = GetParam();
  // The fixture's size has to match the parameter before the layout runs, or the formulas would be
  // compared with another window.
  width = w.width;
  height = w.height;
  engine::Canvas* canvas = MakeCanvas();
  std::vector<engine::RectTransform*> elements;
  // All cases share one canvas, as siblings do not affect each other's layout. The elements are
  // stored in table order, so index i below finds the formula that belongs to each.
  for (const LayoutCase& c : kLayoutCases) {
    engine::RectTransform* rt = MakeElement(*canvas, c.name, {0.5f, 0.5f}, {0, 0}, {100, 100});
    c.setup(*rt);
    elements.push_back(rt);
  }
  Layout();

  EXPECT_NEAR(canvas->scaleFactor(), w.scale, 1e-6f);
  // Checked first because the other formulas assume a root that spans the whole window.
  ExpectRectNear(canvas->GetComponent<engine::RectTransform>()->ScreenBounds(),
                 {{0, 0}, {static_cast<float>(w.width), static_cast<float>(w.height)}}, "the canvas covers the screen");
  for (size_t i = 0; i < elements.size(); ++i)
    ExpectRectNear(elements[i]->ScreenBounds(),
                   kLayoutCases[i].expected(w.scale, static_cast<float>(w.width), static_cast<float>(w.height)),
                   kLayoutCases[i].name);
}

TEST_P(LayoutTest, ChildrenLayOutInsideTheirParentAndFollowItsScale) {
  const WindowCase w = GetParam();
  width = w.width;
  height = w.height;
  const float s = w.scale, W = static_cast<float>(w.width), H = static_cast<float>(w.height);
  engine::Canvas* canvas = MakeCanvas();
  // A 400 x 200 panel in the top-right corner, 10 units in.
  engine::RectTransform* panel = MakeElement(*canvas, "Panel", {1, 1}, {-10, -10}, {400, 200});
  // Its left half, stretched.
  engine::RectTransform* half = MakeElement(*panel, "Half", {0, 0}, {0, 0}, {0, 0});
  half->SetAnchors({0, 0}, {0.5f, 1});
  // A 20 x 20 dot at the panel's centre.
  engine::RectTransform* dot = MakeElement(*panel, "Dot", {0.5f, 0.5f}, {0, 0}, {20, 20});
  Layout();
  // The panel hangs from its top-right corner, so it spans W - 410 to W - 10 across and H - 210 to
  // H - 10 up, in units. Its left half ends at W - 210.
  ExpectRectNear(half->ScreenBounds(), {{W - 410 * s, H - 210 * s}, {W - 210 * s, H - 10 * s}}, "left half");

  // Scaling the panel by half about its top-right pivot shrinks its children towards that corner.
  panel->transform().SetLocalScale({0.5f, 0.5f, 1});
  Layout();
  // The corner at (W - 10, H - 10) stays put while the panel shrinks to 200 x 100, so its left
  // half now runs from W - 210 to W - 110.
  ExpectRectNear(half->ScreenBounds(), {{W - 210 * s, H - 110 * s}, {W - 110 * s, H - 10 * s}}, "scaled half");
  // The halved panel's centre is at (W - 110, H - 60) and the dot is now 10 units wide, which
  // gives 5 units to each side.
  ExpectRectNear(dot->ScreenBounds(), {{W - 115 * s, H - 65 * s}, {W - 105 * s, H - 55 * s}}, "scaled dot");
}

// GoogleTest allows only letters, digits and underscores in these names and needs them unique, so
// the sizes are joined with an x and two equal windows must not be listed.
INSTANTIATE_TEST_SUITE_P(Windows, LayoutTest, ::testing::ValuesIn(kWindows), [](const auto& windowCase) {
  return std::to_string(windowCase.param.width) + "x" + std::to_string(windowCase.param.height);
});

class CanvasScaleTest : public UiFixture {};

TEST_F(CanvasScaleTest, MatchWidthOrHeightBlendsInLogSpace) {
  struct Case {
    float match;
    int w, h;
    float expected;
  };
  // The reference canvas is 1248 x 2688. At 2340 x 1080 the ratios are 1.875 and about 0.402;
  // their geometric mean is about 0.868, where a plain average would give about 1.138. Turning the
  // window keeps the product of the ratios, so both half-way rows expect the same scale. The
  // zero-sized window must give 1, since the logarithm of zero is not finite.
  const Case cases[] = {
      {1.0f, 1080, 2340, 2340.0f / 2688.0f},
      {0.0f, 1080, 2340, 1080.0f / 1248.0f},
      {0.5f, 1080, 2340, 0.86795634f},  // geometric mean of the two ratios
      {0.0f, 2340, 1080, 1.875f},
      {0.5f, 2340, 1080, 0.86795634f},
      {1.0f, 0, 0, 1.0f},  // a minimised window
  };
  engine::Canvas* canvas = MakeCanvas();
  for (const Case& c : cases) {
    canvas->matchWidthOrHeight = c.match;
    EXPECT_NEAR(canvas->ScaleFactorFor(c.w, c.h), c.expected, 1e-5f) << c.match << " at " << c.w << "x" << c.h;
  }
  canvas->matchWidthOrHeight = 0.0f;
  width = 540;
  height = 1170;
  Layout();
  // The scale is 540 / 1248 here, so dividing the window's width by it gives back 1248 units.
  EXPECT_NEAR(canvas->rootFrame().rect.width(), 1248.0f, 1e-3f) << "match width keeps the reference width";
}

class HitTestTest : public UiFixture {};

TEST_F(HitTestTest, RotationAndScaleChangeWhatIsInside) {
  engine::Canvas* canvas = MakeCanvas();
  engine::RectTransform* bar = MakeElement(*canvas, "Bar", {0.5f, 0.5f}, {0, 0}, {400, 100});
  const glm::vec2 centre(width / 2.0f, height / 2.0f);
  Layout();
  // The bar reaches 200 units sideways but only 50 up and down, so a point 150 away is inside
  // along one axis and outside along the other; the quarter turn below swaps the two.
  EXPECT_TRUE(bar->ContainsScreenPoint(centre + glm::vec2(Px(150), 0)));
  EXPECT_FALSE(bar->ContainsScreenPoint(centre + glm::vec2(0, Px(150))));

  bar->transform().SetLocalEulerAngles({0, 0, 90});  // now standing upright
  Layout();
  EXPECT_FALSE(bar->ContainsScreenPoint(centre + glm::vec2(Px(150), 0)));
  EXPECT_TRUE(bar->ContainsScreenPoint(centre + glm::vec2(0, Px(150))));
  EXPECT_NEAR(bar->ScreenRotation(), 90.0f, 1e-3f);
  // The size does not swap with the turn: x is still the long side, unlike in an axis-aligned
  // bounding box.
  EXPECT_NEAR(bar->ScreenSize().x, Px(400), 0.01f) << "size is along the element's own axes";

  bar->transform().SetLocalEulerAngles({0, 0, 30});
  bar->transform().SetLocalScale({0.5f, 0.5f, 1});
  Layout();
  // Along the turned axis: 90 units in is inside the halved bar (half length 100), 110 is not.
  glm::vec2 axis(std::cos(30 * engine::kDegToRad), std::sin(30 * engine::kDegToRad));
  EXPECT_TRUE(bar->ContainsScreenPoint(centre + axis * Px(90)));
  EXPECT_FALSE(bar->ContainsScreenPoint(centre + axis * Px(110)));
  // The offset (90, -40) fits the original bar, which reaches 200 by 50. Measured along the turned
  // axes it is about 58 along and 80 across, well past the halved bar's 25, so a test that ignored
  // the transform would wrongly accept it.
  EXPECT_FALSE(bar->ContainsScreenPoint(centre + glm::vec2(Px(90), 0) + glm::vec2(0, -Px(40))))
      << "inside the unturned, unscaled bar; outside the turned, halved one";
  EXPECT_NEAR(bar->ScreenRotation(), 30.0f, 1e-3f);
}

TEST_F(HitTestTest, ScaledToNothingContainsNothing) {
  engine::Canvas* canvas = MakeCanvas();
  engine::RectTransform* dot = MakeElement(*canvas, "Dot", {0.5f, 0.5f}, {0, 0}, {100, 100});
  dot->transform().SetLocalScale({0, 0, 1});
  Layout();
  // The point is exactly where the element has collapsed to, so it would be the likeliest false
  // hit. A zero scale cannot be inverted, so the hit test has to handle it separately.
  EXPECT_FALSE(dot->ContainsScreenPoint({width / 2.0f, height / 2.0f}));
}

TEST_F(HitTestTest, MoveCenterToScreenPointHonoursPivotAndParentScale) {
  engine::Canvas* canvas = MakeCanvas();
  engine::RectTransform* parent = MakeElement(*canvas, "Parent", {0.5f, 0.5f}, {0, 0}, {600, 600});
  parent->transform().SetLocalScale({2, 2, 1});
  engine::RectTransform* child = MakeElement(*parent, "Child", {0, 0}, {0, 0}, {50, 80});  // pivot bottom-left
  Layout();
  const glm::vec2 target(300, 700);
  // The target is in screen pixels and means the centre, while the anchored position is in the
  // parent's units and places the pivot. The child is drawn at 100 x 160 canvas units under its
  // doubled parent, so its bottom-left pivot has to end up 50 units left of and 80 below the
  // target.
  child->MoveCenterToScreenPoint(target);
  EXPECT_NEAR(child->ScreenCenter().x, target.x, 0.01f);
  EXPECT_NEAR(child->ScreenCenter().y, target.y, 0.01f);
  Layout();  // the new anchored position survives a fresh layout
  EXPECT_NEAR(child->ScreenCenter().x, target.x, 0.01f);
  EXPECT_NEAR(child->ScreenCenter().y, target.y, 0.01f);
}

}  // namespace
