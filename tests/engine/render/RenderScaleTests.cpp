// [Render][RenderScale] Drawing the 3D scene smaller than the window and scaling it up: the rules
// (RenderScale.h, FrameTarget::ScaleUpFilter), and on a real GL context that the scene comes out in
// pixel blocks while the UI overlay keeps the window's full resolution.

#include "GlTestSupport.h"

#include "engine/render/FrameTarget.h"
#include "engine/render/RenderScale.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <limits>

namespace engine {
namespace {

using namespace engine::test;

// Checks the scale rules as plain function calls, then draws through one half-scale renderer that
// the whole fixture shares. The suite opens the window first and the renderer after it, tests skip
// when either is missing, and Draw renders, reads back and swaps in that order. Colours read at
// chosen window pixels then tell scene blocks from overlay edges. Because the renderer is static,
// a test that changes its scale has to put 0.5 back for the others.
TEST(RenderScaleRules, ScalesAreClampedAndZeroMeansTheDefault) {
  struct Case {
    float in, out;
  };
  // Values above 1 are cut to 1 and 0.1 is raised to the minimum, but zero, negatives and NaN come
  // out as 0, which SetRenderScale takes as a request for the default.
  for (const Case& c : {Case{0.5f, 0.5f}, Case{1.0f, 1.0f}, Case{2.0f, 1.0f}, Case{0.1f, kMinRenderScale},
                        Case{0.0f, 0.0f}, Case{-1.0f, 0.0f}, Case{std::numeric_limits<float>::quiet_NaN(), 0.0f}})
    EXPECT_EQ(ClampRenderScale(c.in), c.out) << c.in;
  EXPECT_EQ(DefaultRenderScale(true), kSoftwareGlRenderScale);
  EXPECT_EQ(DefaultRenderScale(false), 1.0f);
}

TEST(RenderScaleRules, AWholeRatioBothWaysScalesUpInPixelBlocksAnyOtherBilinear) {
  struct Case {
    glm::ivec2 scene, window;
    GLenum filter;
  };
  // 540 / 270 and 1170 / 585 are both 2, and the second case gives 3 both ways. 270 x 390 has
  // whole ratios too, but 2 across and 3 down, so it counts as uneven; 271 misses a whole ratio by
  // one pixel.
  for (const Case& c : {Case{{270, 585}, {540, 1170}, GL_NEAREST}, Case{{180, 390}, {540, 1170}, GL_NEAREST},
                        Case{{405, 878}, {540, 1170}, GL_LINEAR}, Case{{270, 390}, {540, 1170}, GL_LINEAR},
                        Case{{271, 585}, {540, 1170}, GL_LINEAR}})
    EXPECT_EQ(FrameTarget::ScaleUpFilter(c.scene, c.window), c.filter) << c.scene.x << "x" << c.scene.y;
}

class RenderScaleTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    window_ = OpenTestWindow(GlApi::Desktop33Core, &error_);
    // Returning early leaves half_ null, which SetUp turns into a skip that shows error_.
    if (!window_) return;
    RendererOptions options;
    options.msaaSamples = 0;
    options.renderScale = 0.5f;
    options.font = TestFont();
    if (options.font) half_ = Renderer::Create(options, &error_);
  }
  static void TearDownTestSuite() {
    // The renderer goes before the window, since its GL objects belong to the window's context.
    half_.reset();
    window_.reset();
  }
  void SetUp() override {
    if (!half_) GTEST_SKIP() << "no GL context with SDL_VIDEODRIVER=offscreen: " << error_;
  }
  static Image Draw(const RenderFrame& frame) {
    half_->Render(frame);
    // Read back before the swap: GL leaves the back buffer's content undefined afterwards.
    Image image = half_->ReadPixels();
    window_->SwapBuffers();
    return image;
  }

  static std::string error_;
  static std::unique_ptr<Window> window_;
  static std::unique_ptr<Renderer> half_;
};
std::string RenderScaleTest::error_;
std::unique_ptr<Window> RenderScaleTest::window_;
std::unique_ptr<Renderer> RenderScaleTest::half_;

TEST_F(RenderScaleTest, TheSceneComesInPixelBlocksAndTheOverlayAtFullResolution) {
  RenderFrame frame = TestFrame();
  // Tilted so its edges cross pixels at every height.
  frame.meshes.push_back(UnlitDraw(SharedBox(glm::vec3(1.5f)), {1, 0, 0, 1},
                                   glm::rotate(glm::mat4(1.0f), glm::radians(30.0f), glm::vec3(0, 0, 1))));
  OverlayQuad quad;  // from x = 11 to 31 and y = 11 to 31: edges on odd pixels
  quad.center = {21.0f, 21.0f};
  quad.size = {20.0f, 20.0f};
  quad.color = {0, 1, 0, 1};
  frame.overlay.Add(quad);
  const Image image = Draw(frame);
  EXPECT_EQ(half_->RenderScale(), 0.5f);
  EXPECT_EQ(half_->SceneSize(), glm::ivec2(kWidth / 2, kHeight / 2));
  ASSERT_EQ(image.width, kWidth);
  ASSERT_EQ(image.height, kHeight);

  int redBlocks = 0, unevenBlocks = 0;
  // Even starts and steps of 2 line each sample up with one scene pixel. From an odd start a block
  // would straddle two scene pixels and count as uneven along the box's edges.
  for (int y = 40; y + 1 < kHeight; y += 2) {  // above the overlay quad
    for (int x = 0; x + 1 < kWidth; x += 2) {
      const glm::ivec3 p = PixelAt(image, {x, y});
      for (glm::ivec2 d : {glm::ivec2(1, 0), glm::ivec2(0, 1), glm::ivec2(1, 1)})
        if (PixelAt(image, glm::vec2(x + d.x, y + d.y)) != p) ++unevenBlocks;
      redBlocks += Near(p, {255, 0, 0}, 2);
    }
  }
  // An empty picture would also have no uneven blocks, so the box has to be seen first.
  EXPECT_GT(redBlocks, 100) << "the box is drawn";
  EXPECT_EQ(unevenBlocks, 0) << "each scene pixel covers a 2 x 2 block of the window";

  // The quad's edges fall between window pixels 10 and 11: a half-resolution overlay could not.
  EXPECT_TRUE(Near(PixelAt(image, {10, 20}), kBackgroundPixel, 2)) << Show(PixelAt(image, {10, 20}));
  EXPECT_TRUE(Near(PixelAt(image, {11, 20}), {0, 255, 0}, 2)) << Show(PixelAt(image, {11, 20}));
  EXPECT_TRUE(Near(PixelAt(image, {20, 10}), kBackgroundPixel, 2)) << Show(PixelAt(image, {20, 10}));
  EXPECT_TRUE(Near(PixelAt(image, {20, 11}), {0, 255, 0}, 2)) << Show(PixelAt(image, {20, 11}));
}

TEST_F(RenderScaleTest, ChangingTheScaleTakesEffectWithTheNextFrame) {
  RenderFrame frame = TestFrame();
  frame.meshes.push_back(UnlitDraw(SharedBox(), {1, 0, 0, 1}));
  half_->SetRenderScale(1.0f);
  Draw(frame);
  EXPECT_EQ(half_->SceneSize(), glm::ivec2(kWidth, kHeight));
  half_->SetRenderScale(0.0f);  // the default for this GL
  // Read without a draw in between: the setter resolves 0 at once, while SceneSize is checked
  // after a frame.
  EXPECT_EQ(half_->RenderScale(), DefaultRenderScale(Renderer::IsSoftwareGl()));
  // Back to the suite's scale, which the pixel block test expects whichever order the tests run
  // in.
  half_->SetRenderScale(0.5f);
  const Image image = Draw(frame);
  EXPECT_EQ(half_->SceneSize(), glm::ivec2(kWidth / 2, kHeight / 2));
  EXPECT_TRUE(Near(PixelAt(image, {kWidth / 2, kHeight / 2}), {255, 0, 0}, 2));
}

}  // namespace
}  // namespace engine
