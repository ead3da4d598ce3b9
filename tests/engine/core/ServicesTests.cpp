// Events, the random service and log capture.

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace {

TEST(EventTest, SubscribersRunInOrderAndMayUnsubscribeDuringTheCall) {
  engine::Event<int> event;
  std::vector<std::string> calls;
  // Both ids are declared ahead of the callbacks that capture them by reference, and are filled in
  // before Invoke runs.
  engine::Event<int>::Id second = 0;
  event.Subscribe([&](int v) { calls.push_back("first " + std::to_string(v)); });
  engine::Event<int>::Id self = 0;
  self = event.Subscribe([&](int) {
    calls.push_back("self-removing");
    event.Unsubscribe(self);
    event.Unsubscribe(second);  // a later subscriber removed mid-call is not called
    // A subscriber added during a call waits for the next one, so the first Invoke records two
    // lines and "late" appears only in the second.
    event.Subscribe([&](int) { calls.push_back("late"); });
  });
  second = event.Subscribe([&](int) { calls.push_back("second"); });

  event.Invoke(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "self-removing"}));
  calls.clear();
  event.Invoke(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"first 2", "late"}));
  EXPECT_EQ(event.subscriberCount(), 2u);
}

TEST(RandomTest, SameSeedSameSequenceAndRangesHold) {
  engine::Random::InitState(42);
  std::vector<float> a;
  for (int i = 0; i < 20; ++i) a.push_back(engine::Random::Range(1.0f, 4.0f));
  engine::Random::InitState(42);
  // Exact equality is right here: the same seed must replay the same bits.
  for (int i = 0; i < 20; ++i) EXPECT_EQ(engine::Random::Range(1.0f, 4.0f), a[i]);

  // With 2000 draws, missing one of the five values by chance is practically impossible, so the
  // set must end up holding 0 to 4.
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    int v = engine::Random::Range(0, 5);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 5) << "the int range excludes its maximum";
    seen.insert(v);
    float f = engine::Random::Range(1.0f, 4.0f);
    ASSERT_GE(f, 1.0f);
    ASSERT_LE(f, 4.0f);
  }
  EXPECT_EQ(seen.size(), 5u);
  // An empty int range returns its minimum.
  EXPECT_EQ(engine::Random::Range(3, 3), 3);
}

TEST(RandomTest, InsideUnitCircleCoversTheDiscEvenlyAndReplaysFromTheSeed) {
  engine::Random::InitState(7);
  constexpr int kDraws = 20000;
  int inner = 0;  // inside radius 1/2: a quarter of the area
  int quadrants[4] = {0, 0, 0, 0};
  std::vector<glm::vec2> first;
  for (int i = 0; i < kDraws; ++i) {
    const glm::vec2 p = engine::Random::InsideUnitCircle();
    ASSERT_LE(glm::length(p), 1.0f + 1e-6f);
    // Drawing the radius evenly would put half of the points in here and fail the 0.25 check.
    inner += glm::length(p) < 0.5f;
    // The signs form the index: negative x adds 1 and negative y adds 2, so a point with both
    // negative counts in quadrant 3.
    ++quadrants[(p.x < 0 ? 1 : 0) + (p.y < 0 ? 2 : 0)];
    if (i < 10) first.push_back(p);
  }
  // Binomial spreads at these counts are about 0.3 % (inner) and 0.3 % (quadrants): 2 % is far out.
  EXPECT_NEAR(inner / static_cast<double>(kDraws), 0.25, 0.02) << "even over the area, not over the radius";
  for (int q : quadrants) EXPECT_NEAR(q / static_cast<double>(kDraws), 0.25, 0.02);

  // The replay matches because the loop above drew nothing else from the generator between points.
  engine::Random::InitState(7);
  for (const glm::vec2& p : first) EXPECT_EQ(engine::Random::InsideUnitCircle(), p);
}

TEST(RandomTest, StateCanBeTakenAndPutBack) {
  engine::Random::InitState(99);
  // One draw moves the generator past its seeded start, so putting back the seed alone would not
  // reproduce the next value.
  engine::Random::Next();
  const engine::Random::State saved = engine::Random::state();
  const uint32_t next = engine::Random::Next();
  // Reseeding overwrites both seed and position, and SetState has to bring back the two together.
  engine::Random::InitState(5);
  engine::Random::SetState(saved);
  EXPECT_EQ(engine::Random::seed(), 99u);
  EXPECT_EQ(engine::Random::Next(), next);
}

TEST(LogCaptureTest, CapturesMessagesWhileItLives) {
  {
    // The inner scope ends this capture before the next begins, so the second one must hold only
    // its own message.
    engine::LogCapture log;
    spdlog::error("[SOUNDMANAGER] EFFECT NOT FOUND {}", "Boom");
    // Count is given the text after formatting, with the argument filled in.
    EXPECT_EQ(log.Count("[SOUNDMANAGER] EFFECT NOT FOUND Boom"), 1);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, spdlog::level::err);
  }
  engine::LogCapture later;
  spdlog::info("after");
  EXPECT_EQ(later.lines().size(), 1u);
}

}  // namespace
