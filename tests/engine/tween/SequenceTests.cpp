// Sequences: order of steps, joins in parallel, intervals, callbacks, nesting, delay, clock,
// completion and kill, locked building.

#include <string>
#include <vector>

#include "TweenTestComponents.h"
#include "engine/core/Log.h"

using engine::Ease;
using engine::Sequence;
using engine::Tween;
using test::kFrame;

namespace {

// Every callback in these tests writes a word into one shared log, so comparing the log checks
// which callbacks ran, how often and in what order.
class SequenceTest : public test::TweenFixture {
 protected:
  std::vector<std::string> log;
  // The text is copied into the callback, but the log is reached through `this`, so a callback may
  // run only while the fixture is alive.
  std::function<void()> Note(std::string what) {
    return [this, what] { log.push_back(what); };
  }
  // Move x to 1 and scale to 2 together (1 s), wait 0.5 s, a callback, then rise to y = 2 (0.5 s).
  Sequence BuildTrip() {
    // On the sequence's clock the move and the scale span 0 to 1, the interval 1 to 1.5, the
    // callback sits at 1.5 and the rise spans 1.5 to 2.
    engine::Transform& t = box->transform();
    return tweens.CreateSequence()
        .Append(engine::TweenMove(t, {1, 0, 0}, 1).SetEase(Ease::Linear).OnComplete(Note("moved")))
        .Join(engine::TweenScale(t, {2, 2, 2}, 1).SetEase(Ease::Linear).OnComplete(Note("scaled")))
        .AppendInterval(0.5f)
        .AppendCallback(Note("callback"))
        .Append(engine::TweenMove(t, {1, 2, 0}, 0.5f).SetEase(Ease::Linear).OnComplete(Note("rose")))
        .OnComplete(Note("done"));
  }
};

TEST_F(SequenceTest, StepsRunInOrderAndJoinedStepsRunTogether) {
  engine::Transform& t = box->transform();
  Sequence trip = BuildTrip();
  // The joined scale adds nothing, because it runs beside the move: 1 + 0.5 + 0.5 = 2.
  EXPECT_FLOAT_EQ(trip.duration(), 2.0f);
  EXPECT_EQ(tweens.activeCount(), 1) << "the steps belong to the sequence";

  RunFor(0.5f);
  EXPECT_NEAR(t.position().x, 0.5f, 1e-3f);
  EXPECT_NEAR(t.localScale().x, 1.5f, 1e-3f) << "the joined scale runs alongside the move";
  RunFor(0.5f);
  // An exact comparison: a finished step must leave its end value, not the last interpolated one.
  EXPECT_EQ(t.position(), glm::vec3(1, 0, 0));
  EXPECT_EQ(t.localScale(), glm::vec3(2, 2, 2));
  // Both steps end at 1 s, and their callbacks run in the order in which the steps were added.
  EXPECT_EQ(log, (std::vector<std::string>{"moved", "scaled"}));
  RunFor(0.25f);
  EXPECT_EQ(t.position(), glm::vec3(1, 0, 0)) << "the interval";
  EXPECT_EQ(log.size(), 2u);
  RunFor(0.5f);
  // The time is now 1.75 s, halfway through the rise, so y is half of 2.
  EXPECT_NEAR(t.position().y, 1.0f, 1e-3f) << "the rise starts from where the move ended";
  EXPECT_EQ(log, (std::vector<std::string>{"moved", "scaled", "callback"}));
  EXPECT_TRUE(trip.IsActive());
  // 0.25 s of the trip remain, which takes 15 frames.
  EXPECT_EQ(FramesUntilDone(trip), 15);
  EXPECT_EQ(t.position(), glm::vec3(1, 2, 0));
  EXPECT_EQ(log, (std::vector<std::string>{"moved", "scaled", "callback", "rose", "done"}));
}

TEST_F(SequenceTest, OneLongFrameStillRunsEveryStepInOrder) {
  Sequence trip = BuildTrip();
  // 1/3 s times 10 is about 3.3 s, more than the trip's 2 s, so every step starts and ends within
  // one update.
  scene.clock().SetTimeScale(10);  // frames clipped to 1/3 s, times 10: the whole trip in one frame
  scene.Tick(1.0f);
  EXPECT_FALSE(trip.IsActive());
  EXPECT_EQ(log, (std::vector<std::string>{"moved", "scaled", "callback", "rose", "done"}));
  EXPECT_EQ(box->transform().position(), glm::vec3(1, 2, 0));
}

TEST_F(SequenceTest, DelayInsertNestingAndItsOwnClock) {
  engine::Transform& t = box->transform();
  // Two moves of half a second make this 1 s long. Appended at 0.5 in the outer sequence, it fills
  // 0.5 to 1.5.
  Sequence inner = tweens.CreateSequence()
                       .Append(engine::TweenLocalMove(t, {0, 0, 1}, 0.5f).OnComplete(Note("inner 1")))
                       .Append(engine::TweenLocalMove(t, {0, 0, 2}, 0.5f).OnComplete(Note("inner 2")));
  Sequence outer = tweens.CreateSequence()
                       .AppendInterval(0.5f)
                       .Append(inner)
                       .Insert(0.25f, engine::TweenScale(t, {3, 3, 3}, 0.25f).OnComplete(Note("inserted")))
                       .InsertCallback(0.75f, Note("at 0.75"))
                       .SetDelay(1.0f)
                       .SetUpdate(true)
                       .OnComplete(Note("outer"));
  // 0.5 for the interval plus 1 for the inner sequence. The inserted steps lie inside that span
  // and the delay is not counted.
  EXPECT_FLOAT_EQ(outer.duration(), 1.5f);
  scene.clock().SetTimeScale(0);  // real time: runs anyway
  RunFor(1.0f);
  EXPECT_TRUE(log.empty()) << "the sequence's own delay";
  // The outer sequence's own time is now 0.5, and the inserted scale, from 0.25 to 0.5, has just
  // ended.
  RunFor(0.5f);
  EXPECT_EQ(log, (std::vector<std::string>{"inserted"}));
  // Its own time is now 1.0: the callback at 0.75 comes before the end of the first inner move at
  // 1.0, although it was added later.
  RunFor(0.5f);
  EXPECT_EQ(log, (std::vector<std::string>{"inserted", "at 0.75", "inner 1"}));
  RunFor(0.5f);
  EXPECT_EQ(log, (std::vector<std::string>{"inserted", "at 0.75", "inner 1", "inner 2", "outer"}));
  EXPECT_EQ(t.localPosition(), glm::vec3(0, 0, 2));
  EXPECT_FALSE(inner.IsActive());
}

TEST_F(SequenceTest, KillWithCompleteFinishesTheRemainingStepsInOrder) {
  Sequence trip = BuildTrip();
  RunFor(0.25f);
  // Only a quarter of the first second has run, so all five callbacks still have to come out of
  // this call, in the order of normal play.
  trip.Kill(true);
  EXPECT_EQ(log, (std::vector<std::string>{"moved", "scaled", "callback", "rose", "done"}));
  EXPECT_EQ(box->transform().position(), glm::vec3(1, 2, 0));
  EXPECT_EQ(box->transform().localScale(), glm::vec3(2, 2, 2));
  // Longer than the whole trip, to show that a sequence completed by hand does not run its
  // callbacks again.
  RunFor(2.0f);
  EXPECT_EQ(log.size(), 5u);
}

TEST_F(SequenceTest, KillWithoutCompleteStopsTheStepsToo) {
  Tween move = engine::TweenMove(box->transform(), {1, 0, 0}, 1).OnComplete(Note("moved"));
  Sequence s = tweens.CreateSequence().Append(move).AppendCallback(Note("callback")).OnComplete(Note("done"));
  RunFor(0.5f);
  const glm::vec3 halfway = box->transform().position();
  s.Kill();
  EXPECT_FALSE(move.IsActive()) << "a step of a stopped sequence is stopped";
  // Passing true would complete anything still aimed at the box; a result of 0 shows that the step
  // went away with its sequence.
  EXPECT_EQ(tweens.Kill(box->transform(), true), 0) << "so a later kill cannot complete it";
  RunFor(1.0f);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(box->transform().position(), halfway);
}

TEST_F(SequenceTest, KillByTargetReachesStepsAndTargetedSequences) {
  engine::GameObject* other = scene.CreateGameObject("Other");
  Sequence s = tweens.CreateSequence()
                   .Append(engine::TweenMove(box->transform(), {1, 0, 0}, 0.5f).OnComplete(Note("box")))
                   .Join(engine::TweenMove(other->transform(), {1, 0, 0}, 0.5f).OnComplete(Note("other")))
                   .OnComplete(Note("done"));
  Sequence targeted = tweens.CreateSequence().AppendInterval(1).AppendCallback(Note("targeted")).SetTarget(*other);
  scene.Tick(kFrame);
  // Counts the one step aimed at the box. Completion was not asked for, so "box" is missing from
  // the log below.
  EXPECT_EQ(tweens.Kill(*box), 1);
  EXPECT_TRUE(s.IsActive()) << "the sequence carries on without the killed step";
  EXPECT_EQ(tweens.Kill(*other, true), 2) << "its step, and the sequence targeting it";
  // The targeted sequence still had nearly all of its 1 s interval left; completing it skips the
  // wait and runs its callback at once.
  EXPECT_EQ(log, (std::vector<std::string>{"other", "targeted"}));
  RunFor(0.5f);
  EXPECT_EQ(log, (std::vector<std::string>{"other", "targeted", "done"}));
  EXPECT_FALSE(targeted.IsActive());
}

TEST_F(SequenceTest, DestroyedTargetsStopStepsSilentlyAndTargetedSequencesWhole) {
  engine::GameObject* doomed = scene.CreateGameObject("Doomed");
  Sequence s = tweens.CreateSequence()
                   .Append(engine::TweenMove(doomed->transform(), {1, 0, 0}, 0.5f).OnComplete(Note("doomed")))
                   .Join(engine::TweenMove(box->transform(), {1, 0, 0}, 0.5f).OnComplete(Note("box")))
                   .OnComplete(Note("done"));
  Sequence targeted = tweens.CreateSequence().AppendInterval(1).OnComplete(Note("targeted")).SetTarget(*doomed);
  RunFor(0.25f);
  // Destroyed halfway through its move, so the step ends without logging "doomed", while the
  // joined move on the box plays to its end.
  scene.DestroyImmediate(doomed);
  RunFor(1.0f);
  EXPECT_EQ(log, (std::vector<std::string>{"box", "done"}));
  EXPECT_FALSE(s.IsActive());
  EXPECT_FALSE(targeted.IsActive());
}

TEST_F(SequenceTest, ACallbackMayStopOrCompleteItsOwnSequence) {
  // The handle is created before the steps because the callback captures it by reference; it must
  // stay in scope until the tick below has run.
  Sequence stopped = tweens.CreateSequence();
  stopped.AppendCallback([&] { stopped.Kill(false); })
      .AppendCallback(Note("after the kill"))
      .OnComplete(Note("stopped done"));
  Sequence completed = tweens.CreateSequence();
  // Completing from inside the callback still runs what follows it: the 1 s interval is skipped
  // and both notes are logged in this same tick.
  completed.AppendCallback([&] { completed.Kill(true); })
      .AppendInterval(1)
      .AppendCallback(Note("completed rest"))
      .OnComplete(Note("completed done"));
  scene.Tick(kFrame);
  EXPECT_FALSE(stopped.IsActive());
  EXPECT_FALSE(completed.IsActive());
  // Neither note of the stopped sequence appears: killing without completing drops the later
  // callback and the sequence's own OnComplete.
  EXPECT_EQ(log, (std::vector<std::string>{"completed rest", "completed done"}));
}

TEST_F(SequenceTest, BuildingIsRefusedOnceItHasBegun) {
  Sequence s = tweens.CreateSequence().AppendInterval(1);
  Tween other = engine::TweenMove(box->transform(), {5, 0, 0}, 0.5f);
  // This tick is what makes both the sequence and `other` begin; `late`, created after it, has not
  // begun.
  scene.Tick(kFrame);
  engine::LogCapture capture;
  Tween late = engine::TweenMove(box->transform(), {1, 0, 0}, 0.5f);
  s.Append(late);
  EXPECT_TRUE(capture.Contains("already begun"));
  // The refused step would have made it 1.5, so the unchanged length shows that nothing was added.
  EXPECT_FLOAT_EQ(s.duration(), 1.0f);

  Sequence fresh = tweens.CreateSequence().Append(other);
  EXPECT_TRUE(capture.Contains("tween has already begun")) << "a tween that is already moving";
  EXPECT_FLOAT_EQ(fresh.duration(), 0.0f);
  fresh.Append(fresh);
  EXPECT_TRUE(capture.Contains("cannot contain itself"));
  Sequence second = tweens.CreateSequence();
  fresh.Append(late);
  // Must be checked before the next append, which causes this message. It shows that the earlier
  // refusal by `s` left `late` free to join another sequence.
  EXPECT_FALSE(capture.Contains("already in a sequence"));
  second.Append(late);
  EXPECT_TRUE(capture.Contains("already in a sequence"));
}

TEST_F(SequenceTest, AStepAddedAndDroppedWithinOneWalkLeavesNoTrace) {
  test::Lamp* lamp = box->AddComponent<test::Lamp>();
  Sequence s;
  lamp->StartDelayed(0, [&] { s = tweens.CreateSequence(); });       // frame 1, before the tween phase
  // With no duration it completes on its first update, so its callback adds and drops a step while
  // the manager is in the middle of its walk.
  engine::TweenValue(*lamp, 0, 1, 0, [](float) {}).OnComplete([&] {  // completes in frame 1's walk
    s.Append(engine::TweenMove(box->transform(), {1, 0, 0}, 1));
    s.Kill();
  });
  scene.Tick(kFrame);
  ASSERT_FALSE(s.IsActive());
  // The dropped step's record is back in the pool; the tweens that reuse it update once per frame.
  Tween a = engine::TweenMove(box->transform(), {2, 0, 0}, 1);
  Tween b = engine::TweenScale(box->transform(), {2, 2, 2}, 1);
  // One frame short of the full second. If a reused record were listed twice, its tween would
  // advance twice per frame and be finished after about half the time.
  RunFor(1.0f - kFrame);
  EXPECT_TRUE(a.IsActive());
  EXPECT_TRUE(b.IsActive());
  scene.Tick(kFrame);
  EXPECT_FALSE(a.IsActive());
  EXPECT_FALSE(b.IsActive());
}

TEST_F(SequenceTest, EmptySequenceCompletesOnItsFirstUpdate) {
  Sequence s = tweens.CreateSequence().OnComplete(Note("done"));
  // Having no length does not complete it on creation; it takes one frame, and OnComplete still
  // runs.
  EXPECT_EQ(FramesUntilDone(s), 1);
  EXPECT_EQ(log, (std::vector<std::string>{"done"}));
}

}  // namespace
