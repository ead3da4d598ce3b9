// [Render][Components] The render components without GL: what the RenderSystem puts into a frame,
// which camera is the main one, the projections through the Camera component, content loading,
// the "Mesh" asset kind, blob shadows and the render tweens.

#include "RenderSceneFixture.h"

#include "engine/content/ObjectLoader.h"
#include "engine/content/Resources.h"
#include "engine/core/Instantiate.h"
#include "engine/render/BlobShadowCaster.h"
#include "engine/render/Light.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/RenderTweens.h"
#include "engine/render/TextMesh.h"
#include "engine/render/WaterSurfaceRenderer.h"

#include <glm/gtc/matrix_transform.hpp>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace engine {
namespace {

namespace fs = std::filesystem;
using test::RenderSceneTest;

// Compares the length of the difference, so the tolerance limits the whole vector and not each
// component. It is for values that went through rotations or divisions; values the system merely
// copies are compared exactly.
bool Near(const glm::vec3& a, const glm::vec3& b, float tolerance = 1e-4f) { return glm::length(a - b) <= tolerance; }

// [SECTION] The frame.

TEST_F(RenderSceneTest, TheFrameHoldsEveryEnabledComponentOnAnActiveObjectAndNothingElse) {
  MakeCamera("Eye", {0, 5, -10});
  MeshRenderer* a = MakeBox("A", {1, 0, 0}, {1, 0, 0, 1});
  MeshRenderer* off = MakeBox("Off", {2, 0, 0}, {0, 1, 0, 1});
  MeshRenderer* hidden = MakeBox("Hidden", {3, 0, 0}, {0, 0, 1, 1});
  Make("NoMesh")->AddComponent<MeshRenderer>();  // no mesh: no draw
  // Two different ways out of the frame, the component's own switch and its object's active state.
  // Each has to work alone, so they are tried on separate boxes.
  off->SetEnabled(false);
  hidden->gameObject().SetActive(false);
  auto* label = Make("Label", {0, 2, 0})->AddComponent<TextMesh>();
  label->text = "You";
  Make("Empty label")->AddComponent<TextMesh>();  // no text: no label
  auto* spot = Make("Spot", {0, 6, 0})->AddComponent<Light>();
  spot->SetType(LightType::Spot);
  spot->gameObject().transform().LookAt({0, 0, 0});
  spot->SetSpotAngle(40.0f);

  RenderFrame frame = Build();
  // ASSERT and not EXPECT, because the next lines index into the list and must not run when it is
  // empty.
  ASSERT_EQ(frame.meshes.size(), 1u);
  EXPECT_EQ(frame.meshes[0].model, a->transform().localToWorldMatrix());
  EXPECT_EQ(frame.meshes[0].material.color, glm::vec4(1, 0, 0, 1));
  EXPECT_EQ(frame.meshes[0].mesh, a->mesh());
  ASSERT_EQ(frame.labels.size(), 1u);
  EXPECT_EQ(frame.labels[0].text, "You");
  EXPECT_TRUE(Near(frame.labels[0].position, {0, 2, 0}));
  ASSERT_EQ(frame.spotLights.size(), 1u);
  EXPECT_TRUE(Near(frame.spotLights[0].direction, {0, -1, 0}));
  EXPECT_EQ(frame.spotLights[0].angle, 40.0f);
  // The spot light is the only light here, so this also checks that a spot is never taken for the
  // sun.
  EXPECT_EQ(frame.sun.intensity, 0.0f) << "no directional light: no sun";
  EXPECT_FALSE(frame.water.enabled);

  // Enabling and activating brings them in; destroying takes them out.
  off->SetEnabled(true);
  hidden->gameObject().SetActive(true);
  // Destroying the first box must remove exactly its own draw. What is left comes in enabling
  // order: green was switched on before blue, so green is draw 0 and blue is draw 1.
  scene.DestroyImmediate(&a->gameObject());
  frame = Build();
  ASSERT_EQ(frame.meshes.size(), 2u);
  EXPECT_EQ(frame.meshes[0].material.color, glm::vec4(0, 1, 0, 1));
  EXPECT_EQ(frame.meshes[1].material.color, glm::vec4(0, 0, 1, 1));
}

TEST_F(RenderSceneTest, MeshesDrawInTheOrderTheyWereLastEnabledThroughManyComingsAndGoings) {
  // Footprints and effects come and go by the hundred: the list leaves holes and closes them. The
  // frame must hold exactly the enabled renderers, in the order of their last enabling, at every
  // step (a model built by hand says which).
  constexpr int kCount = 40;
  // The pointers stay at their creation index for the whole test, even after one box is destroyed.
  // Only expected says which of them may still be used.
  std::vector<MeshRenderer*> boxes;
  std::vector<int> expected;  // indices into boxes, in enabling order
  for (int i = 0; i < kCount; ++i) {
    // Each box stands at x = i, so its matrix is unlike all the others and check can tell from the
    // matrix alone which box a draw belongs to.
    boxes.push_back(MakeBox("Box" + std::to_string(i), {static_cast<float>(i), 0, 0}, {1, 0, 0, 1}));
    expected.push_back(i);
  }
  // The ASSERT returns from this lambda only, not from the test. That is enough to keep the loop
  // from indexing past a frame that is too short, and later steps still report their own results.
  auto check = [&](const std::string& when) {
    RenderFrame frame = Build();
    ASSERT_EQ(frame.meshes.size(), expected.size()) << when;
    for (size_t k = 0; k < expected.size(); ++k)
      EXPECT_EQ(frame.meshes[k].model, boxes[static_cast<size_t>(expected[k])]->transform().localToWorldMatrix())
          << when << ", draw " << k;
  };
  // Changes the scene and the hand-built model together. Erasing keeps the others in their order,
  // which is what the system's list must do as well, with or without closing its holes.
  auto disable = [&](int i) {
    boxes[static_cast<size_t>(i)]->SetEnabled(false);
    std::erase(expected, i);
  };
  auto enable = [&](int i) {
    // Without this return the index would be added to expected a second time, while the system
    // keeps the renderer once and in its old place.
    if (boxes[static_cast<size_t>(i)]->enabled()) return;  // enabling an enabled one changes nothing
    boxes[static_cast<size_t>(i)]->SetEnabled(true);
    expected.push_back(i);
  };
  // Removes the 20 even boxes and leaves the 20 odd ones.
  for (int i = 0; i < kCount; i += 2) disable(i);  // half gone: no compaction yet
  check("every second one disabled");
  // Removes 1, 3 and so on up to 35, which leaves only 37 and 39 of the 40.
  for (int i = 1; i < kCount - 4; i += 2) disable(i);  // most gone: the holes are closed
  check("all but two disabled");
  // Box 39 is a multiple of 3 but still enabled, so it keeps its place. The order becomes 37, 39,
  // 0, 3, 6 and on to 36: 15 draws.
  for (int i = 0; i < kCount; i += 3) enable(i);
  // Going inactive and active again counts as a new enabling, so box 3 moves from the fourth place
  // to the end.
  boxes[3]->gameObject().SetActive(false);  // deactivating the object takes it out too
  std::erase(expected, 3);
  boxes[3]->gameObject().SetActive(true);
  expected.push_back(3);
  check("some enabled again, one re-activated");
  // From here on boxes[6] points to a destroyed component. It leaves expected, and the loop below
  // skips index 6, so neither check nor enable touches it again.
  scene.DestroyImmediate(&boxes[6]->gameObject());
  std::erase(expected, 6);
  for (int i = 0; i < kCount; ++i)
    if (i != 6 && std::find(expected.begin(), expected.end(), i) == expected.end()) enable(i);
  check("all enabled again but the destroyed one");
}

TEST_F(RenderSceneTest, TheLatestDirectionalLightIsTheSunAndTheLatestSeaIsDrawn) {
  MakeCamera("Eye", {0, 5, -10});
  auto* first = Make("Sun A")->AddComponent<Light>();
  auto* second = Make("Sun B")->AddComponent<Light>();
  second->gameObject().transform().LookAt({0, -1, 1});  // forward turned down and ahead
  second->SetColor({1, 0.5f, 0.25f});
  second->SetIntensity(1.5f);
  RenderFrame frame = Build();
  // Both sides are normalized, so only the direction counts and not the length the light stores.
  EXPECT_TRUE(Near(glm::normalize(frame.sun.direction), glm::normalize(glm::vec3(0, -1, 1))));
  EXPECT_EQ(frame.sun.color, glm::vec3(1, 0.5f, 0.25f));
  EXPECT_EQ(frame.sun.intensity, 1.5f);
  EXPECT_EQ(RenderSystem::Of(scene).sun(), second);
  // Disabling the latest light must bring back the earlier one, so the system has to remember
  // every enabled directional light and not just the current sun.
  second->SetEnabled(false);
  EXPECT_EQ(RenderSystem::Of(scene).sun(), first);

  auto* near = Make("Near sea", {1, -0.4f, 2})->AddComponent<WaterSurfaceRenderer>();
  near->outerRadius = 50.0f;
  auto* far = Make("Far sea", {0, -2, 0})->AddComponent<WaterSurfaceRenderer>();
  // The far sea was enabled last and would be drawn. Once it is disabled, the near one takes over
  // again.
  far->SetEnabled(false);
  frame = Build();
  ASSERT_TRUE(frame.water.enabled);
  EXPECT_EQ(frame.water.height, -0.4f);
  // The centre is the object's x and z, here 1 and 2. Its y of -0.4 becomes the height.
  EXPECT_EQ(frame.water.center, glm::vec2(1, 2));
  EXPECT_EQ(frame.water.outerRadius, 50.0f);
}

TEST_F(RenderSceneTest, HeadlessTheSystemBuildsNothingAndScreenshotsFail) {
  MakeCamera("Eye", {0, 5, -10});
  MakeBox("Box", {0, 0, 0}, {1, 0, 0, 1});
  // A full tick with a camera and a box present, so an empty frame can only come from the missing
  // renderer and not from an empty scene.
  scene.Tick(1.0f / 60.0f);
  RenderSystem& system = RenderSystem::Of(scene);
  EXPECT_TRUE(system.frame().meshes.empty()) << "no renderer attached: Render builds no frame";
  std::string error;
  // The call must report the failure through both its result and the error text, since no frame
  // will ever be drawn that could fulfil it.
  EXPECT_FALSE(system.CaptureScreenshot("/tmp/never.png", &error));
  EXPECT_NE(error.find("no renderer"), std::string::npos) << error;
}

TEST_F(RenderSceneTest, AFrameFillerAddsItsDrawsAfterTheComponents) {
  MakeBox("Box", {0, 0, 0}, {1, 0, 0, 1});
  int calls = 0;
  // Fillers run while the frame is being built and get the frame itself, not a copy: the particle
  // added here is found in the one Build returns. No camera is needed for this.
  RenderSystem::Of(scene).AddFrameFiller([&](Scene& s, RenderFrame& frame) {
    EXPECT_EQ(&s, &scene);
    EXPECT_EQ(frame.meshes.size(), 1u) << "the components are in before the fillers run";
    frame.particles.emplace_back();
    ++calls;
  });
  RenderFrame frame = Build();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(frame.particles.size(), 1u);
}

// [SECTION] Cameras.

TEST_F(RenderSceneTest, TheMainCameraIsTheLatestTaggedOneElseTheLatestEnabled) {
  EXPECT_EQ(Camera::main(), nullptr);
  Camera* tagged = MakeCamera("Tagged", {0, 1, -5});
  // The tag is set after the camera was enabled, so the choice has to follow the tag as it is now
  // and not as it was when the camera was added.
  tagged->gameObject().SetTag("MainCamera");
  Camera* later = MakeCamera("Later", {0, 2, -5});
  EXPECT_EQ(Camera::main(), tagged) << "a MainCamera tag wins over a later camera";
  // A disabled camera doesn't count, tagged or not, so the choice falls back to the latest enabled
  // one.
  tagged->SetEnabled(false);
  EXPECT_EQ(Camera::main(), later);
  Camera* latest = MakeCamera("Latest", {0, 3, -5});
  EXPECT_EQ(Camera::main(), latest);
  later->SetEnabled(false);
  later->SetEnabled(true);  // enabled again: the most recent one now
  EXPECT_EQ(Camera::main(), later);
  tagged->SetEnabled(true);
  EXPECT_EQ(Camera::main(), tagged);
  // The cameras stand at heights 1, 2 and 3, so the position in the frame tells which one was
  // used. The height of 1 belongs to the tagged one.
  EXPECT_EQ(Build().camera.position, glm::vec3(0, 1, -5)) << "the main camera is the one drawn";
}

TEST_F(RenderSceneTest, ProjectionsGoThroughTheObjectsPoseTheLensAndTheScreenSize) {
  Screen::SetSize(400, 800);
  Camera* camera = MakeCamera("Eye", {2, 6, -8}, {2, 0, 1});
  camera->fieldOfView = 50.0f;
  camera->nearClipPlane = 0.5f;

  // The point looked at is in the middle of the view, at its distance in front.
  const glm::vec3 target(2, 0, 1);
  glm::vec3 v = camera->WorldToViewportPoint(target);
  EXPECT_NEAR(v.x, 0.5f, 1e-4f);
  EXPECT_NEAR(v.y, 0.5f, 1e-4f);
  // z is a distance in world units, not a depth from 0 to 1. From (2, 6, -8) to (2, 0, 1) it is
  // the root of 36 + 81, about 10.8.
  EXPECT_NEAR(v.z, glm::length(target - glm::vec3(2, 6, -8)), 1e-3f);
  glm::vec3 s = camera->WorldToScreenPoint(target);
  EXPECT_NEAR(s.x, 200.0f, 1e-2f);
  EXPECT_NEAR(s.y, 400.0f, 1e-2f);

  // Higher in the world is higher on screen; the camera's right (its local -X) is screen right.
  EXPECT_GT(camera->WorldToScreenPoint(target + glm::vec3(0, 1, 0)).y, s.y);
  EXPECT_GT(camera->WorldToScreenPoint(target + camera->transform().TransformDirection({-1, 0, 0})).x, s.x);

  // A ray through the screen point of a world point passes through that point.
  const glm::vec3 point(3.5f, 0.7f, 2.0f);
  Ray ray = camera->ScreenPointToRay(camera->WorldToScreenPoint(point));
  // The distance along the ray to the spot nearest to the point. If the ray missed the point,
  // GetPoint would return that nearest spot and the comparison would fail. This relies on the
  // direction having length 1.
  const float along = glm::dot(point - ray.origin, ray.direction);
  EXPECT_TRUE(Near(ray.GetPoint(along), point, 1e-3f));
  // Away from the middle of the view the near plane is a little farther from the eye than 0.5,
  // hence the wide tolerance.
  EXPECT_NEAR(glm::length(ray.origin - glm::vec3(2, 6, -8)), 0.5f, 0.1f) << "rays start on the near plane";

  // The same through CameraView, and the screen size follows Screen.
  CameraView view = camera->View();
  EXPECT_EQ(view.screenSize, glm::ivec2(400, 800));
  EXPECT_EQ(view.fieldOfView, 50.0f);
  EXPECT_TRUE(Near(view.WorldToScreenPoint(point), camera->WorldToScreenPoint(point)));
  // Nothing on the camera is changed, yet the middle moves from x = 200 to 400 and the aspect from
  // 0.5 to 1: the size is read from Screen at every call.
  Screen::SetSize(800, 800);
  EXPECT_NEAR(camera->WorldToScreenPoint(target).x, 400.0f, 1e-2f);
  EXPECT_NEAR(camera->aspect(), 1.0f, 1e-6f);

  // A wider lens brings an off-centre point closer to the middle.
  const float offCentre = camera->WorldToViewportPoint(point).x - 0.5f;
  camera->fieldOfView = 80.0f;
  // Absolute values, because the point may lie on either side of the middle and only its distance
  // from there matters.
  EXPECT_LT(std::abs(camera->WorldToViewportPoint(point).x - 0.5f), std::abs(offCentre));
}

// [SECTION] Materials.

TEST_F(RenderSceneTest, EveryRendererOwnsItsMaterialCopiesIncluded) {
  MeshRenderer* original = MakeBox("Crate", {0, 0, 0}, {0.2f, 0.4f, 0.6f, 1});
  MeshRenderer* copy = Instantiate(*original, glm::vec3(2, 0, 0), glm::quat(1, 0, 0, 0));
  ASSERT_NE(copy, original);
  EXPECT_EQ(copy->material().color, original->material().color) << "the copy starts with the same look";
  // The pointers are compared, so this means one and the same mesh object and not merely equal
  // shapes. The material is the part that gets copied.
  EXPECT_EQ(copy->mesh(), original->mesh()) << "meshes are shared";
  copy->material().color = {1, 0, 0, 1};
  copy->material().opacity = 0.5f;
  EXPECT_EQ(original->material().color, glm::vec4(0.2f, 0.4f, 0.6f, 1));
  EXPECT_EQ(original->material().opacity, 1.0f);
  // The other direction: after the copy was changed, a change to the original must not reach the
  // copy either.
  original->SetColor({0, 1, 0, 1});
  EXPECT_EQ(copy->material().color, glm::vec4(1, 0, 0, 1));
}

TEST_F(RenderSceneTest, IdenticalPrimitivesShareOneMeshAndDifferentOnesDoNot) {
  MeshRenderer* a = MakeBox("A", {0, 0, 0}, Color::White());
  MeshRenderer* b = MakeBox("B", {1, 0, 0}, Color::White());
  MeshRenderer* big = MakeBox("Big", {2, 0, 0}, Color::White(), 2.0f);
  // Equal pointers, so the mesh must be looked up by its parameters. A size of 2 is enough to make
  // it a different one.
  EXPECT_EQ(a->mesh(), b->mesh());
  EXPECT_NE(a->mesh(), big->mesh());
  EXPECT_EQ(big->mesh()->Bounds().Size(), glm::vec3(2.0f));
  // The mesh is shared and stays around its own origin. Only the world bounds take in the object's
  // position.
  EXPECT_TRUE(Near(big->worldBounds().Center(), {2, 0, 0}));

  PrimitiveMesh flat;
  flat.shape = PrimitiveShape::Sphere;
  flat.segments = 6;
  flat.rings = 4;
  flat.flatShaded = true;
  a->SetPrimitive(flat);
  // Each face needs its own normal, so neighbouring triangles can't share vertices. A smooth
  // sphere would have fewer than three for each triangle.
  EXPECT_EQ(a->mesh()->VertexCount(), a->mesh()->TriangleCount() * 3) << "flat shading: three vertices a face";
  auto own = std::make_shared<const Mesh>(MeshPrimitives::Cone());
  a->SetMesh(own);
  EXPECT_EQ(a->mesh(), own) << "a mesh asset wins over the primitive";
}

// [SECTION] Content.

class RenderContentTest : public RenderSceneTest {
 protected:
  void SetUp() override {
    // The process id keeps runs going on at the same time out of each other's folder.
    root = fs::temp_directory_path() / ("brawl-render-content-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "Props");
  }
  void TearDown() override { fs::remove_all(root); }
  // The stream is a temporary, so the file is flushed and closed before the call returns and can
  // be loaded at once. The folder must already exist, because ofstream doesn't create one.
  void Write(const std::string& path, const std::string& text) { std::ofstream(root / path) << text; }

  fs::path root;
};

TEST_F(RenderContentTest, ComponentsReadEveryFieldFromContent) {
  // A single triangle with one face colour, the smallest mesh that shows both the geometry and the
  // colours arriving.
  Write("Props/Shard.json", R"({"kind": "Mesh", "vertices": [[0, 0, 0], [1, 0, 0], [0, 1, 0]],
                                "triangles": [[0, 1, 2]], "faceColors": ["#ff0000"]})");
  fs::create_directories(root / "Scenes");
  Write("Scenes/Test.json", R"({"kind": "Scene", "objects": [
    {"name": "Eye", "tag": "MainCamera", "position": [0, 10, -8], "components": [
      {"type": "Camera", "fields": {"fieldOfView": 45, "nearClipPlane": 0.5, "farClipPlane": 120,
        "skyTopColor": "#102030", "skyBottomColor": [0.5, 0.6, 0.7], "ambientIntensity": 0.4,
        "fogAmount": 0.5, "fogStart": 10, "fogEnd": 60, "rimStrength": 0.1, "shadowColor": "#000000"}}]},
    {"name": "Sun", "rotation": [50, 30, 0], "components": [
      {"type": "Light", "fields": {"type": "Directional", "color": "#ffeecc", "intensity": 1.2, "wrap": 0.7}}]},
    {"name": "Spot", "position": [0, 5, 0], "rotation": [90, 0, 0], "components": [
      {"type": "Light", "fields": {"type": "Spot", "color": "#ff6020", "intensity": 3, "spotAngle": 25,
        "range": 12, "softness": 0.3}}]},
    {"name": "Crate", "position": [1, 0.5, 0], "components": [
      {"type": "MeshRenderer", "fields": {
        "primitive": {"shape": "Box", "size": [1, 2, 3], "flatShaded": true},
        "material": {"color": "#ff8000", "opacity": 0.5, "lit": false, "emissive": true,
                     "emissiveStrength": 0.3, "doubleSided": true}}},
      {"type": "BlobShadow", "fields": {"radius": 0.8, "opacity": 0.5, "fadeHeight": 4, "maxDistance": 10}}]},
    {"name": "Shard", "components": [{"type": "MeshRenderer", "fields": {"mesh": {"asset": "Props/Shard"}}}]},
    {"name": "Name", "position": [0, 2, 0], "components": [
      {"type": "TextMesh", "fields": {"text": "Razor", "size": 0.7, "color": "#ffcc00", "alignment": "Left",
        "verticalAlignment": "Bottom", "outlineWidth": 0.1, "outlineColor": "#101020", "billboard": false,
        "depthTest": false}}]},
    {"name": "Sea", "position": [0, -0.4, 0], "components": [
      {"type": "WaterSurface", "fields": {"innerRadius": 6, "outerRadius": 90, "shoreRadius": 9.5,
        "shallowColor": "#40d0e0", "deepColor": "#1060c0", "foamColor": "#ffffff", "waveHeight": 0.1,
        "bandSpeed": 0.5}}]}
  ]})");
  Resources resources(root);
  // The path is relative to root and has no extension. If loading fails, the test stops here and
  // shows the loader's message, since all later checks would fail for the same reason.
  ASSERT_TRUE(resources.LoadScene("Scenes/Test", scene)) << resources.lastError();

  RenderFrame frame = Build({300, 600});
  EXPECT_EQ(frame.camera.fieldOfView, 45.0f);
  EXPECT_EQ(frame.camera.nearClip, 0.5f);
  EXPECT_EQ(frame.camera.farClip, 120.0f);
  EXPECT_EQ(frame.camera.screenSize, glm::ivec2(300, 600));
  // Colours come in two forms here: hex text, where each byte is divided by 255, and the plain
  // numbers of the bottom colour, taken as they are.
  EXPECT_TRUE(Near(frame.sky.top, glm::vec3(0x10, 0x20, 0x30) / 255.0f));
  EXPECT_TRUE(Near(frame.sky.bottom, {0.5f, 0.6f, 0.7f}));
  EXPECT_EQ(frame.fog.amount, 0.5f);
  EXPECT_EQ(frame.rimStrength, 0.1f);
  EXPECT_EQ(frame.sun.intensity, 1.2f);
  EXPECT_EQ(frame.sun.wrap, 0.7f);
  ASSERT_EQ(frame.spotLights.size(), 1u);
  EXPECT_EQ(frame.spotLights[0].range, 12.0f);
  EXPECT_EQ(frame.spotLights[0].softness, 0.3f);
  EXPECT_TRUE(Near(frame.spotLights[0].direction, {0, -1, 0})) << "pitched 90 degrees: looking down";

  // The draws follow the order of the objects in the file, so 0 is the crate and 1 the shard.
  ASSERT_EQ(frame.meshes.size(), 2u);
  const Material& m = frame.meshes[0].material;
  EXPECT_TRUE(Near(glm::vec3(m.color), glm::vec3(1.0f, 0x80 / 255.0f, 0.0f)));
  EXPECT_EQ(m.opacity, 0.5f);
  EXPECT_FALSE(m.lit);
  EXPECT_TRUE(m.emissive);
  EXPECT_EQ(m.emissiveStrength, 0.3f);
  EXPECT_TRUE(m.doubleSided);
  EXPECT_EQ(frame.meshes[0].mesh->Bounds().Size(), glm::vec3(1, 2, 3));
  EXPECT_EQ(frame.meshes[1].mesh->TriangleCount(), 1u);
  ASSERT_TRUE(frame.meshes[1].mesh->HasColors());
  // The colour was given for the face and has to end up on its vertices.
  EXPECT_EQ(frame.meshes[1].mesh->colors[0], glm::vec4(1, 0, 0, 1));

  ASSERT_EQ(frame.shadows.size(), 1u);
  // The crate stands at height 0.5, but its shadow lies at height 0 below it. That is well under
  // the fade height of 4, so the shadow is still drawn.
  EXPECT_EQ(frame.shadows[0].position, glm::vec3(1, 0, 0));
  ASSERT_EQ(frame.labels.size(), 1u);
  const TextLabel& label = frame.labels[0];
  EXPECT_EQ(label.text, "Razor");
  EXPECT_EQ(label.size, 0.7f);
  EXPECT_EQ(label.align, TextAlign::Left);
  EXPECT_EQ(label.valign, TextVAlign::Bottom);
  EXPECT_FALSE(label.billboard);
  EXPECT_FALSE(label.depthTest);
  EXPECT_EQ(label.outlineWidth, 0.1f);
  ASSERT_TRUE(frame.water.enabled);
  EXPECT_EQ(frame.water.innerRadius, 6.0f);
  EXPECT_EQ(frame.water.bandSpeed, 0.5f);
}

TEST_F(RenderContentTest, ContentErrorsNameTheFileAndThePointer) {
  struct Case {
    const char* name;
    const char* fields;    // the MeshRenderer's fields
    const char* mesh;      // Props/Bad.json, when used
    const char* expected;  // part of the error
  };
  // The first two cases and the third fail in the scene file itself, the last two in the mesh file
  // it refers to. There the message must name Props/Bad.json and a pointer inside that file.
  // Indices in a pointer count from 0, so /triangles/0/2 is the third corner of the first
  // triangle.
  const Case cases[] = {
      {"unknown material key", R"({"material": {"colour": "#ff0000"}})", nullptr,
       "/objects/0/components/0/fields/material/colour: unknown material key"},
      {"opacity out of range", R"({"material": {"opacity": 2}})", nullptr,
       "fields/material/opacity: opacity is between 0 and 1"},
      {"unknown shape", R"({"primitive": {"shape": "Donut"}})", nullptr, "fields/primitive/shape: unknown value"},
      {"bad mesh asset", R"({"mesh": {"asset": "Props/Bad"}})",
       R"({"kind": "Mesh", "vertices": [[0, 0, 0], [1, 0, 0], [0, 1, 0]], "triangles": [[0, 1, 7]]})",
       "Props/Bad.json: /triangles/0/2: index 7 is out of range (3 vertices)"},
      {"mesh asset with a typo", R"({"mesh": {"asset": "Props/Bad"}})",
       R"({"kind": "Mesh", "vertices": [[0, 0, 0], [1, 0, 0], [0, 1, 0]], "triangle": [[0, 1, 2]]})",
       "Props/Bad.json: /triangle: unknown key"},
  };
  fs::create_directories(root / "Scenes");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.mesh) Write("Props/Bad.json", c.mesh);
    // Puts the case's fields into an otherwise correct scene, so the error found can only come
    // from them.
    Write("Scenes/Bad.json", std::string(R"({"kind": "Scene", "objects": [{"name": "Thing", "components": [
      {"type": "MeshRenderer", "fields": )") +
                                 c.fields + "}]}]}");
    // Both the Resources and the Scene are new for each case: a Props/Bad.json loaded earlier
    // can't be used again, and no objects of a failed load are carried over.
    Resources resources(root);
    Scene bad;
    EXPECT_FALSE(resources.LoadScene("Scenes/Bad", bad));
    // Looks for a part of the message only, so the text around the file name and pointer may
    // change without breaking the test.
    EXPECT_NE(resources.lastError().find(c.expected), std::string::npos) << resources.lastError();
  }
}

// [SECTION] Blob shadows.

TEST_F(RenderSceneTest, WithoutPhysicsTheShadowLiesOnTheGroundPlaneAndFadesWithHeight) {
  auto* caster = Make("Ball", {2, 0.5f, 3})->AddComponent<BlobShadowCaster>();
  caster->radius = 1.0f;
  caster->opacity = 0.5f;
  caster->fadeHeight = 4.0f;
  struct Case {
    float height;
    bool drawn;
    float radius, opacity;
  };
  // Opacity falls evenly with height: 0.5 * (1 - 2 / 4) = 0.25 at height 2 and nothing at 4, where
  // the shadow is dropped. The radius shrinks more slowly, to 0.8 at half way. Below the ground
  // plane there is no shadow at all. The zeros of the undrawn cases are never compared.
  for (const Case& c : {Case{0.0f, true, 1.0f, 0.5f}, Case{2.0f, true, 0.8f, 0.25f}, Case{4.0f, false, 0, 0},
                        Case{-0.5f, false, 0, 0}}) {
    SCOPED_TRACE(c.height);
    caster->transform().SetPosition({2, c.height, 3});
    BlobShadow shadow;
    // The result says whether there is a shadow, so its values are looked at only when it is true.
    ASSERT_EQ(caster->ComputeShadow(shadow), c.drawn);
    if (!c.drawn) continue;
    EXPECT_EQ(shadow.position, glm::vec3(2, 0, 3));
    EXPECT_EQ(shadow.normal, glm::vec3(0, 1, 0));
    EXPECT_NEAR(shadow.radius, c.radius, 1e-5f);
    EXPECT_NEAR(shadow.opacity, c.opacity, 1e-5f);
  }
}

// [SECTION] Tweens.

TEST_F(RenderSceneTest, TweensChangeOneRenderersMaterialAndTheLightsProperties) {
  MeshRenderer* a = MakeBox("A", {0, 0, 0}, {0, 0, 0, 1});
  // Copied before any tween starts. One renderer then gets the colour tween and the other the
  // opacity tween, so a shared material would change both.
  MeshRenderer* b = Instantiate(*a, glm::vec3(1, 0, 0), glm::quat(1, 0, 0, 0));
  auto* label = Make("Label")->AddComponent<TextMesh>();
  auto* light = Make("Spot")->AddComponent<Light>();
  light->SetType(LightType::Spot);
  // Linear on every tween, so that half of the time means half of the change and the expected
  // values are plain averages.
  TweenMaterialColor(*a, {1, 0.5f, 0, 1}, 1.0f).SetEase(Ease::Linear);
  TweenMaterialOpacity(*b, 0.0f, 1.0f).SetEase(Ease::Linear);
  TweenTextColor(*label, {1, 0, 0, 0}, 1.0f).SetEase(Ease::Linear);
  TweenLightColor(*light, {0, 0, 1, 1}, 1.0f).SetEase(Ease::Linear);
  TweenLightIntensity(*light, 3.0f, 1.0f).SetEase(Ease::Linear);
  TweenSpotAngle(*light, 90.0f, 1.0f).SetEase(Ease::Linear);

  // The first tick only starts the tweens, so 31 ticks make 30 steps of 1/60, or 0.5 of the one
  // second.
  for (int i = 0; i < 31; ++i) scene.Tick(1.0f / 60.0f);  // half way: the tweens began on frame 1
  // A single frame moves this value by about 0.017, so a tolerance of 0.02 allows hardly more than
  // one frame of difference.
  EXPECT_NEAR(a->material().color.r, 0.5f, 0.02f);
  EXPECT_NEAR(a->material().color.g, 0.25f, 0.02f);
  EXPECT_EQ(a->material().opacity, 1.0f);
  EXPECT_EQ(b->material().color, glm::vec4(0, 0, 0, 1)) << "the copy's colour is its own";
  EXPECT_NEAR(b->material().opacity, 0.5f, 0.02f);
  EXPECT_NEAR(label->color.g, 0.5f, 0.02f);
  EXPECT_NEAR(label->color.a, 0.5f, 0.02f);
  // A new light's blue is taken as 0.88, so half way to 1 it is 0.44 + 0.5 = 0.94. The next two
  // lines rest on defaults in the same way: an intensity of 2 is half way from 1 to 3, and 60
  // degrees half way from 30 to 90.
  EXPECT_NEAR(light->color().b, 0.5f + 0.5f * 0.88f, 0.02f);
  EXPECT_NEAR(light->intensity(), 2.0f, 0.05f);
  EXPECT_NEAR(light->spotAngle(), 60.0f, 1.5f);
  // Makes 71 ticks in all, past the end of the second. The comparisons are exact because a
  // finished tween must rest on its target, neither short of it nor beyond.
  for (int i = 0; i < 40; ++i) scene.Tick(1.0f / 60.0f);
  EXPECT_EQ(a->material().color, glm::vec4(1, 0.5f, 0, 1));
  EXPECT_EQ(b->material().opacity, 0.0f);
  EXPECT_EQ(light->intensity(), 3.0f);
  EXPECT_EQ(light->spotAngle(), 90.0f);
}

}  // namespace
}  // namespace engine
