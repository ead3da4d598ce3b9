// [Characters][Locomotion] How fighters move, on the shipped first arena through real physics steps:
// the speed ramp, the heading rule, the border, the floor probes, hops and landings, the scripted hop
// to a spot, the water and the bottom of the world.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/ai/IAPlayer.h"
#include "game/camera/Cam.h"
#include "game/characters/AnimatorManager.h"
#include "game/characters/CharacterGeneration.h"
#include "tests/game/ArenaWorld.h"
#include "tests/game/core/GameFixture.h"

namespace {

glm::vec3 At(const Character& c) { return c.transform().position(); }

std::string ClipOf(const Character& c) {
  auto clip = c.animatorManager()->GetCurrentClip();
  return clip ? clip->name : "";
}

// The template's body: JUMP_FORCE for one 0.02 s step on 1200 kg is 3.3 m/s up, a hop of about half
// a metre that lasts about as long as the jump clips (0.7 s).
TEST(LocomotionTest, JumpForceForOneStepGivesAHopOfHalfAMetre) {
  ArenaWorld world;
  ASSERT_TRUE(world.loaded) << world.resources->lastError();
  world.Play();
  Character* you = world.you();
  ArenaWorld::Place(*you, {0, 0, 4});
  world.Steps(20);
  const float ground = At(*you).y;
  EXPECT_NEAR(ground, 0, 0.02f) << "standing on the floor";
  you->LaunchJump(glm::vec3(0));
  float peak = ground;
  int airborne = 0;
  for (int i = 0; i < 60; ++i) {
    world.Steps(1);
    peak = std::max(peak, At(*you).y);
    if (At(*you).y > ground + 0.01f) ++airborne;
  }
  EXPECT_NEAR(peak - ground, 0.53f, 0.05f);
  EXPECT_NEAR(airborne * ArenaWorld::kStep, 0.7f, 0.1f) << "seconds off the ground";
  EXPECT_EQ(world.Sounds("Jumping"), 1) << "one jump: taking off is no second hop";
  EXPECT_EQ(world.Sounds("Landing"), 1);
  EXPECT_FALSE(you->isFalling());
}

TEST(LocomotionTest, SpeedRampsUpByStepsAndStopsInThree) {
  ArenaWorld world;
  ASSERT_TRUE(world.loaded);
  world.Play();
  struct Case {
    size_t fighter;  // 0: the player
    float top;
    int stepsToTop;
  };
  // Unarmed: a bot tops out at 1.75 (8 steps of 0.24), the player at 1.75 * 1.25 (10 steps).
  for (const Case& c : {Case{1, 1.75f, 8}, Case{0, 1.75f * 1.25f, 10}}) {
    Character* f = world.fighter(c.fighter);
    ArenaWorld::Place(*f, {c.fighter == 0 ? 1.0f : -1.0f, 0, 2});
    world.Steps(5);
    ASSERT_FLOAT_EQ(f->speed(), 0) << "fighter " << c.fighter;
    f->Move(0);
    for (int step = 1; step <= c.stepsToTop; ++step) {
      const glm::vec3 before = At(*f);
      world.Steps(1);
      const float expected = std::min(step * Character::SPEED_ACCELERATION, c.top);
      EXPECT_NEAR(f->speed(), expected, 1e-5f) << "fighter " << c.fighter << " step " << step;
      EXPECT_NEAR(At(*f).z - before.z, expected * ArenaWorld::kStep, 1e-3f) << "moved speed * step";
    }
    EXPECT_FLOAT_EQ(f->speed(), c.top);
    world.Steps(3);
    EXPECT_FLOAT_EQ(f->speed(), c.top) << "held at the top";

    f->SetSpeed(1.75f / (c.fighter == 0 ? 1.25f : 1.0f));  // top speed 1.75 for both
    f->SetSpeedValue(1.75f);
    f->StopMove();
    world.Steps(2);
    EXPECT_GT(f->speed(), 0);
    world.Steps(1);
    EXPECT_FLOAT_EQ(f->speed(), 0) << "a stop from 1.75 takes 3 steps";
    f->Boost(0);

    f->Move(0);
    world.Steps(2);
    const float held = f->speed();
    f->SetIsControlable(false);
    world.Steps(3);
    EXPECT_FLOAT_EQ(f->speed(), held) << "frozen, not reset, while not controllable";
    f->SetIsControlable(true);
    f->StopMove();
    world.Steps(5);
  }
}

TEST(LocomotionTest, HeadingFollowsMovesOnlyDuringRunNewWeaponJumpAndFallingClips) {
  ArenaWorld world;
  ASSERT_TRUE(world.loaded);
  Character* you = world.you();  // at Home: no motion steps, only the animator and the requests
  you->SetIsControlable(true);
  struct Case {
    const char* state;
    const char* holdBool;  // keeps the state from leaving at once
    const char* clipPrefix;
    bool turns;
  };
  const Case cases[] = {
      {"Run", "Moving", "Run", true},
      {"NewWeapon", nullptr, "NewWeapon", true},
      {"Jumps", nullptr, "Jump", true},
      {"Jump2", nullptr, "Jump", true},
      {"Falling", "Falling", "Falling", true},
      {"Idle", nullptr, "Idle", false},
      {"Climbing", "Climbing", "Climbing", false},
      {"Landing", nullptr, "Landing", false},
  };
  float angle = 0;
  for (const Case& c : cases) {
    angle += 20;
    for (const char* b : {"Moving", "Falling", "Climbing"})
      you->SetAnimationBool(b, c.holdBool && b == std::string(c.holdBool));
    you->PlayAnimation(c.state);
    world.Steps(1);
    ASSERT_EQ(ClipOf(*you).rfind(c.clipPrefix, 0), 0u) << c.state << " plays " << ClipOf(*you);
    const float before = you->heading();
    you->Move(angle);
    EXPECT_FLOAT_EQ(you->GetRotationY(), angle) << c.state << ": the request is always remembered";
    EXPECT_FLOAT_EQ(you->heading(), c.turns ? angle : before) << c.state;
    EXPECT_TRUE(you->Moving()) << c.state;
    you->StopMove();
  }

  // A dead fighter only remembers the request.
  you->SetIsAlive(false);
  const float heading = you->heading();
  you->Move(-33);
  EXPECT_FLOAT_EQ(you->GetRotationY(), -33);
  EXPECT_FLOAT_EQ(you->heading(), heading);
  EXPECT_FALSE(you->Moving());
}

// Arena radius 8.5: a fighter whose next step would take it past the border is pulled in to
// position * 8.5 / (distance one step ahead) and does not move forward; one inside moves on.
TEST(LocomotionTest, TheBorderPullsInAFighterAboutToCrossIt) {
  struct Case {
    float startX;
    float expectedX;
  };
  const float radius = Map::MAP_INITIAL_RADIUS - 0.5f;
  for (const Case& c : {Case{8.49f, 8.49f * radius / 8.53f}, Case{8.40f, 8.40f + 1.75f * 1.25f * 0.02f}}) {
    ArenaWorld world;
    ASSERT_TRUE(world.loaded);
    ASSERT_FLOAT_EQ(world.map()->GetMapRadius(), radius);
    Character* you = world.you();
    world.SetHeading(*you, 90, true);  // along +x
    world.Play();
    ArenaWorld::Place(*you, {c.startX, 0, 0}, 90);
    you->SetSpeedValue(2);  // the step ahead is 2 * 0.02 = 0.04 further
    world.Steps(1);
    EXPECT_NEAR(At(*you).x, c.expectedX, 2e-3f) << "from " << c.startX;
    EXPECT_NEAR(At(*you).z, 0, 1e-3f);
  }
}

// Probe A (down from the feet) misses in the air; probe B, 0.09 forward from 0.1 above the feet,
// still finds a ground-layer wall that close, and the fighter counts as standing.
TEST(LocomotionTest, AWallWithinReachOfTheFaceCountsAsGround) {
  struct Case {
    float gap;  // from the fighter's position to the wall's face, ahead of it
    bool hops;
  };
  for (const Case& c : {Case{0.05f, false}, Case{0.2f, true}}) {
    ArenaWorld world;
    ASSERT_TRUE(world.loaded);
    world.Play();
    world.AddBlock("Wall", {0, 1.5f, 4 + c.gap + 0.5f}, {3, 3, 1});
    world.Steps(2);
    Character* you = world.you();
    ArenaWorld::Place(*you, {0, 1, 4}, 0);  // 1 m up, facing +z
    world.Steps(1);
    EXPECT_EQ(you->isFalling(), c.hops) << "gap " << c.gap;
    EXPECT_EQ(world.Sounds("Jumping"), c.hops ? 1 : 0) << "gap " << c.gap;
  }
}

TEST(LocomotionTest, RunningOffALedgeHopsOnceFallsAndLands) {
  ArenaWorld world;
  ASSERT_TRUE(world.loaded);
  world.AddBlock("Ledge", {0, 0.5f, 2}, {3, 1, 2});  // top at 1 m, from z = 1 to 3
  Character* you = world.you();
  world.SetHeading(*you, 0, true);
  world.Play();
  ArenaWorld::Place(*you, {0, 1, 2.2f}, 0);
  int falling = 0;
  bool landedWhileFalling = false;
  for (int i = 0; i < 100; ++i) {
    world.Steps(1);
    if (you->isFalling()) ++falling;
    if (world.Sounds("Landing") == 1 && !landedWhileFalling) {
      landedWhileFalling = true;
      EXPECT_NEAR(At(*you).y, 0, 0.05f) << "lands on the floor";
      EXPECT_LT(std::abs(you->rigidbody()->velocity().y), 0.2f) << "the landing stops the body";
    }
  }
  EXPECT_EQ(world.Sounds("Jumping"), 1) << "one hop off the edge, not two";
  EXPECT_EQ(world.Sounds("Landing"), 1);
  EXPECT_GT(falling, 10) << "airborne for a while";
  EXPECT_GT(At(*you).z, 4) << "ran on after landing";
  int dust = 0;
  for (auto& spawned : world.game()->trash()->gameObject().children()) dust += spawned->name() == "JumpImpact";
  EXPECT_EQ(dust, 1) << "the landing dust is in the trash";
}

TEST(LocomotionTest, ALandingBotIsLaunchedBackOntoTheMesh) {
  ArenaWorld world;
  ASSERT_TRUE(world.loaded);
  world.Play();
  Character* bot = world.fighter(1);
  IAPlayer* controller = bot->GetAgent();
  ASSERT_NE(controller, nullptr);
  engine::NavMeshAgent* agent = controller->agent();
  controller->Launch(0.25f);
  world.Steps(1);
  ASSERT_TRUE(agent->isOnNavMesh());
  controller->Stop();
  ArenaWorld::Place(*bot, {0, 1.5f, 3}, 0);
  world.Steps(2);
  EXPECT_TRUE(bot->isFalling());
  EXPECT_EQ(world.Sounds("Jumping"), 1) << "a bot's hop leaps forward too";
  EXPECT_FALSE(agent->enabled()) << "physics has the body while it flies";
  for (int i = 0; i < 100 && world.Sounds("Landing") == 0; ++i) world.Steps(1);
  ASSERT_EQ(world.Sounds("Landing"), 1);
  EXPECT_GT(At(*bot).z, 3.3f) << "the bot's hop carried it forward";
  EXPECT_TRUE(agent->enabled()) << "Launch(0.25) on landing";
  EXPECT_TRUE(agent->isOnNavMesh());
  EXPECT_FALSE(agent->isStopped());
}

TEST(LocomotionTest, GoToSpotFourteenAwayTakesTwoSecondsAndLandsAfterwards) {
  ArenaWorld world;
  ASSERT_TRUE(world.loaded);
  world.Play();
  Character* you = world.you();
  ArenaWorld::Place(*you, {-7, 0, 0}, 90);
  world.Steps(5);
  engine::GameObject* spot = world.scene->CreateGameObject("Spot");
  spot->transform().SetPosition({7, 0, 0});
  const int landingsBefore = world.Sounds("Landing");
  you->GoToSpot(spot->transform(), 2);
  EXPECT_FALSE(you->isControlable());
  EXPECT_TRUE(you->isFalling());
  float peak = 0;
  for (int i = 0; i < 95; ++i) {
    world.Steps(1);
    peak = std::max(peak, At(*you).y);
  }
  EXPECT_FALSE(you->isControlable()) << "still in the air at 1.9 s";
  EXPECT_LT(At(*you).x, 7 - 0.1f);
  EXPECT_EQ(world.Sounds("Landing"), landingsBefore) << "lifting off is no landing";
  world.Steps(6);
  EXPECT_TRUE(you->isControlable()) << "arrived after 2 s";
  EXPECT_NEAR(At(*you).x, 7, 0.05f);
  EXPECT_NEAR(peak, 2, 0.1f) << "the arc rises `strength` metres";
  world.Steps(3);
  EXPECT_EQ(world.Sounds("Landing"), landingsBefore + 1) << "the floor probe lands it";
  EXPECT_FALSE(you->isFalling());
}

TEST(LocomotionTest, WaterSendsAFighterBackToItsOwnStartPointKeepingItsVelocity) {
  ArenaWorld world;
  ASSERT_TRUE(world.loaded);
  world.Play();
  for (size_t i : {size_t{0}, size_t{2}}) {
    Character* f = world.fighter(i);
    auto* roster = f->GetComponentInParent<CharacterGeneration>();
    const glm::vec3 start = roster->GetStartPoint(*f)->position();
    ASSERT_EQ(roster->GetStartPoint(*f)->gameObject().name(), "Start" + std::to_string(i));
    ArenaWorld::Place(*f, {1, -2, 1});  // in the sea, under the island
    f->SetFalling(true);                // as a fighter thrown into it is
    f->rigidbody()->SetVelocity({2, 0, 0});
    world.Steps(1);
    EXPECT_NEAR(At(*f).x, start.x, 0.1f) << "fighter " << i;
    EXPECT_NEAR(At(*f).z, start.z, 0.1f) << "fighter " << i;
    EXPECT_NEAR(f->rigidbody()->velocity().x, 2, 0.05f) << "fighter " << i << " keeps its velocity";
    const glm::vec3 rig = VDBehaviour::CAM->transform().position();
    if (f->IsPlayer())
      EXPECT_LT(glm::distance(rig, start), 0.05f) << "the camera snaps to the player's start point";
    else
      EXPECT_GT(glm::distance(rig, start), 1.0f) << "a bot's return leaves the camera alone";
  }
}

TEST(LocomotionTest, BelowTheWorldAFighterIsBackAtItsStartPointOnceWithoutDeathEffects) {
  ArenaWorld world;
  ASSERT_TRUE(world.loaded);
  world.Play();
  Character* you = world.you();
  you->SetInvincibility(-1);
  ArenaWorld::Place(*you, {0, -12, 0});  // below the sea: it slipped past the water
  world.Steps(1);
  EXPECT_NEAR(At(*you).z, 6, 0.1f) << "back at Start0";
  EXPECT_GT(At(*you).y, -1);
  world.Steps(20);
  EXPECT_TRUE(you->isAlive());
  EXPECT_NEAR(At(*you).z, 6, 0.1f) << "and stays there";
  EXPECT_EQ(world.Sounds("Death"), 0) << "no stream of death requests";
  for (auto& spawned : world.game()->trash()->gameObject().children()) EXPECT_NE(spawned->name(), "Blood");
}

// The start point is the one the fighter was spawned at, whatever points were skipped before it.
TEST(LocomotionTest, TheStartPointIsTheSpawnPointEvenAfterSkippedOnes) {
  GameFixture world(3);
  std::string arena = GameFixture::ArenaJson(3, 1);
  arena.replace(arena.find(R"("name": "Start1")"), 16, R"("name": "Start1", "active": false)");
  world.Write("MapsLite/Map0.json", arena);
  ASSERT_TRUE(world.Load()) << world.resources->lastError();
  world.Run(0.1f);
  std::vector<Character*> fighters = VDBehaviour::GAME->map()->GetCharacters();
  ASSERT_EQ(fighters.size(), 2u);
  fighters[1]->transform().SetPosition({5, 0, 5});
  fighters[1]->ReturnToStartPoint();
  EXPECT_EQ(fighters[1]->transform().position(), glm::vec3(0, 0, 0)) << "Start2, not the skipped Start1";
}

}  // namespace
