// The decision draws and the continuation test of the bots, as pure rules.

#include <gtest/gtest.h>

#include <map>

#include "engine/core/Random.h"
#include "game/ai/BotRules.h"

namespace {

using States = IAPlayer::States;

// Ten decisions of one fighter, for many seeds: what each decision number can give, and how often.
struct Tally {
  // Holds only the states that came up at least once; a state that was never drawn has no entry.
  std::map<States, int> count;
  int total = 0;
  double share(States s) const {
    auto it = count.find(s);
    // The end check keeps find's result from being dereferenced for an absent state, and nothing
    // is inserted. The cast matters too: 800 of 4000 would be 0 in integer division instead of
    // 0.2.
    return it == count.end() ? 0.0 : static_cast<double>(it->second) / total;
  }
};

// Plays decisions 1 to 10 in a row for each seed, on one random sequence, so a later decision
// draws from wherever the earlier ones left it. Each decision number ends with a total equal to
// `seeds`.
std::map<int, Tally> TallyDecisions(bool armed, int seeds) {
  std::map<int, Tally> byOrder;
  for (int seed = 1; seed <= seeds; ++seed) {
    // Fixed seeds make the shares the same on each run, so a failure can be reproduced.
    engine::Random::InitState(static_cast<uint64_t>(seed));
    for (int orders = 1; orders <= 10; ++orders) {
      Tally& t = byOrder[orders];
      ++t.count[BotRules::Decide(orders, armed)];
      ++t.total;
    }
  }
  return byOrder;
}

TEST(BotRulesTest, FirstDecisionsAreWalksUnarmedNeverChasesArmedNeverSearches) {
  const int seeds = 4000;
  for (bool armed : {false, true}) {
    std::map<int, Tally> byOrder = TallyDecisions(armed, seeds);
    for (auto& [orders, tally] : byOrder) {
      SCOPED_TRACE("armed " + std::to_string(armed) + ", decision " + std::to_string(orders));
      // Exact equality works here: when every draw gave Move, count equals total and the quotient
      // is exactly 1.0.
      if (orders <= 2) {
        EXPECT_EQ(tally.share(States::Move), 1.0) << "the first two decisions are walks";
      }
      if (armed) {
        EXPECT_EQ(tally.share(States::Search), 0.0);
        if (orders < 6) {
          EXPECT_EQ(tally.share(States::Move), 1.0) << "an armed bot hunts from its sixth decision";
        }
      } else {
        EXPECT_EQ(tally.share(States::Chase), 0.0);
      }
      // Shares cannot be negative, so a zero sum means that neither state ever came up.
      EXPECT_EQ(tally.share(States::Idle) + tally.share(States::None), 0.0);
    }
  }
}

TEST(BotRulesTest, DrawOddsAreOneInFiveForSearchAndOneInFourForChase) {
  // 4000 seeds: the standard error of a share near 0.2 is about 0.0063; allow four of them.
  const int seeds = 4000;
  // For the chase share of 0.25 the standard error is sqrt(0.25 * 0.75 / 4000), about 0.0068, so
  // this allows just under four of them there as well.
  const double tolerance = 0.027;
  std::map<int, Tally> unarmed = TallyDecisions(false, seeds);
  std::map<int, Tally> armed = TallyDecisions(true, seeds);
  for (int orders = 3; orders <= 10; ++orders)
    EXPECT_NEAR(unarmed[orders].share(States::Search), 0.2, tolerance) << "decision " << orders;
  for (int orders = 6; orders <= 10; ++orders)
    EXPECT_NEAR(armed[orders].share(States::Chase), 0.25, tolerance) << "decision " << orders;
}

TEST(BotRulesTest, DrawsOnlyWhenTheConditionsHold) {
  // No draw for the first decisions: the random sequence is untouched.
  engine::Random::InitState(7);
  // The first number of seed 7. The generator is then seeded again, so a single draw inside the
  // Decide calls would make the last line read a later number.
  uint32_t expected = engine::Random::Next();
  engine::Random::InitState(7);
  BotRules::Decide(1, false);
  BotRules::Decide(2, false);
  // Five is the last decision at which an armed bot still walks without drawing.
  BotRules::Decide(5, true);
  EXPECT_EQ(engine::Random::Next(), expected);
}

TEST(BotRulesTest, ContinuationTest) {
  using BotRules::Verdict;
  struct Case {
    const char* what;
    BotRules::Situation s;
    Verdict expected;
  };
  // `timeUp` comes last with a default because only the final case of the table sets it.
  auto situation = [](States state, bool pedestal, bool armed, bool target, bool alive, bool arrived,
                      bool timeUp = false) {
    BotRules::Situation s;
    s.state = state;
    s.pedestalChosen = pedestal;
    s.armed = armed;
    s.targetChosen = target;
    s.targetAlive = alive;
    s.arrived = arrived;
    s.chaseTimeIsUp = timeUp;
    return s;
  };
  // Several rows pin down which condition wins: a weapon in hand with a pedestal still chosen
  // drops the pedestal even when the walk has arrived, a dead target forces a decision even during
  // a walk, and arriving ends a walk but not a chase.
  const Case cases[] = {
      {"walking, not there yet", situation(States::Move, false, false, false, false, false), Verdict::Keep},
      {"walk arrived", situation(States::Move, false, false, false, false, true), Verdict::Decide},
      {"searching, pedestal chosen, unarmed", situation(States::Search, true, false, false, false, false),
       Verdict::Keep},
      {"weapon picked up on the way", situation(States::Search, true, true, false, false, false),
       Verdict::DropPedestalAndDecide},
      {"picked up a weapon while walking with an old pedestal", situation(States::Move, true, true, false, false, true),
       Verdict::DropPedestalAndDecide},
      {"search with nothing chosen", situation(States::Search, false, false, false, false, false), Verdict::Decide},
      {"chase with nobody to chase", situation(States::Chase, false, true, false, false, false), Verdict::Decide},
      {"chasing a living fighter", situation(States::Chase, false, true, true, true, false), Verdict::Keep},
      {"chasing, reached the aim point", situation(States::Chase, false, true, true, true, true), Verdict::Keep},
      {"chased fighter died", situation(States::Chase, false, true, true, false, false), Verdict::Decide},
      {"an old chase target died during a walk", situation(States::Move, false, false, true, false, false),
       Verdict::Decide},
      {"search without a pedestal, an old target alive", situation(States::Search, false, false, true, true, false),
       Verdict::Keep},
      {"chase of the player past its time", situation(States::Chase, false, true, true, true, false, true),
       Verdict::Decide},
  };
  for (const Case& c : cases) EXPECT_EQ(BotRules::Continuation(c.s), c.expected) << c.what;
}

}  // namespace
