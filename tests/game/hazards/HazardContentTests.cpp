// [Content] The shipped event arenas' hazards over a long game, and the bouncer pad's spring.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "engine/anim/Animator.h"
#include "game/hazards/Boulder.h"
#include "game/hazards/Thunder.h"
#include "tests/game/ArenaWorld.h"

namespace {

constexpr int kCannonArenaLevel = 3;  // NewMaps/Map0: boulders, thunder and the cannon
constexpr int kPadArenaLevel = 6;     // NewMaps/Map1: fire vents and bouncer pads

// Five minutes of play on the cannon's arena, with nobody fighting (the bots held, the player's
// fighter left alone), so the game never ends: whatever the hazards make is gone again within its
// lifetime. Of each kind at most as many are alive as its lifetime spans periods: a bomb (8 s, one a
// 7 s shot) and its explosion, a boulder's burst (1.5 s, one a 2 s drop; a burst on a fighter may
// come close to another's fall into the sea), a thunder strike (2 s, one a 3 s strike), and the
// boulders rolling from the rim to the sea.
TEST(HazardContent, NothingAHazardMakesPilesUpOverFiveMinutes) {
  ArenaWorld world(false, kCannonArenaLevel);
  ASSERT_TRUE(world.loaded) << world.resources->lastError();
  world.Play();
  const std::map<std::string, int> most = {
      {"Bomb", 2}, {"Explosion", 1}, {"BoulderEffect", 3}, {"Boulder", 6}, {"Thunder", 1}};
  std::map<std::string, int> highest, seenLastMinute;
  for (int second = 1; second <= 300; ++second) {
    world.Seconds(1);
    std::map<std::string, int> alive;
    for (auto& child : world.game()->trash()->gameObject().children()) ++alive[child->name()];
    alive["Boulder"] = static_cast<int>(world.map()->gameObject().GetComponentsInChildren<Boulder>().size());
    alive["Thunder"] = static_cast<int>(world.map()->gameObject().GetComponentsInChildren<Thunder>().size());
    for (const auto& [kind, n] : alive) {
      highest[kind] = std::max(highest[kind], n);
      if (second > 240) seenLastMinute[kind] += n;
    }
  }
  EXPECT_EQ(world.game()->state(), Game::States::Playing) << "the game ran all along";
  for (const auto& [kind, bound] : most) {
    EXPECT_LE(highest[kind], bound) << kind << " alive at once";
    EXPECT_GT(seenLastMinute[kind], 0) << kind << ": still made in the fifth minute";
  }
}

// A fighter stepping on a pad makes it spring: the "Bounce" clip squashes the plate down, throws it
// up past its rest height and settles it back. A second fighter mid-spring starts the clip over.
TEST(HazardContent, TheBouncerPadSpringsForEveryFighter) {
  ArenaWorld world(false, kPadArenaLevel);
  ASSERT_TRUE(world.loaded) << world.resources->lastError();
  world.Play();
  world.Seconds(0.5f);
  engine::GameObject* pad = world.map()->gameObject().FindDescendant("BouncerA");
  ASSERT_NE(pad, nullptr);
  auto* animator = pad->GetComponent<engine::Animator>();
  ASSERT_NE(animator, nullptr);
  engine::Transform& plate = pad->FindDescendant("Top")->transform();
  const float rest = plate.localPosition().y;
  EXPECT_TRUE(animator->IsInState(0, "Rest"));

  const glm::vec3 onPad = pad->transform().position() + glm::vec3(0, 0.05f, 0);
  ArenaWorld::Place(*world.you(), onPad);
  float lowest = rest, highest = rest;
  for (int i = 0; i < 30; ++i) {  // 0.6 s: the clip (0.5 s) and back to rest
    world.Steps(1);
    lowest = std::min(lowest, plate.localPosition().y);
    highest = std::max(highest, plate.localPosition().y);
  }
  EXPECT_LT(lowest, rest * 0.6f) << "squashed";
  EXPECT_GT(highest, rest * 1.8f) << "sprung up";
  EXPECT_TRUE(animator->IsInState(0, "Rest"));
  EXPECT_NEAR(plate.localPosition().y, rest, 1e-3f);

  ArenaWorld::Place(*world.fighter(1), onPad);
  world.Seconds(0.2f);
  ASSERT_TRUE(animator->IsInState(0, "Bounce"));
  const float before = animator->GetNormalizedTime(0);
  ArenaWorld::Place(*world.fighter(2), onPad);
  world.Steps(3);
  EXPECT_TRUE(animator->IsInState(0, "Bounce"));
  EXPECT_LT(animator->GetNormalizedTime(0), before) << "the spring starts over for the second fighter";
}

}  // namespace
