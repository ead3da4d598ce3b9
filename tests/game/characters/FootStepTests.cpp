// Footprints: when and where a running fighter leaves them, and that they carry its colour as drawn.

#include <gtest/gtest.h>

#include <glm/gtc/type_ptr.hpp>

#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/RenderSystem.h"
#include "game/characters/Character.h"
#include "game/characters/FootStep.h"
#include "game/core/Game.h"
#include "game/core/Map.h"
#include "game/core/Player.h"
#include "tests/game/core/GameFixture.h"

namespace {

// One timeline runs through the whole test: prints while running, none in the air, none after
// Cancel, then expiry. Each phase relies on the count of three left by the first.
TEST(FootStepTest, RunningFightersLeaveAlternatingPrintsThatFadeAndStopWhenAirborneOrCancelled) {
  GameFixture world(2, 1);
  ASSERT_TRUE(world.Load());
  world.Run(0.1f);
  Game* game = VDBehaviour::GAME.Get();
  Character* you = VDBehaviour::PLAYER->character();
  Character* bot = game->map()->GetCharacters()[1];
  EXPECT_FALSE(you->gameObject().FindDescendant("FootStep")->activeSelf()) << "the template print is hidden";
  EXPECT_EQ(you->foots()->footColor(), engine::Color(1, 0, 0, 1)) << "prints take the fighter's colour";
  game->SetState(Game::States::Playing);
  bot->foots()->Cancel();  // only the player's prints below
  // Reads the trash afresh on every call. The returned pointers are borrowed from the trash, so
  // they must not be used after a print has expired.
  auto prints = [&] {
    std::vector<engine::GameObject*> out;
    for (auto& child : game->trash()->gameObject().children()) out.push_back(child.get());
    return out;
  };
  // The fourth print would be due at 4 * 0.275 = 1.1 s, so stopping at 1.0 s gives exactly three.
  world.Run(1.0f);  // prints at 0.275, 0.55, 0.825
  std::vector<engine::GameObject*> dropped = prints();
  ASSERT_EQ(dropped.size(), 3u);
  // Each dropped print holds both feet as children 0 and 1, and exactly one of them is active.
  EXPECT_TRUE(dropped[0]->transform().GetChild(0)->gameObject().activeSelf());
  EXPECT_FALSE(dropped[0]->transform().GetChild(1)->gameObject().activeSelf());
  EXPECT_FALSE(dropped[1]->transform().GetChild(0)->gameObject().activeSelf()) << "feet alternate";
  EXPECT_TRUE(dropped[1]->transform().GetChild(1)->gameObject().activeSelf());
  EXPECT_NEAR(dropped[0]->transform().position().y, you->transform().position().y + 0.01f, 1e-5f);

  // Off the floor the floor probe finds the fighter airborne.
  const glm::vec3 standing = you->transform().position();
  you->transform().SetPosition(standing + glm::vec3(0, 2, 0));
  world.Run(1.0f);
  EXPECT_TRUE(you->isFalling());
  // printsDropped is a running total, so unlike the trash's child count it does not shrink as
  // prints expire. The second in the air spans three print intervals.
  EXPECT_EQ(you->foots()->printsDropped(), 3) << "none while airborne";
  you->transform().SetPosition(standing);
  world.Run(0.05f);
  EXPECT_FALSE(you->isFalling()) << "landed";
  // Cancelled only after landing, so being airborne cannot be what holds the prints back in the
  // next second.
  you->foots()->Cancel();
  world.Run(1.0f);
  EXPECT_EQ(you->foots()->printsDropped(), 3) << "none once cancelled";
  // The last print fell at 0.825 s and expires at 5.825 s; the runs add up to 1 + 1 + 0.05 + 1 + 3
  // = 6.05 s.
  world.Run(3.0f);
  EXPECT_TRUE(prints().empty()) << "each print lasts 5 s";
}

// The prints are mesh renderers (a faint dark disc in the template): what the renderer is handed
// for each dropped print is the fighter's own colour, with the template's faint alpha, and the
// print keeps the size it has on the fighter.
TEST(FootStepTest, EachFightersPrintsAreDrawnInItsOwnColour) {
  GameFixture world(2, 1);
  // Must be written before Load reads it. The root's scale 0.25 times the FootStep's 4 gives each
  // foot a world scale of 1, which a dropped print has to keep without its fighter as parent.
  world.Write("Fighters/Fighter.json", R"({"kind": "Template", "root": {"name": "Fighter", "scale": [0.25, 0.25, 0.25],
      "components": [{"type": "Character"}, {"type": "FootStep"}],
      "children": [{"name": "FootStep", "scale": [4, 4, 4], "children": [
        {"name": "Left", "position": [0.1, 0, 0], "components": [{"type": "MeshRenderer", "fields": {
          "primitive": {"shape": "Disc", "radius": 0.07}, "material": {"color": "#00000040", "lit": false}}}]},
        {"name": "Right", "position": [-0.1, 0, 0], "components": [{"type": "MeshRenderer", "fields": {
          "primitive": {"shape": "Disc", "radius": 0.07}, "material": {"color": "#00000040", "lit": false}}}]}]}]}})");
  ASSERT_TRUE(world.Load()) << world.resources->lastError();
  world.Run(0.1f);
  Game* game = VDBehaviour::GAME.Get();
  std::vector<Character*> fighters = game->map()->GetCharacters();
  ASSERT_EQ(fighters.size(), 2u);
  game->SetState(Game::States::Playing);
  world.Run(0.3f);  // one print each at 0.275 s

  engine::RenderFrame frame;
  engine::RenderSystem::Of(*world.scene).BuildFrame(frame, {540, 1170});
  // Indexed by owner: red for fighter 0, green for fighter 1. The template's alpha 0x40 is 64/255,
  // about 0.251.
  const engine::Color expected[] = {engine::Color(1, 0, 0, 0.25f), engine::Color(0, 1, 0, 0.25f)};
  int found = 0;
  for (auto& print : game->trash()->gameObject().children()) {
    engine::MeshRenderer* drawn = nullptr;
    // Without the `true` argument used further down, hidden children are skipped, so this finds
    // the visible foot.
    for (engine::MeshRenderer* r : print->GetComponentsInChildren<engine::MeshRenderer>()) drawn = r;
    ASSERT_NE(drawn, nullptr);
    EXPECT_NEAR(drawn->transform().lossyScale().x, 1.0f, 1e-5f) << "as big as on the fighter";
    const glm::mat4 model = drawn->transform().localToWorldMatrix();
    const engine::MeshDraw* draw = nullptr;
    // The draw is matched to its renderer by exact matrix equality, which holds only while nothing
    // moves between BuildFrame and here.
    for (const engine::MeshDraw& d : frame.meshes)
      if (d.model == model) draw = &d;
    ASSERT_NE(draw, nullptr) << "the print is in the frame";
    int drawsOfThisPrint = 0;
    // Counts draws for both feet, the hidden one included. The feet lie at x 0.1 and -0.1, so
    // their matrices differ and a drawn hidden foot would raise the sum to 2.
    for (engine::MeshRenderer* r : print->GetComponentsInChildren<engine::MeshRenderer>(true))
      for (const engine::MeshDraw& d : frame.meshes) drawsOfThisPrint += d.model == r->transform().localToWorldMatrix();
    EXPECT_EQ(drawsOfThisPrint, 1) << "one foot drawn, the other one hidden";
    // Which fighter dropped it: the one standing where it lies.
    const glm::vec3 at = print->transform().position();
    // Height is left out because a print lies slightly above the fighter's position. Any print not
    // within a centimetre of fighter 0 is put down to fighter 1.
    const int owner = glm::distance(glm::vec2(at.x, at.z), glm::vec2(fighters[0]->transform().position().x,
                                                                     fighters[0]->transform().position().z)) < 0.01f
                          ? 0
                          : 1;
    const engine::Color want = expected[owner];
    EXPECT_NEAR(draw->material.color.r, want.r, 1e-3f) << "fighter " << owner;
    EXPECT_NEAR(draw->material.color.g, want.g, 1e-3f) << "fighter " << owner;
    EXPECT_NEAR(draw->material.color.b, want.b, 1e-3f) << "fighter " << owner;
    EXPECT_NEAR(draw->material.color.a, want.a, 1e-2f) << "fighter " << owner;
    // One bit per owner: 1 for fighter 0 and 2 for fighter 1, so 3 needs both, and two prints from
    // the same fighter cannot reach it.
    found |= 1 << owner;
  }
  EXPECT_EQ(found, 3) << "both fighters' prints are drawn";
}

}  // namespace
