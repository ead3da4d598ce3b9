// [Render][GL] The forward renderer on a real GL context (offscreen EGL): draws known scenes and
// reads the pixels back. Skipped, with the reason, when no GL context can be made.

#include "GlTestSupport.h"

#include "engine/render/Screenshot.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cstdio>

namespace engine {
namespace {

using namespace engine::test;

// Draws small known scenes and judges them by the pixels read back and by the renderer's counters.
// The suite opens a window with a multisampled renderer, then a second renderer without MSAA, and
// both are shared, so their GPU caches carry over from one test to the next. A test typically
// adjusts a TestFrame, passes it through Draw, and uses Screen to find the pixel where a world
// point lands. Counters are read after the Draw they describe and before the next one replaces
// them.
class RendererTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    gl_.Open(4);
    // The second renderer is tried only when the first exists, so SetUp's single check of plain_
    // covers both.
    if (gl_.renderer) plain_ = OpenTestRenderer(0, &gl_.error);
  }
  static void TearDownTestSuite() {
    // Freed while the window is still open, because its GL objects need a live context.
    plain_.reset();
    gl_.Close();
  }
  void SetUp() override {
    if (!plain_) GTEST_SKIP() << gl_.SkipReason();
  }

  static Image Draw(const RenderFrame& frame, Renderer* renderer = nullptr) {
    // Without an argument the multisampled renderer draws; tests that read its counters use
    // gl_.renderer, the others plain_.
    Renderer& r = renderer ? *renderer : *gl_.renderer;
    r.Render(frame);
    // The pixels are taken before the swap, after which the back buffer's content is undefined.
    Image image = r.ReadPixels();
    gl_.window->SwapBuffers();
    return image;
  }
  static glm::vec2 Screen(const RenderFrame& frame, glm::vec3 world) {
    // Depth is dropped, so a point hidden behind something still maps to a pixel. The frame's
    // camera must be in its final place before this is called.
    return glm::vec2(frame.camera.WorldToScreenPoint(world));
  }

  static SuiteGl gl_;                       // its renderer has 4x MSAA (or its fallback)
  static std::unique_ptr<Renderer> plain_;  // no MSAA
};
SuiteGl RendererTest::gl_;
std::unique_ptr<Renderer> RendererTest::plain_;

TEST_F(RendererTest, DrawsAnUnlitBoxOverTheBackgroundAndMsaaSmoothsItsEdges) {
  RenderFrame frame = TestFrame();
  // Tilted so its edges run diagonally across pixels.
  frame.meshes.push_back(UnlitDraw(SharedBox(glm::vec3(1.5f)), {1, 0, 0, 1},
                                   glm::rotate(glm::mat4(1.0f), glm::radians(30.0f), glm::vec3(0, 0, 1))));
  // Both renderers get the same frame, so differences in the edge count come from multisampling.
  for (Renderer* r : {gl_.renderer.get(), plain_.get()}) {
    const Image image = Draw(frame, r);
    ASSERT_EQ(image.width, kWidth);
    ASSERT_EQ(image.height, kHeight);
    const glm::ivec3 center = PixelAt(image, {kWidth / 2, kHeight / 2});
    EXPECT_TRUE(Near(center, {255, 0, 0}, 2)) << Show(center);
    for (glm::vec2 corner : {glm::vec2(2, 2), glm::vec2(kWidth - 3, kHeight - 3), glm::vec2(2, kHeight - 3)}) {
      const glm::ivec3 p = PixelAt(image, corner);
      EXPECT_TRUE(Near(p, kBackgroundPixel, 2)) << Show(p);
    }
    // A pixel counts as mixed when it is more than 6 levels from both red and the background, as
    // an edge pixel half covered by the box would be.
    int mixed = 0;
    for (int y = 0; y < image.height; ++y) {
      for (int x = 0; x < image.width; ++x) {
        const glm::ivec3 p = PixelAt(image, {x, y});
        if (!Near(p, {255, 0, 0}, 6) && !Near(p, kBackgroundPixel, 6)) ++mixed;
      }
    }
    if (r == plain_.get()) {
      EXPECT_EQ(mixed, 0) << "without MSAA every pixel is box or background";
    } else if (r->MsaaSamples() > 0) {
      EXPECT_GT(mixed, 40) << "with " << r->MsaaSamples() << "x MSAA the tilted edges blend";
    } else {
      // A fallback to no samples fails the test and prints its reason, instead of passing as if
      // nothing had to be smoothed.
      ADD_FAILURE() << "MSAA fell back on a driver that offers it: " << r->MsaaFallbackReason();
    }
  }
}

TEST_F(RendererTest, LitFacesTurnedToTheSunAreBrighterThanFacesTurnedAway) {
  RenderFrame frame = TestFrame();
  frame.camera.position = {0.0f, 3.0f, -3.0f};
  frame.camera.LookAt({0.0f, 0.0f, 0.0f});
  // Straight down, the sun meets the top face head on (dot product 1) and the front face, whose
  // normal is (0, 0, -1), at a right angle (dot product 0). With no wrap, that leaves the front to
  // the ambient light.
  frame.sun.direction = {0.0f, -1.0f, 0.0f};
  frame.sun.wrap = 0.0f;
  MeshDraw box = UnlitDraw(SharedBox(), {0.8f, 0.8f, 0.8f, 1.0f});
  box.material.lit = true;
  frame.meshes.push_back(box);
  const Image image = Draw(frame);
  // The unit box reaches 0.5 from its centre, so y = 0.5 lies on the top face and z = -0.5 on the
  // front one; the camera, above and on the -z side, sees both.
  const glm::ivec3 top = PixelAt(image, Screen(frame, {0.0f, 0.5f, 0.1f}));
  const glm::ivec3 front = PixelAt(image, Screen(frame, {0.0f, -0.1f, -0.5f}));
  EXPECT_GT(top.r, front.r + 40) << "top " << Show(top) << " front " << Show(front);
  EXPECT_GT(front.r, 40) << "the ambient light still reaches the shaded face";
}

TEST_F(RendererTest, SurfacesLitPerVertexMatchTheSameLitPerPixel) {
  // One-sided untextured surfaces are lit per vertex, double-sided ones per pixel; on flat faces
  // the two must agree (with the rim and fog on, which vary across a face).
  RenderFrame frame = TestFrame();
  // From here the +x, +y and -z faces are in view, the three that are sampled below.
  frame.camera.position = {2.0f, 3.0f, -4.0f};
  frame.camera.LookAt({0.0f, 0.0f, 0.0f});
  frame.rimStrength = 0.25f;
  frame.fog = {{0.8f, 0.9f, 1.0f}, 2.0f, 12.0f, 0.5f};
  MeshDraw box = UnlitDraw(SharedBox(glm::vec3(1.5f)), {0.9f, 0.5f, 0.2f, 1.0f});
  box.material.lit = true;
  frame.meshes.push_back(box);
  const Image perVertex = Draw(frame, plain_.get());
  // This flag is the one change between the two pictures, and it moves the box from the per-vertex
  // path to the per-pixel one.
  frame.meshes[0].material.doubleSided = true;
  const Image perPixel = Draw(frame, plain_.get());
  int compared = 0;
  // The box is 1.5 wide, so a coordinate of 0.75 or -0.75 puts each point on a face: top, front
  // and right in turn. The other two coordinates keep it off the edges and off the face's centre.
  for (glm::vec3 onFace :
       {glm::vec3(0.2f, 0.75f, -0.1f), glm::vec3(-0.3f, 0.1f, -0.75f), glm::vec3(0.75f, -0.2f, 0.3f)}) {
    const glm::vec2 at = Screen(frame, onFace);
    const glm::ivec3 v = PixelAt(perVertex, at), p = PixelAt(perPixel, at);
    EXPECT_TRUE(Near(v, p, 4)) << "at " << onFace.x << ", " << onFace.y << ", " << onFace.z << ": per vertex "
                               << Show(v) << ", per pixel " << Show(p);
    // Two pictures without the box would agree as well, so the match counts only where the face
    // differs from the background.
    EXPECT_FALSE(Near(v, kBackgroundPixel, 10)) << "the face is drawn";
    ++compared;
  }
  EXPECT_EQ(compared, 3);
}

TEST_F(RendererTest, PassTimesArriveAFewFramesLateForThePassesDrawn) {
  // A frame with water and a UI quad, drawn until the GPU times of a few frames have come back.
  RenderFrame frame = TestFrame();
  frame.camera.position = {0.0f, 8.0f, -6.0f};
  frame.camera.LookAt({0.0f, 0.0f, 0.0f});
  frame.water.enabled = true;
  OverlayQuad quad;
  quad.center = {kWidth / 2.0f, kHeight / 2.0f};
  quad.size = {kWidth / 2.0f, kHeight / 2.0f};
  frame.overlay.Add(quad);
  int arrived = 0, drawn = 0;
  PassTimes sum{};
  // The limit of 200 frames makes a driver that never delivers times fail at the assertion below
  // instead of looping forever.
  while (arrived < 3 && drawn < 200) {
    Draw(frame, plain_.get());
    ++drawn;
    const RenderStats& stats = plain_->Stats();
    // No times have come back yet for this frame, so there is nothing to add; drawing goes on.
    if (!stats.passTimesValid) continue;
    ++arrived;
    for (size_t i = 0; i < kRenderPassCount; ++i) sum[i] += stats.passMs[i];
  }
  ASSERT_EQ(arrived, 3) << "no pass times after " << drawn << " frames";
  // If a frame waited for its own times, three draws would bring three results. A fourth draw
  // shows that at least one frame passed without any.
  EXPECT_GT(drawn, 3) << "read a few frames late, never waited for";
  EXPECT_GT(sum[static_cast<size_t>(RenderPass::Water)], 0.0f);
  EXPECT_GT(sum[static_cast<size_t>(RenderPass::Overlay)], 0.0f);
  // Nothing was queued for these passes, so their sums must be exactly zero, with no tolerance.
  for (RenderPass none : {RenderPass::OpaqueMeshes, RenderPass::BlobShadows, RenderPass::TransparentMeshes,
                          RenderPass::Particles, RenderPass::Labels})
    EXPECT_EQ(sum[static_cast<size_t>(none)], 0.0f) << RenderPassName(none) << " drew nothing";
}

TEST_F(RendererTest, TheShaderWarmUpLeavesNoFrameAndNoGpuCopiesBehind) {
  // Create draws the warm-up frames (every kind of draw, for the driver's compiles); none of it
  // may show in the stats or stay in the GPU cache once those frames are gone.
  std::string error;
  // A renderer of its own, because the shared ones already hold counters and cached copies from
  // other tests.
  auto fresh = OpenTestRenderer(0, &error);
  ASSERT_TRUE(fresh) << error;
  EXPECT_EQ(fresh->Stats().drawCalls, 0);
  EXPECT_FALSE(fresh->Stats().passTimesValid) << "warm-up frames are not timed as frames of the game";
  // Copies whose mesh or texture is gone are dropped by this call, so the counts below must be
  // zero before the first frame of the test is drawn.
  fresh->ReleaseUnusedResources();
  EXPECT_EQ(fresh->CachedMeshCount(), 0u);
  EXPECT_EQ(fresh->CachedTextureCount(), 0u);
  RenderFrame frame = TestFrame();
  frame.meshes.push_back(UnlitDraw(SharedBox(), {1, 0, 0, 1}));
  const Image first = Draw(frame, fresh.get());
  EXPECT_TRUE(Near(PixelAt(first, {kWidth / 2, kHeight / 2}), {255, 0, 0}, 2));
  for (glm::vec2 uiCorner : {glm::vec2(20, kHeight - 20), glm::vec2(60, kHeight - 20), glm::vec2(2, 2)}) {
    const glm::ivec3 p = PixelAt(first, uiCorner);  // where the warm-up's overlay items were drawn
    EXPECT_TRUE(Near(p, kBackgroundPixel, 2)) << "nothing of the warm-up shows: " << Show(p);
  }
}

TEST_F(RendererTest, DepthDecidesOcclusionAndTransparencyBlendsBackToFront) {
  const auto box = SharedBox();
  RenderFrame frame = TestFrame();
  // The far red box first, then the near green one: the near one must win whatever the order.
  frame.meshes.push_back(
      UnlitDraw(box, {1, 0, 0, 1}, glm::scale(glm::translate(glm::mat4(1.0f), {0, 0, 2}), glm::vec3(3))));
  // This box spans z = -1.5 to -0.5 and the red one 0.5 to 3.5. They don't intersect, so the depth
  // test has a clear answer.
  frame.meshes.push_back(UnlitDraw(box, {0, 1, 0, 1}, glm::translate(glm::mat4(1.0f), {0, -0.6f, -1})));
  // A half-transparent blue pane, listed before everything it covers.
  MeshDraw pane =
      UnlitDraw(box, {0, 0, 1, 1}, glm::scale(glm::translate(glm::mat4(1.0f), {0, 0.5f, -2}), {1, 0.5f, 0.05f}));
  pane.material.opacity = 0.5f;
  // Drawn in list order, the pane would blend with the background and then block the red box by
  // its depth. The expected colour needs it drawn after the opaque boxes.
  frame.meshes.insert(frame.meshes.begin(), pane);
  const Image image = Draw(frame, plain_.get());
  const glm::ivec3 green = PixelAt(image, Screen(frame, {0, -0.6f, -1.5f}));
  EXPECT_TRUE(Near(green, {0, 255, 0}, 2)) << Show(green);
  const glm::ivec3 blended = PixelAt(image, Screen(frame, {0, 0.5f, -2.1f}));
  // Half of blue over half of red is (127.5, 0, 127.5), rounded to 128. The green box ends at y =
  // -0.1, so at y = 0.5 it is the red box that lies behind the pane.
  EXPECT_TRUE(Near(blended, {128, 0, 128}, 3)) << Show(blended);
}

TEST_F(RendererTest, SkipsMeshesOutsideTheViewAndInvalidOnes) {
  RenderFrame frame = TestFrame();
  frame.meshes.push_back(UnlitDraw(SharedBox(), {1, 0, 0, 1}, glm::translate(glm::mat4(1.0f), {0, 0, -20})));
  frame.meshes.push_back(UnlitDraw(SharedBox(), {1, 0, 0, 1}, glm::translate(glm::mat4(1.0f), {40, 0, 0})));
  Mesh broken = MeshPrimitives::Box();
  // The index points far past the box's vertices; the mesh must be rejected before the GPU reads
  // it.
  broken.indices[0] = 1000;
  frame.meshes.push_back(UnlitDraw(std::make_shared<const Mesh>(broken), {1, 0, 0, 1}));
  frame.meshes.push_back(UnlitDraw(SharedBox(), {0, 1, 0, 1}));
  const Image image = Draw(frame);
  // Four meshes go in, two are culled and one is drawn: the one with the bad index appears in
  // neither count.
  EXPECT_EQ(gl_.renderer->Stats().meshesCulled, 2);
  EXPECT_EQ(gl_.renderer->Stats().meshesDrawn, 1);
  EXPECT_TRUE(Near(PixelAt(image, {kWidth / 2, kHeight / 2}), {0, 255, 0}, 2));
}

TEST_F(RendererTest, SpotLightLightsTheGroundInsideItsConeOnly) {
  RenderFrame frame = TestFrame();
  // The small z offset keeps the view from being exactly vertical, where it would be parallel to a
  // y up vector and the look-at would have no defined roll.
  frame.camera.position = {0.0f, 12.0f, -0.01f};
  frame.camera.LookAt({0.0f, 0.0f, 0.0f});
  // With the sun off and little ambient light, the spot light accounts for the brightness being
  // compared.
  frame.sun.intensity = 0.0f;
  frame.ambient.intensity = 0.1f;
  MeshDraw ground;
  ground.mesh = std::make_shared<const Mesh>(MeshPrimitives::Plane(20.0f, 20.0f, 8));
  ground.material.color = {1, 1, 1, 1};
  frame.meshes.push_back(ground);
  SpotLight spot;
  spot.position = {0.0f, 5.0f, 0.0f};
  spot.direction = {0.0f, -1.0f, 0.0f};
  spot.color = {1.0f, 1.0f, 1.0f};
  spot.intensity = 2.0f;
  spot.angle = 40.0f;  // lights a disc of radius 5 * tan(20) = 1.8 m
  spot.range = 10.0f;
  frame.spotLights.push_back(spot);
  const Image image = Draw(frame);
  EXPECT_EQ(gl_.renderer->Stats().spotLights, 1);
  const glm::ivec3 inside = PixelAt(image, Screen(frame, {0.0f, 0.0f, 0.0f}));
  // 3.5 m from the centre is about twice the disc's radius of 1.8 m, well clear of its edge.
  const glm::ivec3 outside = PixelAt(image, Screen(frame, {3.5f, 0.0f, 0.0f}));
  EXPECT_GT(inside.r, outside.r + 80) << Show(inside) << " vs " << Show(outside);

  // Coloured light tints; a ninth light is dropped.
  frame.spotLights[0].color = {1.0f, 0.0f, 0.0f};
  // One light is already there, so eight more make nine.
  for (int i = 0; i < 8; ++i) frame.spotLights.push_back(spot);
  // The added lights move 30 m aside, where their 1.8 m discs can't reach the centre. Index 0 is
  // left out, so the red light alone tints the pixel under it.
  for (size_t i = 1; i < frame.spotLights.size(); ++i) frame.spotLights[i].position = {30.0f, 5.0f, 0.0f};
  const Image red = Draw(frame);
  EXPECT_EQ(gl_.renderer->Stats().spotLights, Renderer::kMaxSpotLights);
  const glm::ivec3 tinted = PixelAt(red, Screen(frame, {0.0f, 0.0f, 0.0f}));
  EXPECT_GT(tinted.r, tinted.g + 80) << Show(tinted);
}

TEST_F(RendererTest, BlobShadowsDarkenTheGroundUnderThemSoftly) {
  RenderFrame frame = TestFrame();
  frame.camera.position = {0.0f, 10.0f, -0.01f};
  frame.camera.LookAt({0.0f, 0.0f, 0.0f});
  // An unlit white ground reads 255 wherever no shadow falls, so any darkening comes from the
  // shadow.
  MeshDraw ground = UnlitDraw(std::make_shared<const Mesh>(MeshPrimitives::Plane(20.0f, 20.0f)), {1, 1, 1, 1});
  frame.meshes.push_back(ground);
  BlobShadow shadow;
  shadow.radius = 1.0f;
  shadow.opacity = 0.8f;
  frame.shadows.push_back(shadow);
  const Image image = Draw(frame);
  // With a radius of 1, the samples lie at the centre, at 0.7 inside the edge and at 2.0 outside
  // it. At full opacity the centre would read 255 * (1 - 0.8) = 51, comfortably under the limit of
  // 120.
  const glm::ivec3 center = PixelAt(image, Screen(frame, {0, 0, 0}));
  const glm::ivec3 rim = PixelAt(image, Screen(frame, {0.7f, 0, 0}));
  const glm::ivec3 away = PixelAt(image, Screen(frame, {2.0f, 0, 0}));
  EXPECT_TRUE(Near(away, {255, 255, 255}, 1)) << Show(away);
  EXPECT_LT(center.r, 120) << Show(center);
  EXPECT_GT(rim.r, center.r + 20) << "softer towards the edge: " << Show(rim);
  EXPECT_LT(rim.r, 250) << Show(rim);
}

TEST_F(RendererTest, ParticlesFaceTheCameraAndBlendByMode) {
  RenderFrame frame = TestFrame();
  ParticleBatch additive;
  additive.blend = ParticleBlend::Additive;
  additive.shape = ParticleShape::Square;
  // Additive blending adds 0.5 * 255, about 128, to each background channel, which is what the
  // sample at this particle's centre expects.
  additive.particles.push_back({{0.8f, 0.0f, 0.0f}, 1.0f, {0.5f, 0.5f, 0.5f, 1.0f}, 0.0f});
  ParticleBatch alpha;
  alpha.shape = ParticleShape::Disc;
  // At size 1 the disc has a radius of 0.5. The corner sampled at the end is 0.45 away on both
  // axes, so 0.64 from the centre: inside the quad but outside the disc.
  alpha.particles.push_back({{-0.8f, 0.0f, 0.0f}, 1.0f, {1.0f, 0.0f, 0.0f, 1.0f}, 0.0f});
  frame.particles = {additive, alpha};
  const Image image = Draw(frame);
  EXPECT_EQ(gl_.renderer->Stats().particles, 2);
  const glm::ivec3 added = PixelAt(image, Screen(frame, {0.8f, 0.0f, 0.0f}));
  EXPECT_TRUE(Near(added, kBackgroundPixel + glm::ivec3(128), 3)) << Show(added);
  const glm::ivec3 covered = PixelAt(image, Screen(frame, {-0.8f, 0.0f, 0.0f}));
  EXPECT_TRUE(Near(covered, {255, 0, 0}, 2)) << Show(covered);
  // The disc is round: its quad's corner shows the background.
  const glm::ivec3 corner = PixelAt(image, Screen(frame, {-0.8f + 0.45f, 0.45f, 0.0f}));
  EXPECT_TRUE(Near(corner, kBackgroundPixel, 3)) << Show(corner);
}

TEST_F(RendererTest, LabelsAreHiddenBehindGeometryUnlessDrawnOnTop) {
  RenderFrame frame = TestFrame();
  // The box reaches z = 1.5, so the label at z = 2 lies fully behind it.
  frame.meshes.push_back(UnlitDraw(SharedBox(glm::vec3(3.0f)), {0, 0, 1, 1}));
  TextLabel label;
  label.text = "IIIII";
  label.position = {0.0f, 0.0f, 2.0f};  // behind the box
  label.size = 1.2f;
  label.color = {1, 1, 0, 1};
  frame.labels.push_back(label);
  // Counts the pixels near pure yellow; Near's result adds 0 or 1 for each.
  auto yellowPixels = [](const Image& image) {
    int count = 0;
    for (int y = 0; y < image.height; ++y)
      for (int x = 0; x < image.width; ++x) count += Near(PixelAt(image, {x, y}), {255, 255, 0}, 10);
    return count;
  };
  // Zero alone could also mean that labels never draw. The second picture rules that out by
  // changing nothing but depthTest.
  EXPECT_EQ(yellowPixels(Draw(frame)), 0);
  frame.labels[0].depthTest = false;
  EXPECT_GT(yellowPixels(Draw(frame)), 50);
  // Five letters give five glyphs, counted for the frame drawn last, in which the label is on top.
  EXPECT_EQ(gl_.renderer->Stats().labelGlyphs, 5);
}

TEST_F(RendererTest, WaterDrawsABlueSurfaceBelowTheCamera) {
  RenderFrame frame = TestFrame();
  frame.camera.position = {0.0f, 8.0f, -6.0f};
  frame.camera.LookAt({0.0f, 0.0f, 0.0f});
  frame.water.enabled = true;
  frame.water.shoreRadius = 1.0f;
  frame.time = 1.5f;
  const Image image = Draw(frame);
  // This point is about 6.3 from the origin, well outside the shore radius of 1, so it shows open
  // water.
  const glm::ivec3 sea = PixelAt(image, Screen(frame, {2.0f, 0.0f, 6.0f}));
  EXPECT_GT(sea.b, sea.r + 40) << Show(sea);
  EXPECT_FALSE(Near(sea, kBackgroundPixel, 10)) << Show(sea);
  // The surface moves: a later time changes the picture.
  frame.time = 3.0f;
  // Only the time differs between the two frames, so any changed pixel comes from the animation.
  const Image later = Draw(frame);
  EXPECT_NE(image.pixels, later.pixels);
}

TEST_F(RendererTest, TheSkyIsLeftOutWhenTheSeaFillsTheView) {
  RenderFrame frame = TestFrame();
  frame.sky.top = {1.0f, 0.0f, 1.0f};  // a sky no sea looks like
  frame.sky.bottom = {1.0f, 0.0f, 1.0f};
  frame.water.enabled = true;
  // The rim matters to the last case: an eye at z = 85 is already past the radius of 80, so the
  // sky shows even though it looks down.
  frame.water.outerRadius = 80.0f;
  struct Case {
    const char* what;
    glm::vec3 eye, target;
    bool sky;
  };
  // Looking down is therefore not enough to leave out the sky; the sea has to fill the view. The
  // tiny z offsets keep the two steepest views off the exact vertical.
  for (const Case& c : {Case{"straight down over the sea", {0, 20, 0}, {0, 0, 0.01f}, false},
                        Case{"down at the game's angle", {0, 24, 19.5f}, {0, 0, 0.7f}, false},
                        Case{"at the horizon", {0, 3, -10}, {0, 3, 10}, true},
                        Case{"down, from over the rim", {0, 20, 85}, {0, 0, 85.01f}, true}}) {
    frame.camera.position = c.eye;
    frame.camera.LookAt(c.target);
    const Image image = Draw(frame, plain_.get());
    // The counter shows what the renderer decided and the magenta pixels show what reached the
    // picture, so the two are checked against each other.
    EXPECT_EQ(plain_->Stats().skyDrawn, c.sky) << c.what;
    int magenta = 0;
    // Every fourth pixel both ways, one in sixteen, is enough: more than 20 hits stand for roughly
    // 320 pixels of sky.
    for (int y = 0; y < image.height; y += 4)
      for (int x = 0; x < image.width; x += 4) magenta += Near(PixelAt(image, {x, y}), {255, 0, 255}, 3);
    if (c.sky)
      EXPECT_GT(magenta, 20) << c.what << ": the sky shows";
    else
      EXPECT_EQ(magenta, 0) << c.what << ": the sea covers every pixel";
  }
}

TEST_F(RendererTest, TexturedMaterialsSampleTheirImage) {
  RenderFrame frame = TestFrame();
  // A white material leaves the texture's colour unchanged when the two are multiplied.
  MeshDraw draw = UnlitDraw(SharedBox(glm::vec3(2.0f)), {1, 1, 1, 1});
  // With one colour throughout, the result depends neither on texture coordinates nor on
  // filtering.
  draw.material.texture = std::make_shared<const Image>(Image::Solid(4, 4, {0, 200, 100, 255}));
  frame.meshes.push_back(draw);
  const glm::ivec3 p = PixelAt(Draw(frame), {kWidth / 2, kHeight / 2});
  EXPECT_TRUE(Near(p, {0, 200, 100}, 2)) << Show(p);
  // At least one, not exactly one, because this renderer is shared and may still hold textures
  // from other tests.
  EXPECT_GE(gl_.renderer->CachedTextureCount(), 1u);
}

TEST_F(RendererTest, GpuCopiesAreFreedOnceTheMeshIsGone) {
  RenderFrame frame = TestFrame();
  auto mesh = SharedBox();
  frame.meshes.push_back(UnlitDraw(mesh, {1, 0, 0, 1}));
  Draw(frame);
  // Clears out copies left by earlier tests first, so that the next release can remove just this
  // mesh.
  gl_.renderer->ReleaseUnusedResources();
  const size_t withMesh = gl_.renderer->CachedMeshCount();
  // The mesh has two owners here, the draw in the frame and the local pointer. Both must let go
  // before the release can free the GPU copy.
  frame.meshes.clear();
  mesh.reset();
  gl_.renderer->ReleaseUnusedResources();
  EXPECT_EQ(gl_.renderer->CachedMeshCount(), withMesh - 1);
}

TEST_F(RendererTest, ScreenshotWritesADecodablePngOfTheFrame) {
  RenderFrame frame = TestFrame();
  frame.meshes.push_back(UnlitDraw(SharedBox(), {1, 0, 0, 1}));
  // Render is called directly because Draw would swap the buffers before Capture could read the
  // frame.
  gl_.renderer->Render(frame);
  const std::string path = ::testing::TempDir() + "renderer_test_shot.png";
  std::string error;
  ASSERT_TRUE(Screenshot::Capture(path, gl_.window->DrawableSize(), &error)) << error;
  gl_.window->SwapBuffers();
  const Image png = Image::LoadFile(path, &error);
  // Deleted before the checks that follow, so a failed one leaves no file in the temp directory.
  std::remove(path.c_str());
  ASSERT_FALSE(png.Empty()) << error;
  EXPECT_EQ(png.width, kWidth);
  EXPECT_EQ(png.height, kHeight);
  // Rows from the top: the box in the middle, the background in the top-left corner.
  EXPECT_TRUE(Near(PixelAt(png, {kWidth / 2, kHeight / 2}), {255, 0, 0}, 2));
  // Pixel is read directly here, with (1, 1) near the top-left corner, so the row order of the
  // file itself is tested.
  EXPECT_TRUE(Near(glm::ivec3(png.Pixel(1, 1)), kBackgroundPixel, 2));
  // An empty size has no pixels to write and must be reported as a failure.
  EXPECT_FALSE(Screenshot::Capture(path, {0, 0}, &error));
}

}  // namespace
}  // namespace engine
