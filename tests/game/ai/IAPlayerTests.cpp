// The bots' controller on a small arena with a navigation mesh: play start, the stuck check, search
// re-targeting, picking up a weapon on the way, the chase limit on the player, Launch's widening
// search, the speed rules, and a bot that dies or loses control.

#include <gtest/gtest.h>

#include <cmath>

#include "BotWorld.h"
#include "engine/core/GameObject.h"
#include "engine/core/MathConventions.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/ai/AutoPilot.h"
#include "game/weapons/Weapon.h"
#include "game/weapons/WeaponSocle.h"
#include "game/weapons/WeaponsGeneration.h"

namespace {

using States = IAPlayer::States;

float Now() { return engine::Time::time(); }

Weapon* StandInWeapon(engine::Scene& scene, Character& holder) {
  Weapon* weapon = scene.CreateGameObject("Spear")->AddComponent<Weapon>();
  CharacterTestAccess::Hold(holder, *weapon);
  return weapon;
}

TEST(IAPlayerTest, PlayStartsEveryBotWalkingOnTheMesh) {
  BotWorld world(4);
  world.LoadToHome();
  ASSERT_NE(world.map(), nullptr) << world.resources->lastError();
  EXPECT_EQ(world.fighter(0)->GetAgent(), nullptr) << "the player's fighter has no controller";
  for (int i = 1; i < 4; ++i) {
    ASSERT_NE(world.bot(i), nullptr);
    EXPECT_EQ(world.bot(i)->state(), States::Idle) << "no decision before play";
    EXPECT_EQ(world.bot(i)->orders(), 0);
  }
  glm::vec3 start = world.fighter(1)->transform().position();
  world.Play();
  for (int i = 1; i < 4; ++i) {
    IAPlayer* bot = world.bot(i);
    EXPECT_EQ(bot->state(), States::Move);
    EXPECT_EQ(bot->orders(), 1);
    EXPECT_TRUE(bot->agent()->isOnNavMesh());
    EXPECT_FLOAT_EQ(bot->agent()->speed(), 0.9f * 1.75f);
  }
  world.Steps(50);
  EXPECT_GT(glm::distance(world.fighter(1)->transform().position(), start), 1.0f) << "the bot walks";
}

TEST(IAPlayerTest, StuckCheckRunsEverySecondAndRedecidesForABotStandingStill) {
  BotWorld world(2);
  world.LoadToHome();
  world.Play();
  float playStart = Now();
  IAPlayer* bot = world.bot(1);
  bot->agent()->SetIsStopped(true);  // held in place: it keeps its path but does not move
  std::vector<float> decisionTimes;
  int orders = bot->orders();
  for (int i = 0; i < 260; ++i) {
    world.Steps(1);
    if (bot->orders() != orders) {
      decisionTimes.push_back(Now() - playStart);
      orders = bot->orders();
    }
  }
  // The first check (at 1 s) only notes the position; each later one finds the bot where it was.
  ASSERT_EQ(decisionTimes.size(), 4u);
  for (size_t k = 0; k < decisionTimes.size(); ++k) EXPECT_NEAR(decisionTimes[k], 2.0f + k, 0.021f) << k;
}

TEST(IAPlayerTest, AWalkingBotIsNotStuck) {
  BotWorld world(2);
  world.LoadToHome();
  world.Play();
  IAPlayer* bot = world.bot(1);  // at the centre: every wander point is 6 m away, nearly 4 s of walking
  glm::vec3 from = world.fighter(1)->transform().position();
  world.Steps(175);  // 3.5 s: three stuck checks
  EXPECT_GT(glm::distance(world.fighter(1)->transform().position(), from), 4.0f);
  EXPECT_EQ(bot->orders(), 1) << "still on its first walk";
}

TEST(IAPlayerTest, SearchTurnsToTheNextPedestalWhenItsPedestalIsEmptied) {
  BotWorld world(3, {{0, 0, 4}, {0, 0, -6}, {7, 0, 0}});
  world.LoadToHome();
  world.Play();
  IAPlayer* bot = world.bot(1);  // at the centre
  std::vector<WeaponSocle*> pedestals = VDBehaviour::GAME->weaponsGeneration->GetWeaponSocles();
  ASSERT_EQ(pedestals.size(), 3u);
  bot->SetState(States::Search);
  EXPECT_EQ(bot->weaponTarget(), pedestals[0]) << "the closest pedestal";
  world.Steps(10);
  EXPECT_TRUE(bot->agent()->hasPath());
  pedestals[0]->RemoveWeapon();  // taken by somebody else
  world.Steps(1);
  EXPECT_EQ(bot->state(), States::Search);
  EXPECT_EQ(bot->weaponTarget(), pedestals[1]) << "the next closest that still carries a weapon";
  pedestals[1]->RemoveWeapon();
  world.Steps(1);
  EXPECT_EQ(bot->weaponTarget(), pedestals[2]);
}

TEST(IAPlayerTest, ABotThatPicksUpAWeaponOnTheWayDecidesAgainAtTheNextStep) {
  BotWorld world(3);
  world.LoadToHome();
  world.Play();
  IAPlayer* bot = world.bot(1);
  bot->SetState(States::Search);
  ASSERT_NE(bot->weaponTarget(), nullptr);
  world.Steps(5);
  int orders = bot->orders();
  EXPECT_EQ(bot->state(), States::Search);
  StandInWeapon(*world.scene, *world.fighter(1));
  world.Steps(1);
  EXPECT_EQ(bot->orders(), orders + 1);
  EXPECT_EQ(bot->weaponTarget(), nullptr);
  EXPECT_NE(bot->state(), States::Search) << "an armed bot never searches";
}

TEST(IAPlayerTest, AChaseOfThePlayerEndsAfterItsTimeLimit) {
  BotWorld world(3);  // the player's fighter at x = -2, bots at 0 and 2
  world.LoadToHome();
  world.Play();
  IAPlayer* hunter = world.bot(1);
  world.bot(2)->agent()->Warp({0, 0, 6});
  StandInWeapon(*world.scene, *world.fighter(1));
  hunter->SetState(States::Chase);
  ASSERT_EQ(hunter->target(), world.fighter(0)) << "the closest fighter";
  float limit = hunter->chaseDeadline() - Now();
  EXPECT_GE(limit, IAPlayer::MIN_CHASE_TIME);
  EXPECT_LE(limit, IAPlayer::MAX_CHASE_TIME);

  // The player runs round a circle, so the hunter keeps running (and is never stuck).
  engine::Transform& prey = world.fighter(0)->transform();
  int orders = hunter->orders();
  float deadline = hunter->chaseDeadline();
  float ended = -1;
  for (int i = 0; i < 400 && ended < 0; ++i) {
    float a = Now() * 0.5f;
    prey.SetPosition({5 * std::sin(a), 0, 5 * std::cos(a)});
    world.Steps(1);
    EXPECT_TRUE(hunter->state() == States::Chase || hunter->orders() != orders);
    if (hunter->orders() != orders) ended = Now();
  }
  EXPECT_GE(ended, deadline);
  EXPECT_LE(ended, deadline + 2 * 0.02f + 1e-4f) << "within the physics step after the deadline";

  // Chasing another bot sets no limit.
  world.fighter(0)->transform().SetPosition({-8, 0, 0});
  world.fighter(2)->transform().SetPosition({1, 0, 0});
  world.Steps(1);
  hunter->SetState(States::Chase);
  EXPECT_EQ(hunter->target(), world.fighter(2));
  EXPECT_EQ(hunter->chaseDeadline(), 0);
}

TEST(IAPlayerTest, LaunchLooksForTheMeshAQuarterMetreFartherEveryQuarterSecond) {
  BotWorld world(2);
  world.LoadToHome();
  world.Play();
  world.Steps(1);
  IAPlayer* bot = world.bot(1);
  bot->Stop();
  EXPECT_FALSE(bot->agent()->enabled());
  EXPECT_TRUE(bot->agent()->isStopped());
  // 1.1 m beyond the mesh's edge: the radius that reaches it is 1.25, that of the fourth retry.
  engine::NavMeshHit edge;
  ASSERT_TRUE(engine::NavMesh::SamplePosition({20, 0, 0}, 20, edge));
  glm::vec3 outside = edge.position + glm::vec3(1.1f, 0, 0);
  world.fighter(1)->transform().SetPosition(outside);
  engine::NavMeshHit nearest;
  ASSERT_TRUE(engine::NavMesh::SamplePosition(outside, 5, nearest));
  ASSERT_GT(nearest.distance, 1.0f);
  ASSERT_LT(nearest.distance, 1.25f);

  float called = Now();
  bot->Launch(0.25f);
  float landed = -1;
  for (int i = 0; i < 100 && landed < 0; ++i) {
    world.Steps(1);
    if (bot->agent()->isOnNavMesh()) landed = Now() - called;
  }
  // Radii 0.25 (at once), 0.5, 0.75, 1.0, then 1.25 at 1 s; each retry waits for the first frame
  // (0.02 s here) at or after its due time, so four retries may come up to four frames late.
  EXPECT_GE(landed, 1.0f - 1e-4f);
  EXPECT_LE(landed, 1.0f + 4 * 0.02f + 1e-4f);
  EXPECT_FALSE(bot->agent()->isStopped());
  EXPECT_LT(glm::distance(world.fighter(1)->transform().position(), nearest.position), 0.05f);
}

TEST(IAPlayerTest, LaunchOnTheMeshReleasesTheAgentAtOnce) {
  BotWorld world(2);
  world.LoadToHome();
  world.Play();
  IAPlayer* bot = world.bot(1);
  bot->agent()->SetIsStopped(true);
  bot->Launch(0.25f);
  EXPECT_FALSE(bot->agent()->isStopped());
  EXPECT_TRUE(bot->agent()->isOnNavMesh());
}

TEST(IAPlayerTest, SlowAddsUpAndResetSpeedRestores) {
  BotWorld world(2);
  world.LoadToHome();
  IAPlayer* bot = world.bot(1);
  ASSERT_FLOAT_EQ(Character::SPEED, 1.75f);
  struct Step {
    void (IAPlayer::*call)();
    float expectedFactor;
  };
  const Step steps[] = {{&IAPlayer::Slow, 0.7f},
                        {&IAPlayer::Slow, 0.5f},
                        {&IAPlayer::ResetSpeed, 0.9f},
                        {&IAPlayer::ResetSpeed, 0.9f},
                        {&IAPlayer::Slow, 0.7f}};
  for (const Step& s : steps) {
    (bot->*s.call)();
    EXPECT_NEAR(bot->agent()->speed(), s.expectedFactor * 1.75f, 1e-5f);
  }
  Character::SPEED = 2.5f;  // a boost for everybody: the next reset follows it
  bot->ResetSpeed();
  EXPECT_NEAR(bot->agent()->speed(), 0.9f * 2.5f, 1e-5f);
  Character::SPEED = 1.75f;
}

TEST(IAPlayerTest, ADeadBotLosesItsControllerAndAnUncontrollableOneItsPath) {
  BotWorld world(3);
  world.LoadToHome();
  world.Play();
  world.Steps(5);
  IAPlayer* stunned = world.bot(2);
  ASSERT_TRUE(stunned->agent()->hasPath() || stunned->agent()->pathPending());
  world.fighter(2)->SetIsControlable(false);
  world.Steps(1);
  EXPECT_FALSE(stunned->agent()->hasPath());

  world.fighter(1)->SetIsAlive(false);
  world.Steps(1);
  EXPECT_EQ(world.fighter(1)->GetAgent(), nullptr);
  EXPECT_EQ(world.fighter(1)->GetComponent<IAPlayer>(), nullptr);
}

}  // namespace

namespace {

TEST(AutoPilotTest, TakesTheBotsFirstDecisionForThePlayerAndStartsOverEveryGame) {
  BotWorld world(3);
  world.LoadToHome();
  engine::GameObject* object = world.scene->CreateGameObject("AutoPlay");
  AutoPilot* pilot = object->AddComponent<AutoPilot>();
  world.Play();
  EXPECT_EQ(pilot->state(), IAPlayer::States::Move);
  EXPECT_EQ(pilot->orders(), 1);
  ASSERT_TRUE(pilot->hasDestination());
  bool aWanderPoint = false;
  engine::Transform* points = world.map()->positions.Get();
  for (int i = 0; i < points->childCount(); ++i)
    aWanderPoint |= glm::distance(points->GetChild(i)->position(), pilot->destination()) < 1e-4f;
  EXPECT_TRUE(aWanderPoint) << "a walk to one of the arena's wander points";
  world.Run(1 / 60.0f);
  // The floor is open, so the path is straight: the heading sent points at the wander point.
  glm::vec3 way = pilot->destination() - world.fighter(0)->transform().position();
  EXPECT_TRUE(pilot->steering());
  EXPECT_NEAR(pilot->heading(), engine::HeadingOf(way), 0.5f);
  world.Steps(300);  // 6 s: the walk is over (or, standing still, the stuck check decided again)
  EXPECT_GE(pilot->orders(), 2);

  VDBehaviour::GAME->SetState(Game::States::Win);
  VDBehaviour::GAME->SetState(Game::States::Home);
  world.Play();
  EXPECT_EQ(pilot->orders(), 1) << "a new game, a fresh start";
  EXPECT_EQ(pilot->state(), IAPlayer::States::Move);
}

}  // namespace
