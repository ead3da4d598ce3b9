// [Render][GL][Portability] Every shader of the renderer also compiles and links as GLSL ES 3.00 on
// an OpenGL ES 3.0 context (what phones run), and the renderer draws there. Its own executable: a
// process keeps to one GL flavour.

#include "GlTestSupport.h"

namespace engine {
namespace {

using namespace engine::test;

TEST(GlesShaderTest, RendererBuildsAndDrawsOnOpenGlEs3) {
  std::string error;
  auto window = OpenTestWindow(GlApi::Es30, &error);
  if (!window) GTEST_SKIP() << "no OpenGL ES 3.0 context with SDL_VIDEODRIVER=offscreen: " << error;
  auto renderer = OpenTestRenderer(4, &error);
  ASSERT_NE(renderer, nullptr) << error;
  EXPECT_EQ(renderer->Dialect(), GlslDialect::GlslEs300);

  RenderFrame frame = TestFrame();
  frame.meshes.push_back(UnlitDraw(SharedBox(), {1, 0, 0, 1}));
  frame.water.enabled = true;
  frame.water.innerRadius = 20.0f;  // built and drawn, but out of the picture
  BlobShadow shadow;
  shadow.position = {0.0f, -3.0f, 0.0f};
  frame.shadows.push_back(shadow);
  ParticleBatch batch;
  batch.particles.push_back({{0.0f, 2.0f, 0.0f}, 0.2f, {1, 1, 1, 1}, 0.0f});
  frame.particles.push_back(batch);
  TextLabel label;
  label.text = "ES";
  label.position = {0.0f, 2.0f, 0.0f};
  frame.labels.push_back(label);
  OverlayQuad quad;
  quad.center = {10, 10};
  quad.size = {8, 8};
  quad.color = {0, 1, 0, 1};
  frame.overlay.Add(quad);
  renderer->Render(frame);
  const Image image = renderer->ReadPixels();
  EXPECT_TRUE(Near(PixelAt(image, {kWidth / 2, kHeight / 2}), {255, 0, 0}, 2))
      << Show(PixelAt(image, {kWidth / 2, kHeight / 2})) << " MSAA " << renderer->MsaaSamples();
  EXPECT_TRUE(Near(PixelAt(image, {10, 10}), {0, 255, 0}, 2));
  EXPECT_TRUE(Near(PixelAt(image, {2, kHeight - 3}), kBackgroundPixel, 2));
}

}  // namespace
}  // namespace engine
