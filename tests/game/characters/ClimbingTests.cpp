// [Characters][Climbing] Fighters climbing walls tagged "Climbable" on the shipped first arena, through
// real physics steps: the timings, the start rules (facing, height reached), the top search, letting
// go, and a bot's controller handed over and back.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/ai/IAPlayer.h"
#include "game/characters/AnimatorManager.h"
#include "game/characters/ClimbBehaviour.h"
#include "tests/game/ArenaWorld.h"

namespace {

glm::vec3 At(const Character& c) { return c.transform().position(); }

bool ClimbingBool(const Character& c) { return c.animatorManager()->animator()->GetBool("Climbing"); }

// A wall whose face is at z = 2.5 (facing -z), `height` high, 3 wide; a fighter on the floor at
// z = 1.5 running towards it along heading `heading` (0 is straight at it).
struct WallRun {
  explicit WallRun(float height = 2.6f, float heading = 0, float standOn = 0) {
    wall = world.AddBlock("Wall", {0, height / 2, 3}, {3, height, 1}, "Climbable");
    if (standOn > 0) world.AddBlock("Platform", {0, standOn / 2, 1.5f}, {3, standOn, 2});
    you = world.you();
    world.SetHeading(*you, heading, true);
    world.Play();
    ArenaWorld::Place(*you, {0, standOn, 1.5f}, heading);
  }
  /// Runs until the climb starts (at most `seconds`); the step count it took, or none.
  std::optional<int> UntilClimbing(float seconds = 1.5f) {
    for (int i = 0; i < static_cast<int>(seconds / ArenaWorld::kStep); ++i) {
      world.Steps(1);
      if (you->IsClimbing()) return i;
    }
    return std::nullopt;
  }
  ArenaWorld world;
  engine::GameObject* wall = nullptr;
  Character* you = nullptr;
};

TEST(ClimbingTest, AWallTwoPointSixHighTakesTwoSecondsAndTheClimbingClipStopsHalfAMetreEarly) {
  WallRun run(2.6f);
  ASSERT_TRUE(run.world.loaded);
  ASSERT_TRUE(run.UntilClimbing()) << "runs into the wall and starts climbing";
  Character& you = *run.you;
  const float startZ = At(you).z;
  EXPECT_TRUE(ClimbingBool(you));
  int climbingOff = -1, climbEnd = -1;
  for (int i = 1; i <= 150 && climbEnd < 0; ++i) {
    run.world.Steps(1);
    if (climbingOff < 0 && !ClimbingBool(you)) climbingOff = i;
    if (!you.IsClimbing()) climbEnd = i;
  }
  // (2.6 - 0.5) / 1.3 = 1.615 s, and 2.6 / 1.3 = 2 s.
  EXPECT_NEAR(climbingOff * ArenaWorld::kStep, 1.615f, 0.03f);
  EXPECT_NEAR(climbEnd * ArenaWorld::kStep, 2.0f, 0.03f);
  EXPECT_NEAR(At(you).y, 2.6f, 0.02f) << "on the top";
  // (the contact point lies midway into the slight overlap, so a centimetre or two inside the face)
  EXPECT_NEAR(At(you).z, 2.5f + 0.125f, 0.04f) << "an eighth of a metre past the face, onto the top";
  EXPECT_LT(startZ, 2.5f - 0.25f) << "it climbed a body's radius in front of the face";
  EXPECT_TRUE(you.collider()->enabled());
  EXPECT_TRUE(you.rigidbody()->useGravity());
  run.world.Steps(10);
  EXPECT_NEAR(At(you).y, 2.6f, 0.03f) << "it stands on the top";
}

TEST(ClimbingTest, OnlyAFighterFacingTheWallWithinFortyDegreesClimbs) {
  struct Case {
    float heading;
    bool climbs;
  };
  for (const Case& c : {Case{30, true}, Case{45, false}}) {
    WallRun run(2.6f, c.heading);
    ASSERT_TRUE(run.world.loaded);
    EXPECT_EQ(run.UntilClimbing().has_value(), c.climbs) << "heading " << c.heading;
  }
}

TEST(ClimbingTest, AFighterAlreadyNearTheTopDoesNotClimb) {
  struct Case {
    float standingAt;  // the platform it runs on, in front of a wall 2.6 high
    bool climbs;
  };
  // 95 % of 2.6 is 2.47; the rule is 90 % (2.34).
  for (const Case& c : {Case{2.47f, false}, Case{2.0f, true}}) {
    WallRun run(2.6f, 0, c.standingAt);
    ASSERT_TRUE(run.world.loaded);
    EXPECT_EQ(run.UntilClimbing().has_value(), c.climbs) << "standing at " << c.standingAt;
  }
}

// Objects on the layers "Coin", "Player" and "Weapon" lying on the top are seen through; anything
// else there is taken for the top.
TEST(ClimbingTest, TheTopSearchLooksThroughCoinsFightersAndWeapons) {
  struct Case {
    const char* layer;
    float top;
  };
  for (const Case& c : {Case{"Coin", 2.6f}, Case{"Player", 2.6f}, Case{"Weapon", 2.6f}, Case{"Default", 3.1f}}) {
    WallRun run(2.6f);
    ASSERT_TRUE(run.world.loaded);
    run.world.AddBlock("OnTop", {0, 2.85f, 2.5f + 0.5f}, {3, 0.5f, 1}, "Untagged", c.layer);
    ASSERT_TRUE(run.UntilClimbing()) << c.layer;
    for (int i = 0; i < 200 && run.you->IsClimbing(); ++i) run.world.Steps(1);
    EXPECT_NEAR(At(*run.you).y, c.top, 0.03f) << c.layer;
  }
}

TEST(ClimbingTest, ThePlayerLetsGoByPushingAwayFromTheWallButNotSideways) {
  struct Case {
    float stick;  // joystick heading; the wall is at heading 0
    bool letsGo;
  };
  for (const Case& c : {Case{180, true}, Case{120, false}}) {
    WallRun run(2.6f);
    ASSERT_TRUE(run.world.loaded);
    ASSERT_TRUE(run.UntilClimbing());
    run.world.Steps(25);  // half a second up
    const glm::vec3 up = At(*run.you);
    const int jumps = run.world.Sounds("Jumping");
    // The joystick held, as JoystickSetter does: Move every frame.
    auto hold = [&](int steps) {
      for (int i = 0; i < steps; ++i) {
        run.you->Move(c.stick);
        run.world.Steps(1);
      }
    };
    hold(1);
    EXPECT_EQ(!run.you->IsClimbing(), c.letsGo) << "stick " << c.stick;
    if (!c.letsGo) {
      hold(10);
      EXPECT_TRUE(run.you->IsClimbing());
      EXPECT_GT(At(*run.you).y, up.y + 0.1f) << "still going up";
      continue;
    }
    EXPECT_EQ(run.world.Sounds("Jumping"), jumps + 1);
    EXPECT_TRUE(run.you->collider()->enabled());
    EXPECT_FALSE(ClimbingBool(*run.you));
    // "Jumps" plays, and the hop back's own jump trigger picks one of the four variants.
    EXPECT_EQ(run.you->animatorManager()->animator()->GetCurrentStateName(0).rfind("Jump", 0), 0u);
    for (int i = 0; i < 100 && run.world.Sounds("Landing") == 0; ++i) hold(1);
    EXPECT_EQ(run.world.Sounds("Landing"), 1) << "falls and lands";
    EXPECT_EQ(run.world.Sounds("Jumping"), jumps + 1) << "let go once, and no second hop on the way down";
    EXPECT_FALSE(run.you->IsClimbing());
    EXPECT_LT(At(*run.you).z, up.z - 0.1f) << "away from the wall";
    EXPECT_NEAR(At(*run.you).y, 0, 0.05f);
  }
}

// A bot on the arena's own climbing block (1.6 m high, on the navigation mesh): its agent is off
// during the climb and back on, on the mesh of the block's top, afterwards.
TEST(ClimbingTest, ABotClimbsWithItsControllerStoppedAndIsLaunchedOnTheTop) {
  ArenaWorld world;
  ASSERT_TRUE(world.loaded);
  engine::GameObject* block = world.map()->gameObject().FindDescendant("ClimbBlock");
  ASSERT_NE(block, nullptr);
  ASSERT_EQ(block->tag(), "Climbable");
  Character* bot = world.fighter(1);
  IAPlayer* controller = bot->GetAgent();
  engine::NavMeshAgent* agent = controller->agent();
  world.SetHeading(*bot, 180, true);  // its face towards -z, at z = -1.6
  world.Play();
  ArenaWorld::Place(*bot, {0, 0, -0.6f}, 180);
  bool climbed = false;
  for (int i = 0; i < 100 && !climbed; ++i) {
    world.Steps(1);
    if (bot->IsClimbing()) climbed = true;
  }
  ASSERT_TRUE(climbed);
  EXPECT_FALSE(agent->enabled()) << "stopped for the climb";
  for (int i = 0; i < 100 && bot->IsClimbing(); ++i) {
    world.Steps(1);
    EXPECT_FALSE(agent->enabled());
  }
  ASSERT_FALSE(bot->IsClimbing());
  EXPECT_NEAR(At(*bot).y, 1.6f, 0.05f) << "on the top";
  bot->StopMove();
  // The top is too small for the navigation mesh: Launch(0.25) looks for the mesh a quarter of a
  // metre further every quarter second and puts the bot on the nearest point it finds.
  world.Seconds(1.0f);
  EXPECT_FALSE(agent->enabled()) << "still looking for the mesh";
  world.Seconds(1.5f);
  EXPECT_TRUE(agent->enabled()) << "launched again";
  EXPECT_TRUE(agent->isOnNavMesh());
  EXPECT_LT(At(*bot).y, 0.5f) << "down on the floor by the block";
}

}  // namespace
