// [UI][Joystick] The game's minimal joystick visual: the base stays where the first touch was while
// shown, and the knob follows the finger within 100 pixels of it.

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/EngineTypes.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/core/GameTypes.h"
#include "game/core/VDBehaviour.h"
#include "game/ui/Joystick.h"

namespace {

// Builds a small canvas with a base and a knob as its child, then drives the visual through touch,
// drag, release and a new touch, comparing screen centres after each move. The first Display after
// hiding fixes the base; later ones move only the knob, until Released hides the base and frees it
// to be placed again.
TEST(JoystickVisualTest, TheBaseStaysAtTheFirstTouchAndTheKnobKeepsWithinItsRange) {
  engine::RegisterEngineTypes();
  RegisterGameTypes();
  VDBehaviour::ClearServices();
  engine::Scene scene;
  engine::UiSystem& ui = engine::UiSystem::Of(scene);
  engine::GameObject* root = scene.CreateGameObject("Canvas");
  root->AddComponent<engine::RectTransform>();
  root->AddComponent<engine::Canvas>();
  auto element = [&](engine::GameObject& parent, const char* name) {
    engine::GameObject* o = scene.CreateGameObject(name);
    o->transform().SetParent(&parent.transform(), false);
    o->AddComponent<engine::RectTransform>()->Place({0.5f, 0.5f}, {0, 0}, {200, 200});
    return o;
  };
  engine::GameObject* base = element(*root, "Base");
  engine::GameObject* knob = element(*base, "Knob");
  auto* visual = base->AddComponent<Vandrel::Joystick>();
  visual->tapPos = knob->GetComponent<engine::RectTransform>();
  // The base starts hidden so that the first Display counts as a new touch and places it.
  base->SetActive(false);
  ui.Layout(1080, 2340);
  // Both centres are taken in screen pixels, so the knob can be compared with the finger although
  // it is a child of the base.
  auto centre = [](engine::GameObject* o) { return o->GetComponent<engine::RectTransform>()->ScreenCenter(); };
  auto expectAt = [](glm::vec2 actual, glm::vec2 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 0.01f) << what;
    EXPECT_NEAR(actual.y, expected.y, 0.01f) << what;
  };

  visual->Display({300, 600});
  EXPECT_TRUE(base->activeSelf()) << "shown by the touch";
  expectAt(centre(base), {300, 600}, "the base under the finger");
  expectAt(centre(knob), {300, 600}, "the knob too");

  // The offset from the base is (60, 80), whose length is exactly 100, so the knob is at the limit
  // and not yet held back.
  visual->Display({360, 680});  // 100 away: within range
  expectAt(centre(base), {300, 600}, "the base stays where the first touch was");
  expectAt(centre(knob), {360, 680}, "the knob under the finger");

  // The offset (150, 200) is 250 long; scaled by 100/250 it becomes (60, 80), which keeps the
  // direction.
  visual->Display({300 + 150, 600 + 200});  // 250 away
  expectAt(centre(base), {300, 600}, "still");
  expectAt(centre(knob), {300 + 60, 600 + 80}, "100 from the base, towards the finger");
  EXPECT_NEAR(glm::distance(centre(knob), centre(base)), Vandrel::Joystick::KNOB_RANGE, 0.01f);

  visual->Released();
  EXPECT_FALSE(base->activeSelf());
  // Without the release in between, the base would have stayed at (300, 600) and the knob would
  // have stopped 100 pixels from it.
  visual->Display({700, 900});
  expectAt(centre(base), {700, 900}, "shown again where the next touch lands");
}

}  // namespace
