// The shield: the run boost of the player holding it, and blocking held weapons.

#include <gtest/gtest.h>

#include "WeaponsFixture.h"
#include "engine/core/CoreTypes.h"
#include "game/core/GameTypes.h"
#include "game/weapons/ShieldBehaviour.h"
#include "game/weapons/Weapon.h"

namespace {

// Exercises the shield in two ways: its boost arithmetic, called directly on a detached object,
// and its behaviour inside a running scene. StepBoost takes the running flag, the heading in
// degrees and the frame time, and compares each heading with the one before. In the scene tests
// the same values arrive through the fighter link, and the player's boost ends up in the static
// Character::SPEED, which outlives a single shield and so has to be put back by hand. The blocking
// test reads its results from the effects under the trash and from the player's invincibility
// timer.
TEST(ShieldHeadingTest, ChangesAreMeasuredTheShortWay) {
  struct Case {
    float from, to, change;
  };
  // The result is unsigned and at most 180. From 100 to -100 the plain difference is 200, so the
  // short way round is 360 - 200 = 160.
  for (const Case& c : {Case{170, -170, 20}, Case{10, -10, 20}, Case{-10, 10, 20}, Case{30, 75, 45},
                        Case{-120, -60, 60}, Case{100, -100, 160}, Case{0, 90, 90}, Case{180, 0, 180}})
    EXPECT_FLOAT_EQ(ShieldBehaviour::HeadingChange(c.from, c.to), c.change) << c.from << " -> " << c.to;
}

// The object is detached, so no frame loop drives it and StepBoost alone changes the boost. It
// gains 0.5 a second: 0.5 + 2.5 * 0.5 = 1.75.
TEST(ShieldBoostTest, GrowsWhileRunningStraightAndDropsOnATurnOrAStop) {
  engine::RegisterCoreTypes();
  RegisterGameTypes();
  auto object = engine::GameObject::CreateDetached("Shield");
  ShieldBehaviour* shield = object->AddComponent<ShieldBehaviour>();
  EXPECT_FLOAT_EQ(shield->boost(), 0.5f);
  for (int frame = 0; frame < 150; ++frame) shield->StepBoost(true, 20, 1 / 60.0f);  // 2.5 s
  EXPECT_NEAR(shield->boost(), 1.75f, 1e-3f);
  // Another second at the same rate would give 2.25, so this also reaches the cap of 2. The half
  // degree of turn per frame is far too small to reset anything.
  for (int frame = 1; frame <= 60; ++frame) shield->StepBoost(true, 20 + frame * 0.5f, 1 / 60.0f);  // to 50
  EXPECT_FLOAT_EQ(shield->boost(), 2) << "3 s of steady running reach the top, and it stays there";
  // The last heading was 50, so this is a turn of 46 degrees, just over the limit.
  shield->StepBoost(true, 96, 1 / 60.0f);
  EXPECT_FLOAT_EQ(shield->boost(), 0.5f) << "a turn of more than 45 degrees in one frame";
  // From 96 to 141 is exactly 45, so the boost grows by one frame's share instead of resetting.
  shield->StepBoost(true, 141, 1 / 60.0f);
  EXPECT_FLOAT_EQ(shield->boost(), 0.5f + 0.5f / 60) << "exactly 45 degrees still counts as straight";
  EXPECT_FALSE(shield->StepBoost(false, 120, 1 / 60.0f));
  EXPECT_FLOAT_EQ(shield->boost(), 0.5f) << "standing still";
}

class ShieldTest : public WeaponsFixture {
 protected:
  /// A shield (Weapon + ShieldBehaviour) held by `holder`, or lying unheld at `position`.
  ShieldBehaviour* MakeShield(Character* holder, const glm::vec3& position) {
    engine::GameObject* shieldTemplate = WeaponTemplate("AttShield");
    // Added to the template before Spawn, so that the spawned copy has the behaviour too.
    shieldTemplate->AddComponent<ShieldBehaviour>();
    Weapon* shield = Spawn<Weapon>(*shieldTemplate);
    shield->transform().SetPosition(position);
    if (holder) {
      shield->transform().SetParent(&holder->transform(), true);
      shield->SetCharacter(holder);
    }
    return shield->GetComponent<ShieldBehaviour>();
  }
  /// A weapon whose trigger will overlap whatever stands at `position`.
  Weapon* MakeStriker(Character* holder, const glm::vec3& position) {
    Weapon* sword = Spawn<Weapon>(*WeaponTemplate("AttSwords"));
    sword->transform().SetPosition(position);
    sword->SetCharacter(holder);
    return sword;
  }
  // rfind with position 0 can match at the start alone, which makes it a prefix test. Each match
  // adds 1 to the count.
  int BlockEffects() const {
    int n = 0;
    for (int i = 0; i < trash()->childCount(); ++i) n += trash()->GetChild(i)->name().rfind("Block", 0) == 0;
    return n;
  }
};

TEST_F(ShieldTest, OnlyThePlayersShieldBoostsTheSharedSpeed) {
  Character* you = MakeFighter("You", {0, 0, 0});
  Character* bot = MakeFighter("Razor", {5, 0, 0});
  ShieldBehaviour* mine = MakeShield(you, {0, 1, 0.4f});
  link.moving = true;
  link.heading = 30;
  Run(1);
  EXPECT_NEAR(Character::SPEED, Character::INITIAL_SPEED + mine->boost(), 1e-5f);
  // One second from the starting 0.5 gives 1.0. The tolerance of 0.05 is worth six frames of
  // growth.
  EXPECT_NEAR(mine->boost(), 1.0f, 0.05f);
  link.moving = false;
  Frame();
  EXPECT_FLOAT_EQ(mine->boost(), 0.5f);

  engine::DestroyImmediate(&mine->gameObject());
  // SPEED is static and would keep the value from the first half, which would spoil the check on
  // the bot's shield below.
  Character::SPEED = Character::INITIAL_SPEED;
  ShieldBehaviour* theirs = MakeShield(bot, {5, 1, 0.4f});
  link.moving = true;
  Run(1);
  EXPECT_FLOAT_EQ(theirs->boost(), 0.5f) << "a bot's shield does nothing";
  EXPECT_FLOAT_EQ(Character::SPEED, Character::INITIAL_SPEED);
}

TEST_F(ShieldTest, TheGamesLinkReadsTheFightersRunInput) {
  FighterLink::Use(nullptr);  // the fighter's own moving flag and joystick heading
  Character* you = MakeFighter("You", {0, 0, 0});
  ShieldBehaviour* mine = MakeShield(you, {0, 1, 0.4f});
  you->SetIsControlable(true);
  for (int frame = 0; frame < 60; ++frame) {
    // The curve goes from 10 to 70 degrees in steps of 2. The total of 60 is over the 45 degree
    // limit, so the boost survives only because headings are compared frame by frame.
    you->Move(frame < 30 ? 10.0f : 10.0f + (frame - 29) * 2.0f);  // straight, then a gentle curve
    Frame();
  }
  EXPECT_NEAR(mine->boost(), 1.0f, 0.05f) << "a second of running";
  // From 70 to -170 is 120 degrees the short way, well over the limit.
  you->Move(-170);  // a sharp turn
  Frame();
  EXPECT_FLOAT_EQ(mine->boost(), ShieldBehaviour::RESET_BOOST);
  you->StopMove();
  Frame();
  EXPECT_FLOAT_EQ(mine->boost(), ShieldBehaviour::RESET_BOOST);
}

TEST_F(ShieldTest, BlocksOnlyWeaponsHeldByTheLiving) {
  struct Case {
    const char* what;
    bool shieldHeldByPlayer;
    bool shieldHeldByBot;
    bool strikerHeld;
    bool strikerAlive;
    bool blocks;
  };
  const Case cases[] = {
      {"a living bot's weapon on the player's shield", true, false, true, true, true},
      {"a weapon lying on a pedestal", true, false, false, true, false},
      {"a dead fighter's weapon", true, false, true, false, false},
      {"a bot's shield", false, true, true, true, false},
      {"a display shield", false, false, true, true, false},
  };
  Character* you = MakeFighter("You", {0, 0, 0});
  Character* bot = MakeFighter("Razor", {0, 0, 30});
  Character* striker = MakeFighter("Kim", {0, 0, -30});
  float x = 5;
  for (const Case& c : cases) {
    // Clears what an earlier case's block left. Starting at -1 also shows that a block sets the
    // timer: adding to it would end 1 short of BLOCK_INVINCIBILITY.
    you->SetInvincibility(-1);
    bot->SetInvincibility(-1);
    striker->SetIsAlive(c.strikerAlive);
    Character* holder = c.shieldHeldByPlayer ? you : c.shieldHeldByBot ? bot : nullptr;
    // Made without a holder and then given one through SetCharacter, so the shield stays at x
    // instead of being parented to a fighter. The fighters stand elsewhere, which leaves shield
    // and sword to meet alone.
    ShieldBehaviour* shield = MakeShield(nullptr, {x, 1, 0});
    if (holder) shield->GetComponent<Weapon>()->SetCharacter(holder);
    // Effects of earlier cases may still lie under the trash, so the check below uses the
    // increase.
    const int effects = BlockEffects();
    Frame();
    Weapon* sword = MakeStriker(c.strikerHeld ? striker : nullptr, {x, 1, 0});
    Run(0.1f);
    EXPECT_EQ(BlockEffects() - effects, c.blocks ? 1 : 0) << c.what;
    EXPECT_FLOAT_EQ(you->timerInvicibility() > 0 ? 1.0f : 0.0f, c.blocks ? 1.0f : 0.0f) << c.what;
    if (c.blocks) {
      EXPECT_NEAR(you->timerInvicibility(), ShieldBehaviour::BLOCK_INVINCIBILITY, 1e-6f)
          << "the block's invincibility replaces what there was";
    }
    engine::DestroyImmediate(&sword->gameObject());
    engine::DestroyImmediate(&shield->gameObject());
    // Each case gets its own spot, 5 units further on, away from where the last pair met.
    x += 5;
  }
}

}  // namespace
