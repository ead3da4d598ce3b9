// [Render][Components][GL] The render components drawn for real (offscreen EGL, no X server): a
// scene ticks with a renderer attached to its RenderSystem and the pixels are read back where the
// Camera component projects the objects. Skipped, with the reason, when no GL context can be made.

#include "GlTestSupport.h"
#include "RenderSceneFixture.h"

#include "engine/core/Instantiate.h"
#include "engine/render/Light.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"

#include <unistd.h>

#include <filesystem>

namespace engine {
namespace {

using namespace engine::test;

// The same colour the GL helpers clear to, so a pixel no object covers can be compared with
// kBackgroundPixel.
const Color kSky{kBackground.r, kBackground.g, kBackground.b};

// Joins a scene made for each test to a GL renderer that lives for the whole suite. SetUp attaches
// the renderer to the scene's RenderSystem, Frame ticks the scene so that the system draws through
// it, and At finds the pixel of a world point with the same camera. TearDown detaches, so the
// shared renderer isn't left tied to a finished test's scene.
class RenderComponentGlTest : public RenderSceneTest {
 protected:
  static void SetUpTestSuite() { gl_.Open(); }
  static void TearDownTestSuite() { gl_.Close(); }
  void SetUp() override {
    if (!gl_.renderer) GTEST_SKIP() << gl_.SkipReason();
    // Must equal the size of the image read back, because WorldToScreenPoint scales by Screen and
    // At uses the result as a pixel position.
    Screen::SetSize(kWidth, kHeight);
    RenderSystem::Of(scene).Attach(*gl_.renderer);
    camera = MakeCamera("Eye", {0, 0, -6});
    // Equal top and bottom colours remove the sky's gradient, so one value is right at every
    // height. The rim is switched off so that it can't shift the exact colours expected.
    camera->skyTopColor = camera->skyBottomColor = kSky;
    camera->rimStrength = 0.0f;
  }
  void TearDown() override {
    // GoogleTest calls TearDown after a skipped SetUp as well, and in that case nothing was
    // attached.
    if (gl_.renderer) RenderSystem::Of(scene).Detach();
  }

  /// One frame of the scene, drawn; the pixels read back before the swap.
  Image Frame() {
    scene.Tick(1.0f / 60.0f);
    return gl_.ReadAndSwap();
  }
  // Projects with the camera's pose at the time of the call. Moving the camera between Frame and
  // At would sample the wrong pixel.
  glm::ivec3 At(const Image& image, glm::vec3 world) const {
    return PixelAt(image, glm::vec2(camera->WorldToScreenPoint(world)));
  }

  Camera* camera = nullptr;
  static SuiteGl gl_;
};
SuiteGl RenderComponentGlTest::gl_;

TEST_F(RenderComponentGlTest, AMeshRendererDrawsItsColourWhereTheCameraSeesIt) {
  MeshRenderer* red = MakeBox("Red", {1.0f, -1.0f, 0.0f}, {1, 0, 0, 1});
  // Seen from z = -6 looking to +z, world +x is on the left of the screen. Sampling through At
  // keeps the test independent of that.
  MakeBox("Blue", {-1.0f, 1.5f, 1.0f}, {0, 0, 1, 1}, 0.8f);
  Image image = Frame();
  ASSERT_EQ(image.width, kWidth);
  EXPECT_TRUE(Near(At(image, {1.0f, -1.0f, 0.0f}), {255, 0, 0}, 2)) << Show(At(image, {1.0f, -1.0f, 0.0f}));
  EXPECT_TRUE(Near(At(image, {-1.0f, 1.5f, 1.0f}), {0, 0, 255}, 2)) << Show(At(image, {-1.0f, 1.5f, 1.0f}));
  EXPECT_TRUE(Near(At(image, {1.0f, 1.5f, 0.0f}), kBackgroundPixel, 2)) << "nothing there: the sky";

  // Moving the object moves the draw; a disabled renderer draws nothing.
  red->transform().SetPosition({-1.0f, -1.0f, 0.0f});
  image = Frame();
  EXPECT_TRUE(Near(At(image, {-1.0f, -1.0f, 0.0f}), {255, 0, 0}, 2));
  EXPECT_TRUE(Near(At(image, {1.0f, -1.0f, 0.0f}), kBackgroundPixel, 2));
  red->SetEnabled(false);
  image = Frame();
  EXPECT_TRUE(Near(At(image, {-1.0f, -1.0f, 0.0f}), kBackgroundPixel, 2));
}

TEST_F(RenderComponentGlTest, ChangingOneRenderersMaterialLeavesItsCopiesAlone) {
  MeshRenderer* original = MakeBox("Crate", {0.0f, 1.5f, 0.0f}, {0, 1, 0, 1});
  MeshRenderer* left = Instantiate(*original, glm::vec3(1.0f, -1.0f, 0.0f), glm::quat(1, 0, 0, 0));
  MeshRenderer* right = Instantiate(*original, glm::vec3(-1.0f, -1.0f, 0.0f), glm::quat(1, 0, 0, 0));
  // One copy changes only its colour and the other only its opacity, so a material shared by any
  // two of the three would show up in one of the samples.
  left->material().color = {1, 0, 0, 1};
  right->material().opacity = 0.5f;
  const Image image = Frame();
  EXPECT_TRUE(Near(At(image, {0.0f, 1.5f, 0.0f}), {0, 255, 0}, 2)) << Show(At(image, {0.0f, 1.5f, 0.0f}));
  EXPECT_TRUE(Near(At(image, {1.0f, -1.0f, 0.0f}), {255, 0, 0}, 2)) << Show(At(image, {1.0f, -1.0f, 0.0f}));
  // Half of the green over the sky (51, 77, 102), blended in sRGB like every other transparent draw.
  const glm::ivec3 faded = At(image, {-1.0f, -1.0f, 0.0f});
  // Half of (0, 255, 0) plus half of the sky gives 0 + 25.5, 127.5 + 38.5 and 0 + 51, which is
  // (26, 166, 51).
  EXPECT_TRUE(Near(faded, {26, 166, 51}, 6)) << Show(faded);
}

TEST_F(RenderComponentGlTest, ASpotLightComponentLightsTheFloorWhereItPoints) {
  camera->transform().SetPosition({0.0f, 6.0f, -4.0f});
  camera->transform().LookAt({0.0f, 0.0f, 0.0f});
  camera->ambientIntensity = 0.2f;
  auto* floor = Make("Floor")->AddComponent<MeshRenderer>();
  PrimitiveMesh plane;
  plane.shape = PrimitiveShape::Plane;
  plane.size = {8.0f, 1.0f, 8.0f};
  floor->SetPrimitive(plane);
  floor->SetColor({0.7f, 0.7f, 0.7f, 1.0f});
  GameObject* lamp = Make("Lamp", {1.5f, 3.0f, 0.0f});
  // The lamp hangs 3 above the floor. Whether 40 degrees is the full cone or its half, the lit
  // circle has a radius of about 1.1 or 2.5, so the dark sample 3 units away stays outside.
  lamp->transform().LookAt({1.5f, 0.0f, 0.0f});
  auto* spot = lamp->AddComponent<Light>();
  spot->SetType(LightType::Spot);
  spot->SetSpotAngle(40.0f);
  spot->SetIntensity(3.0f);
  spot->SetColor({1.0f, 0.5f, 0.2f});
  const Image image = Frame();
  const glm::ivec3 lit = At(image, {1.5f, 0.0f, 0.0f});
  const glm::ivec3 dark = At(image, {-1.5f, 0.0f, 0.0f});
  EXPECT_GT(lit.r, dark.r + 60) << "under the spot " << Show(lit) << ", away from it " << Show(dark);
  // The floor is an even grey, so red standing out over blue shows the lamp's colour and not the
  // floor's.
  EXPECT_GT(lit.r, lit.b + 30) << "the spot's orange colour " << Show(lit);
}

TEST_F(RenderComponentGlTest, TheUiOverlayAndLabelsAreDrawnOverTheScene) {
  MakeBox("Box", {0.0f, 0.0f, 0.0f}, {0, 0, 1, 1}, 3.0f);
  GameObject* canvas = Make("Canvas");
  canvas->AddComponent<RectTransform>();
  canvas->AddComponent<Canvas>();
  GameObject* panel = Make("Panel");
  panel->transform().SetParent(&canvas->transform(), false);
  auto* rect = panel->AddComponent<RectTransform>();
  rect->SetAnchors({0.0f, 0.0f}, {1.0f, 0.2f});  // the bottom fifth of the screen
  // With no size added to the anchors the panel is exactly the anchored area: full width, from the
  // bottom edge to a fifth of the height.
  rect->sizeDelta = {0.0f, 0.0f};
  panel->AddComponent<UiImage>()->color = {1.0f, 1.0f, 0.0f, 1.0f};
  auto* label = Make("Label", {0.0f, 0.0f, -1.6f})->AddComponent<TextMesh>();
  label->text = "MMMM";
  label->size = 0.6f;
  // The label also sits 0.1 in front of the box, whose near face is at z = -1.5.
  label->depthTest = false;
  const Image image = Frame();
  EXPECT_TRUE(Near(PixelAt(image, {kWidth / 2.0f, 10.0f}), {255, 255, 0}, 2)) << "the panel is on top";
  // The label, white over the blue box: some pixels of its row turn white.
  const glm::vec3 anchor = camera->WorldToScreenPoint({0.0f, 0.0f, -1.6f});
  int white = 0;
  // Where the strokes fall depends on the font, so the whole row is searched and only a small
  // number of nearly white pixels is asked for.
  for (int x = 0; x < kWidth; ++x)
    if (Near(PixelAt(image, {static_cast<float>(x), anchor.y}), {255, 255, 255}, 20)) ++white;
  EXPECT_GT(white, 4) << "the label's glyphs cross its anchor's row";
}

TEST_F(RenderComponentGlTest, ARequestedScreenshotIsTheNextFrameDrawn) {
  MakeBox("Red", {0.0f, 0.0f, 0.0f}, {1, 0, 0, 1}, 2.0f);
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("brawl-render-shot-" + std::to_string(::getpid()) + ".png");
  // Removes any leftover, so a file that loads below must have been written by this run.
  std::filesystem::remove(path);
  RenderSystem& system = RenderSystem::Of(scene);
  system.RequestScreenshot(path.string());
  // The request only marks the next frame. Nothing is saved until Frame has drawn, which then
  // clears the mark.
  EXPECT_TRUE(system.screenshotPending());
  Frame();
  EXPECT_FALSE(system.screenshotPending());
  EXPECT_EQ(system.lastScreenshotError(), "");
  std::string error;
  const Image shot = Image::LoadFile(path.string(), &error);
  ASSERT_FALSE(shot.Empty()) << error;
  EXPECT_EQ(shot.width, kWidth);
  EXPECT_EQ(shot.height, kHeight);
  EXPECT_TRUE(Near(PixelAt(shot, {kWidth / 2.0f, kHeight / 2.0f}), {255, 0, 0}, 2));
  EXPECT_TRUE(Near(PixelAt(shot, {2.0f, 2.0f}), kBackgroundPixel, 2));
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace engine
