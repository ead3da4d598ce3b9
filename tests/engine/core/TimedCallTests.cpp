// Timed calls on components: by name and delayed lambdas, game clock and real time.

#include <gtest/gtest.h>

#include "TestComponents.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Log.h"

using test::Recorder;

namespace {

// Steps a scene by hand, a sixtieth of a second per Tick, and checks when calls scheduled on a
// Recorder component run. Lambdas go through StartDelayed and bump a local counter, while named
// operations go through Invoke and InvokeRepeating and bump the recorder's own counter. Nothing
// runs at the moment of scheduling, so a test schedules first, then advances time and reads the
// counts.
constexpr float kFrame = 1.0f / 60.0f;

class TimedCallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    object = scene.CreateGameObject("A");
    recorder = object->AddComponent<Recorder>();
  }
  void RunFor(float seconds) {
    // Adding 0.5 makes the truncating cast round to the nearest frame, so a quotient just under a
    // whole number loses no frame: 0.45 s gives 27 frames, and 0.02 s (1.2 frames) gives 1.
    int frames = static_cast<int>(seconds / kFrame + 0.5f);
    for (int i = 0; i < frames; ++i) scene.Tick(kFrame);
  }
  engine::Scene scene;
  engine::GameObject* object = nullptr;
  Recorder* recorder = nullptr;
};

TEST_F(TimedCallTest, ZeroDelayNeverRunsSynchronously) {
  int calls = 0;
  recorder->StartDelayed(0, [&] { ++calls; });
  recorder->Invoke("Tick", 0);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(recorder->counter, 0);
  scene.Tick(kFrame);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(recorder->counter, 1);
}

TEST_F(TimedCallTest, CallScheduledInsideAFrameWaitsForTheNextFrame) {
  int calls = 0;
  recorder->StartDelayed(0, [&] {
    ++calls;
    recorder->StartDelayed(0, [&] { ++calls; });  // scheduled during the timed-call phase
  });
  scene.Tick(kFrame);
  EXPECT_EQ(calls, 1);
  scene.Tick(kFrame);
  EXPECT_EQ(calls, 2);
}

TEST_F(TimedCallTest, OnceAndRepeatingByNameThenCancel) {
  recorder->Invoke("Tick", 0.5f);
  // 27 frames stop short of the due time at frame 30; the 6 frames of the next run pass it.
  RunFor(0.45f);
  EXPECT_EQ(recorder->counter, 0);
  RunFor(0.1f);
  EXPECT_EQ(recorder->counter, 1);
  RunFor(1.0f);
  EXPECT_EQ(recorder->counter, 1) << "a one-shot runs once";

  recorder->counter = 0;
  recorder->InvokeRepeating("Tick", 0.3f, 0.3f);
  EXPECT_TRUE(recorder->IsInvoking("Tick"));
  RunFor(1.0f);  // at 0.3, 0.6, 0.9
  EXPECT_EQ(recorder->counter, 3);
  recorder->CancelInvoke();
  EXPECT_FALSE(recorder->IsInvoking("Tick"));
  RunFor(1.0f);
  EXPECT_EQ(recorder->counter, 3);
}

TEST_F(TimedCallTest, UnknownOperationIsReportedNotCrashed) {
  // The capture opens before Invoke, so the report is caught whether it is logged on scheduling or
  // during the tick.
  engine::LogCapture log;
  recorder->Invoke("NoSuchThing", 0);
  scene.Tick(kFrame);
  EXPECT_TRUE(log.Contains("no operation 'NoSuchThing'"));
}

TEST_F(TimedCallTest, TimeScaleStretchesGameClockCallsButNotRealTimeOnes) {
  int game = 0, real = 0;
  recorder->StartDelayed(1.0f, [&] { ++game; });
  recorder->StartDelayed(
      1.0f, [&] { ++real; }, true);
  // Set after both calls were scheduled, so the new scale has to act on calls already pending.
  scene.clock().SetTimeScale(0.5f);
  RunFor(1.1f);
  EXPECT_EQ(game, 0) << "half speed: only 0.55 s of game clock passed";
  EXPECT_EQ(real, 1);
  scene.clock().SetTimeScale(0);
  RunFor(5.0f);
  EXPECT_EQ(game, 0) << "a stopped clock never reaches the delay";
  scene.clock().SetTimeScale(1);
  // The game clock stood at 0.55 s, so another 0.5 s at full speed brings it to 1.05 s, past the
  // delay.
  RunFor(0.5f);
  EXPECT_EQ(game, 1);
}

TEST_F(TimedCallTest, DeactivationDropsLambdasButNotNamedCalls) {
  int calls = 0;
  recorder->StartDelayed(0.1f, [&] { ++calls; });
  recorder->Invoke("Tick", 0.1f);
  object->SetActive(false);
  // Three frames, shorter than the 0.1 s delay: both calls are still pending when the object
  // becomes active again.
  RunFor(0.05f);
  object->SetActive(true);
  RunFor(0.2f);
  EXPECT_EQ(calls, 0) << "a delayed lambda dies when its object is deactivated first";
  EXPECT_EQ(recorder->counter, 1) << "named calls go on";
}

TEST_F(TimedCallTest, DestructionCancelsEverything) {
  int calls = 0;
  recorder->StartDelayed(0.1f, [&] { ++calls; });
  recorder->InvokeRepeating("Tick", 0.1f, 0.1f);
  engine::DestroyImmediate(object);
  RunFor(0.5f);
  EXPECT_EQ(calls, 0);
  // A repeating call would stay pending for good, so a count of zero shows it was removed and not
  // merely kept from running.
  EXPECT_EQ(scene.timers().pendingCount(), 0u);
}

TEST_F(TimedCallTest, CancelTimedCallsDropsEveryPendingCallOfThatComponentOnly) {
  int mine = 0, theirs = 0;
  auto* other = scene.CreateGameObject("B")->AddComponent<Recorder>();
  recorder->StartDelayed(0.1f, [&] { ++mine; });
  recorder->StartDelayed(
      0.1f, [&] { ++mine; }, true);
  recorder->Invoke("Tick", 0.1f);
  recorder->InvokeRepeating("Tick", 0.05f, 0.05f);
  other->StartDelayed(0.1f, [&] { ++theirs; });
  other->Invoke("Tick", 0.1f);
  // One frame, which ends before the earliest due time of 0.05 s, so all four of the recorder's
  // calls are still pending when they are cancelled.
  RunFor(0.02f);
  recorder->CancelTimedCalls();
  EXPECT_FALSE(recorder->IsInvoking("Tick"));
  RunFor(0.5f);
  EXPECT_EQ(mine, 0);
  EXPECT_EQ(recorder->counter, 0);
  EXPECT_EQ(theirs, 1) << "another component's calls are left alone";
  EXPECT_EQ(other->counter, 1);

  recorder->StartDelayed(0.1f, [&] { ++mine; });  // calls scheduled afterwards run as usual
  RunFor(0.2f);
  EXPECT_EQ(mine, 1);
}

TEST_F(TimedCallTest, CallsDueTogetherRunInOrderOfDueTime) {
  std::vector<int> order;
  recorder->StartDelayed(0.03f, [&] { order.push_back(2); });
  recorder->StartDelayed(0.01f, [&] { order.push_back(1); });
  // Shares its due time with the first call; expecting 2 before 3 means that ties run in the order
  // they were scheduled.
  recorder->StartDelayed(0.03f, [&] { order.push_back(3); });
  RunFor(0.1f);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

}  // namespace
