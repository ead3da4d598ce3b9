// The fighter's looks: blob shadows, nickname labels, visibility on screen, colour helpers.

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/EngineTypes.h"
#include "engine/core/Layers.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "game/camera/Cam.h"
#include "game/characters/Character.h"
#include "game/characters/ColorHelpers.h"
#include "game/characters/Pseudo.h"
#include "game/characters/ShadowDisplay.h"
#include "game/core/GameTypes.h"

namespace {

// Checks the visible side of a fighter by ticking a small engine scene and reading back
// transforms, text and colours. The fixture gives each test a fresh scene holding one ground box,
// and tests add their own objects and components to it. Components that work over time are
// advanced through Run, while the label's text, the visibility query and the gradient are checked
// straight after the call. VDBehaviour's services are shared statically, so they are cleared on
// both sides of a test.
class PresentationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VDBehaviour::ClearServices();
    engine::RegisterEngineTypes();
    RegisterGameTypes();  // names the layers
    // The box is 1 high and centred at y = -0.5, so its top lies at y = 0 and heights in the tests
    // are distances above the floor. The layer lookup by name must come after the layers are
    // named.
    engine::GameObject* floor = scene.CreateGameObject("Floor");
    floor->SetLayer(engine::Layers::NameToLayer("Ground"));
    floor->transform().SetPosition({0, -0.5f, 0});
    floor->AddComponent<engine::BoxCollider>()->SetSize({40, 1, 40});
  }
  // Runs before the scene member is destroyed, so a service such as CAM does not outlive the
  // objects it points to.
  void TearDown() override { VDBehaviour::ClearServices(); }
  // Fixed steps keep timings countable: 12 frames are 0.2 s, whatever the real speed of the
  // machine.
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) scene.Tick(1 / 60.0f);
  }
  engine::Scene scene;
};

TEST_F(PresentationTest, ShadowScalesWithHeightAndVanishesOutOfReach) {
  auto shadowTemplate = engine::GameObject::CreateDetached("Blob");
  struct Case {
    float height;
    float expectedScale;
  };
  for (const Case& c : {Case{4, 0.25f}, Case{0.5f, 1.0f}, Case{20, 0.0f}}) {
    engine::GameObject* object = scene.CreateGameObject("Prop");
    object->transform().SetPosition({0, c.height, 0});
    auto* display = object->AddComponent<ShadowDisplay>();
    // A raw pointer: the local shadowTemplate keeps the template alive through all three cases.
    display->shadow = shadowTemplate.get();
    Run(6);  // Start makes the shadow; the fifth frame places it
    engine::GameObject* blob = display->shadowInstance();
    ASSERT_NE(blob, nullptr);
    EXPECT_NEAR(blob->transform().localScale().x, c.expectedScale, 1e-4f) << "height " << c.height;
    // At scale 0 the blob has nothing to show, so its position is left unchecked; otherwise it
    // sits 0.02 above the floor's top.
    if (c.expectedScale > 0) {
      EXPECT_NEAR(blob->transform().position().y, 0.02f, 1e-4f);
    }
    // No frame runs between the toggles and the checks, so the blob must follow the component at
    // once.
    display->SetEnabled(false);
    EXPECT_FALSE(blob->activeSelf()) << "disabling hides the shadow";
    display->SetEnabled(true);
    EXPECT_TRUE(blob->activeSelf());
  }
}

TEST_F(PresentationTest, LabelShowsTheNameAndShrinksAwayAtDeath) {
  engine::GameObject* fighter = scene.CreateGameObject("Fighter");
  engine::GameObject* text = scene.CreateGameObject("Text");
  text->transform().SetParent(&fighter->transform());
  auto* label = text->AddComponent<engine::TextMesh>();
  auto* pseudo = fighter->AddComponent<Pseudo>();
  pseudo->pseudo = label;
  pseudo->Init("Razor");
  EXPECT_EQ(label->text, "Razor");
  EXPECT_TRUE(label->billboard) << "the label always faces the camera";
  pseudo->Disapear();
  float peak = 0;
  // Sampled after every frame because the peak is passed in mid-run: growth takes 12 frames, and
  // 20 frames reach into the shrinking.
  for (int i = 0; i < 20; ++i) {
    Run(1);
    peak = std::max(peak, text->transform().localScale().x);
  }
  EXPECT_NEAR(peak, 1.2f, 0.01f) << "it grows to 1.2 times its size first";
  // Together with the 20 frames above this makes 46, about 0.77 s, which leaves a few frames to
  // spare after the 0.7 s tween.
  Run(26);  // 0.2 s + 0.5 s have passed (and the frame the tween starts on)
  EXPECT_NEAR(text->transform().localScale().x, 0.0f, 1e-4f);
}

TEST_F(PresentationTest, VisibilityOnScreenIsStrictAtTheEdgesAndFalseBehindTheCamera) {
  engine::GameObject* rig = scene.CreateGameObject("Cam");
  auto* cam = rig->AddComponent<Cam>();
  auto* camera = rig->AddComponent<engine::Camera>();
  cam->vdCamera = camera;
  rig->transform().SetPosition({0, 0, -10});  // looking along +Z
  engine::GameObject* object = scene.CreateGameObject("Fighter");
  auto* fighter = object->AddComponent<Character>();
  VDBehaviour::CAM = cam;

  object->transform().SetPosition({0, 0, 0});
  EXPECT_TRUE(fighter->IsVisibleOnScreen(0));
  object->transform().SetPosition({0, 0, -20});
  EXPECT_FALSE(fighter->IsVisibleOnScreen(0)) << "behind the camera";
  // Just outside and just inside each side edge of the view.
  auto placeAt = [&](float viewportX) {
    // A point along the ray through a viewport position projects back to that position, so the
    // object lands exactly 0.002 of the view's width to either side of an edge.
    engine::Ray ray = camera->ViewportPointToRay({viewportX, 0.5f, 0});
    object->transform().SetPosition(ray.origin + ray.direction * 10.0f);
  };
  for (auto [outside, inside] : {std::pair{-0.002f, 0.002f}, std::pair{1.002f, 0.998f}}) {
    placeAt(outside);
    EXPECT_FALSE(fighter->IsVisibleOnScreen(0)) << outside;
    // The same spot passes with 0.1 because it is only 0.002 beyond the edge.
    EXPECT_TRUE(fighter->IsVisibleOnScreen(0.1f)) << "a wider ratio takes it in";
    placeAt(inside);
    EXPECT_TRUE(fighter->IsVisibleOnScreen(0)) << inside;
  }
}

TEST_F(PresentationTest, ColourHelpersTintTheirRenderer) {
  engine::GameObject* source = scene.CreateGameObject("Source");
  auto* sourceRenderer = source->AddComponent<engine::MeshRenderer>();
  sourceRenderer->SetColor({0.2f, 0.4f, 0.6f, 1});
  engine::GameObject* copy = scene.CreateGameObject("Copy");
  auto* copyRenderer = copy->AddComponent<engine::MeshRenderer>();
  auto* copier = copy->AddComponent<CopyColor>();
  copier->toCopy = sourceRenderer;
  copier->colorOffset = {0.1f, 0.1f, 0.1f, 0};
  Run(3);
  // Source plus offset per channel: 0.2 + 0.1 for red, 0.6 + 0.1 for blue.
  EXPECT_NEAR(copyRenderer->color().r, 0.3f, 1e-5f);
  EXPECT_NEAR(copyRenderer->color().b, 0.7f, 1e-5f);

  ColorGradient gradient;
  gradient.keys = {{0, {1, 0, 0, 1}}, {1, {0, 0, 1, 1}}};
  // Halfway between the red key at 0 and the blue key at 1, each contributes half; past the last
  // key, at 2, the last colour holds.
  EXPECT_EQ(gradient.Evaluate(0.5f), engine::Color(0.5f, 0, 0.5f, 1));
  EXPECT_EQ(gradient.Evaluate(2), engine::Color(0, 0, 1, 1));
}

}  // namespace
