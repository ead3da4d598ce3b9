// Single tweens: transform kinds, jump arcs, values, clocks, frame order, kill rules, destroyed
// targets and callbacks that change the tween list while it is being walked.

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "TweenTestComponents.h"
#include "engine/core/MathConventions.h"

using engine::Ease;
using engine::Tween;
using test::kFrame;
using test::Lamp;

namespace {

// Gives the tests in this file the fixture's own scene, its tween manager and one GameObject
// called Box. GoogleTest builds a new fixture object for each TEST_F, so no tween or object
// carries over from one test to the next.
class TweenTest : public test::TweenFixture {};

// Rotation about the y axis by a heading in degrees. Yaw(0) is the identity, and turns a multiple
// of 360 apart give the same rotation, though not always the same quaternion signs.
glm::quat Yaw(float degrees) { return engine::AngleAxis(degrees, {0, 1, 0}); }

bool Near(const glm::vec3& a, const glm::vec3& b, float tolerance = 1e-4f) { return glm::length(a - b) <= tolerance; }
// A quaternion and its negation are the same rotation, hence the absolute value of the dot
// product. For unit quaternions the tolerance bounds 1 - cos(half the angle between them), not the
// angle itself: 1e-4 lets about 1.6 degrees through, 1e-6 about 0.16 degrees.
bool Near(const glm::quat& a, const glm::quat& b, float tolerance = 1e-4f) {
  return 1 - std::abs(glm::dot(a, b)) <= tolerance;
}

// [SECTION] Transform kinds.

struct TransformCase {
  const char* name;
  std::function<Tween(engine::Transform&)> start;  // duration 1 s, linear
  // Must hold one frame before the delay runs out, when the tween has been waiting for 29 of its
  // 30 frames.
  std::function<bool(const engine::Transform&)> atStart;
  // Must be false one frame before the end and true on the last frame, so its tolerance has to be
  // tighter than one frame of travel.
  std::function<bool(const engine::Transform&)> atEnd;
};

// Each case needs exactly 90 frames: 30 of delay and 60 of motion. The checks fall after frames
// 29, 89 and 90, so a tween that is one frame early or late fails. At frame 89 a linear tween has
// 1/60 of its way left; for the world rotation that is 2 of 120 degrees, just outside what Near
// accepts for quaternions.
TEST_F(TweenTest, TransformTweensLandOnTheirEndExactlyOnTimeAfterTheirDelay) {
  // Under a moved, turned parent, so that world and local values differ.
  const TransformCase cases[] = {
      {"world position",
       [](auto& t) {
         return engine::TweenMove(t, {10, 0, 0}, 1);
       },
       [](auto& t) {
         // The start is checked in local space, where the setup placed the child, while the end is
         // checked in world space. A tween that confused the two spaces would miss (10, 0, 0) by
         // far, because the parent sits at x = 100.
         return Near(t.localPosition(), {1, 0, 0});
       },
       [](auto& t) {
         return Near(t.position(), {10, 0, 0});
       }},
      {"local position",
       [](auto& t) {
         return engine::TweenLocalMove(t, {1, 2, 3}, 1);
       },
       [](auto& t) { return t.localPosition() == glm::vec3(1, 0, 0); },
       [](auto& t) { return t.localPosition() == glm::vec3(1, 2, 3); }},
      {"local scale",
       [](auto& t) {
         return engine::TweenScale(t, {2, 3, 4}, 1);
       },
       [](auto& t) { return t.localScale() == glm::vec3(1, 1, 1); },
       [](auto& t) { return t.localScale() == glm::vec3(2, 3, 4); }},
      {"world rotation", [](auto& t) { return engine::TweenRotate(t, Yaw(-30), 1); },
       [](auto& t) { return Near(t.localRotation(), glm::quat(1, 0, 0, 0)); },
       [](auto& t) { return Near(t.rotation(), Yaw(-30)); }},
      {"local rotation", [](auto& t) { return engine::TweenLocalRotate(t, Yaw(120), 1); },
       [](auto& t) { return t.localRotation() == glm::quat(1, 0, 0, 0); },
       [](auto& t) { return Near(t.localRotation(), Yaw(120), 1e-6f); }},
  };
  for (const TransformCase& c : cases) {
    SCOPED_TRACE(c.name);
    engine::GameObject* parent = scene.CreateGameObject("Parent");
    parent->transform().SetPosition({100, 0, 0});
    parent->transform().SetRotation(Yaw(90));
    engine::GameObject* child = scene.CreateGameObject("Child");
    // With false the child keeps its local values under the turned parent. The start checks depend
    // on that: they expect an identity local rotation, and the setup sets nothing but the local
    // position afterwards.
    child->transform().SetParent(&parent->transform(), false);
    child->transform().SetLocalPosition({1, 0, 0});

    Tween t = c.start(child->transform()).SetDelay(0.5f).SetEase(Ease::Linear);
    EXPECT_FLOAT_EQ(t.duration(), 1.0f);
    RunFor(0.5f - kFrame);
    EXPECT_TRUE(c.atStart(child->transform())) << "nothing moves during the delay";
    EXPECT_TRUE(t.IsActive());
    RunFor(1.0f);
    EXPECT_FALSE(c.atEnd(child->transform())) << "one frame before the end";
    EXPECT_TRUE(t.IsActive());
    scene.Tick(kFrame);
    EXPECT_TRUE(c.atEnd(child->transform()));
    EXPECT_FALSE(t.IsActive());
    // The cases share one scene, so the finished pair is removed before the next case builds its
    // own objects with the same names.
    scene.DestroyImmediate(parent);
  }
}

TEST_F(TweenTest, ExactEndValuesWithoutAParent) {
  engine::Transform& t = box->transform();
  t.SetPosition({0.3f, -1.9f, 7.1f});  // a blend at 1 from here would miss by a rounding error
  // An elastic ease swings past its target before it settles, so this is a hard case for the exact
  // comparison below: the final position must equal the requested one bit for bit, with no
  // rounding left over from the curve.
  Tween move = engine::TweenMove(t, {0.1f, 0.7f, -3.3f}, 0.37f).SetEase(Ease::OutElastic);
  EXPECT_EQ(FramesUntilDone(move), 23);  // 0.37 s at 60 frames per second, rounded up
  EXPECT_EQ(t.position(), glm::vec3(0.1f, 0.7f, -3.3f));
}

// The delay takes 30 frames and the checks come after 60, so the move is half done. Starting from
// x = 4, half way to 10 is 7; a start value read when the tween was created would give 5 instead.
TEST_F(TweenTest, StartValueIsReadWhenTheDelayEnds) {
  engine::TweenMove(box->transform(), {10, 0, 0}, 1).SetDelay(0.5f).SetEase(Ease::Linear);
  RunFor(0.25f);
  box->transform().SetPosition({4, 0, 0});  // something else moves it while the tween waits
  RunFor(0.25f + 0.5f);
  EXPECT_NEAR(box->transform().position().x, 7.0f, 1e-3f);
}

TEST_F(TweenTest, RotationTakesTheShortWayRound) {
  struct Turn {
    float from, to, middle;  // headings in degrees; `middle` is where it must be half way
  };
  // The turns cover a crossing of 0 in both directions, a 270 degree difference that is shorter as
  // -90, and a crossing of the 180 degree seam. The same box serves for each one, so its rotation
  // is set again before the tween starts.
  for (const Turn& turn : {Turn{350, 10, 0}, Turn{10, 350, 0}, Turn{0, 270, -45}, Turn{-170, 170, 180}}) {
    SCOPED_TRACE(std::to_string(turn.from) + " to " + std::to_string(turn.to));
    engine::Transform& t = box->transform();
    t.SetRotation(Yaw(turn.from));
    Tween tween = engine::TweenRotate(t, Yaw(turn.to), 1).SetEase(Ease::Linear);
    // std::remainder brings the difference into -180 to 180, and its size is the short arc. From 0
    // to 270 it gives -90, so span is 90; from 350 to 10 it gives 20.
    const float span = std::abs(std::remainder(turn.to - turn.from, 360.0f));
    for (int frame = 1; frame <= 60; ++frame) {
      scene.Tick(kFrame);
      // Never further from the start than the short arc allows.
      const float fromStart = std::abs(std::remainder(engine::HeadingOf(t.forward()) - turn.from, 360.0f));
      EXPECT_LE(fromStart, span + 0.01f) << "frame " << frame;
      if (frame == 30) {
        // Headings are compared as a wrapped difference, since the same direction may be reported
        // as -45 or as 315.
        EXPECT_NEAR(std::remainder(engine::HeadingOf(t.forward()) - turn.middle, 360.0f), 0.0f, 0.01f);
      }
    }
    EXPECT_FALSE(tween.IsActive());
    EXPECT_TRUE(Near(t.rotation(), Yaw(turn.to)));
  }
}

// [SECTION] Jump arcs.

TEST_F(TweenTest, JumpPeaksAtTheMiddleAndLandsExactly) {
  engine::Transform& t = box->transform();
  // The arguments after the landing point are the hop height, the number of hops and the duration
  // in seconds.
  Tween jump = engine::TweenJump(t, {4, 0, 0}, 2.0f, 1, 1.0f);  // default ease
  float highest = 0;
  for (int frame = 1; frame <= 60; ++frame) {
    scene.Tick(kFrame);
    // Keeps the top of the whole flight, so that the check after the loop also catches a frame,
    // other than the middle one, that rises above the requested height.
    highest = std::max(highest, t.position().y);
    if (frame == 30) {
      // Height follows time while the travel follows the ease. At half time out-quad progress is 1
      // - 0.5 * 0.5 = 0.75, which puts x at 3, yet y is at its full 2. A parabola of height 2 read
      // at the eased 0.75 would be down at 4 * 2 * 0.75 * 0.25 = 1.5.
      EXPECT_NEAR(t.position().y, 2.0f, 1e-3f) << "peak at half time";
      EXPECT_NEAR(t.position().x, 3.0f, 1e-3f) << "out-quad travel is three quarters done";
    }
    if (frame < 60) {
      EXPECT_TRUE(jump.IsActive());
    }
  }
  EXPECT_NEAR(highest, 2.0f, 1e-3f);
  EXPECT_FALSE(jump.IsActive());
  EXPECT_EQ(t.position(), glm::vec3(4, 0, 0));
}

TEST_F(TweenTest, SeveralHopsToAHigherPoint) {
  engine::Transform& t = box->transform();
  // Two hops in one second last half a second each and ride on the straight line from the origin
  // to (0, 3, 8). The line is at y = 0.75, 1.5 and 2.25 after each quarter, and the hop adds 2 at
  // the first and third of these and nothing at the second.
  engine::TweenJump(t, {0, 3, 8}, 2.0f, 2, 1.0f).SetEase(Ease::Linear);
  RunFor(0.25f);
  EXPECT_NEAR(t.position().y, 0.75f + 2.0f, 1e-3f) << "top of the first hop";
  RunFor(0.25f);
  EXPECT_TRUE(Near(t.position(), {0, 1.5f, 4}, 1e-3f)) << "touches the line between the hops";
  RunFor(0.25f);
  EXPECT_NEAR(t.position().y, 2.25f + 2.0f, 1e-3f) << "top of the second hop";
  RunFor(0.25f);
  EXPECT_EQ(t.position(), glm::vec3(0, 3, 8));
}

// [SECTION] Values and colours through getters and setters.

TEST_F(TweenTest, ColourFloatAndValueHelpersGoThroughTheTargetsAccessors) {
  Lamp* lamp = box->AddComponent<Lamp>();
  lamp->SetIntensity(1);
  // Starts outside the range 10 to 20, so a callback that was not called cannot pass for a tweened
  // value.
  float value = -1;
  engine::TweenColor(*lamp, &Lamp::color, &Lamp::SetColor, engine::Color::Clear(), 1).SetEase(Ease::Linear);
  engine::TweenFloat(*lamp, &Lamp::intensity, &Lamp::SetIntensity, 3.0f, 1).SetEase(Ease::Linear);
  // Without SetEase the default out-quad applies, so half time gives 10 + 10 * 0.75 = 17.5, where
  // the two linear tweens above are at exactly one half.
  engine::TweenValue(*lamp, 10, 20, 1, [&](float v) { value = v; });  // out-quad
  RunFor(0.5f);
  EXPECT_NEAR(lamp->color().r, 0.5f, 1e-3f);
  EXPECT_NEAR(lamp->color().a, 0.5f, 1e-3f);
  EXPECT_NEAR(lamp->intensity(), 2.0f, 1e-3f);
  EXPECT_NEAR(value, 17.5f, 1e-3f);
  RunFor(0.5f);
  EXPECT_EQ(lamp->color(), engine::Color::Clear());
  EXPECT_EQ(lamp->intensity(), 3.0f);
  EXPECT_EQ(value, 20.0f);
  // Finished tweens leave the manager's count in the same frame that writes their end values; no
  // extra tick is needed.
  EXPECT_EQ(tweens.activeCount(), 0);
}

TEST_F(TweenTest, ColourHelperTakesLambdas) {
  Lamp* lamp = box->AddComponent<Lamp>();
  // The accessors may be any callables that take the target, not just member function pointers.
  // This getter returns the colour by value, unlike Lamp::color, which returns a reference.
  engine::TweenColor(
      *lamp, [](Lamp& l) { return l.color(); }, [](Lamp& l, const engine::Color& c) { l.SetColor(c); },
      engine::Color(1, 0, 0, 1), 0.2f);
  RunFor(0.2f);
  EXPECT_EQ(lamp->color(), engine::Color(1, 0, 0, 1));
}

// [SECTION] Clocks and frame order.

TEST_F(TweenTest, GameClockWaitsWhileTimeIsStoppedRealTimeDoesNot) {
  Lamp* lamp = box->AddComponent<Lamp>();
  // -1 lies outside the tweened range, which tells a callback that was not called from one that
  // was called with the start value 0.
  float game = -1, real = -1;
  Tween onGame = engine::TweenValue(*lamp, 0, 1, 1, [&](float v) { game = v; });
  // SetUpdate(true) moves the tween to real time, so it finishes after 60 ticks even though the
  // scene's time scale is 0.
  Tween onReal = engine::TweenValue(*lamp, 0, 1, 1, [&](float v) { real = v; }).SetUpdate(true);
  scene.clock().SetTimeScale(0);
  RunFor(1.0f);
  EXPECT_EQ(real, 1.0f);
  EXPECT_FALSE(onReal.IsActive());
  EXPECT_EQ(game, 0.0f) << "it began but has not moved";
  EXPECT_TRUE(onGame.IsActive());
  scene.clock().SetTimeScale(2);
  // At time scale 2 each tick advances the game clock by 1/30 s, so the whole second, none of
  // which has passed yet, takes 30 ticks.
  EXPECT_EQ(FramesUntilDone(onGame), 30) << "twice as fast";
  EXPECT_EQ(game, 1.0f);
}

TEST_F(TweenTest, ATweenStartedDuringAFrameFirstUpdatesInTheNextAndZeroDurationCompletesThen) {
  Lamp* lamp = box->AddComponent<Lamp>();
  int completions = 0;
  Tween tween;
  // Timed calls run before the tween phase of the same frame.
  lamp->StartDelayed(0, [&] {
    tween = engine::TweenMove(box->transform(), {5, 0, 0}, 0).OnComplete([&] { ++completions; });
  });
  scene.Tick(kFrame);
  ASSERT_TRUE(tween.IsActive());
  EXPECT_EQ(box->transform().position(), glm::vec3(0, 0, 0));
  // The first update of a tween with no duration is also its last: it writes the end value, runs
  // the callback and ends the tween within this one tick.
  scene.Tick(kFrame);
  EXPECT_EQ(box->transform().position(), glm::vec3(5, 0, 0));
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(tween.IsActive());
}

TEST_F(TweenTest, TweensUpdateInTheOrderTheyWereStarted) {
  Lamp* lamp = box->AddComponent<Lamp>();
  std::vector<int> order;
  // The loop index is captured by value because it is gone by the time the callback runs. A
  // duration of 0.1 s spans several frames, so one tick gives one call per tween and the list
  // shows the pure update order.
  for (int i = 0; i < 3; ++i) engine::TweenValue(*lamp, 0, 1, 0.1f, [&order, i](float) { order.push_back(i); });
  scene.Tick(kFrame);
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
}

// [SECTION] Kill.

TEST_F(TweenTest, KillWithoutCompletingLeavesValuesAndRunsNothing) {
  int completions = 0;
  Tween tween =
      engine::TweenMove(box->transform(), {10, 0, 0}, 1).SetEase(Ease::Linear).OnComplete([&] { ++completions; });
  RunFor(0.5f);
  // A copy, so that the comparison after another second of ticking shows that the killed tween
  // wrote nothing more.
  const glm::vec3 halfway = box->transform().position();
  EXPECT_NEAR(halfway.x, 5.0f, 1e-3f);
  // Kill returns the number of tweens it ended, which is why the same call further down must
  // return 0.
  EXPECT_EQ(tweens.Kill(box->transform()), 1);
  EXPECT_FALSE(tween.IsActive());
  RunFor(1.0f);
  EXPECT_EQ(box->transform().position(), halfway);
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(tweens.Kill(box->transform()), 0) << "nothing left to kill";
}

TEST_F(TweenTest, KillWithCompletingJumpsToTheEndAndRunsTheCallbackOnce) {
  int moved = 0, waited = 0;
  Tween moving = engine::TweenMove(box->transform(), {10, 0, 0}, 1).OnComplete([&] { ++moved; });
  // This one is killed while still in its five second delay, so it is completed without ever
  // having begun. It must still get its end scale and its callback.
  Tween waiting = engine::TweenScale(box->transform(), {3, 3, 3}, 1).SetDelay(5).OnComplete([&] { ++waited; });
  RunFor(0.5f);
  moving.Kill(true);
  EXPECT_EQ(box->transform().position(), glm::vec3(10, 0, 0)) << "at once, not at the next frame";
  EXPECT_EQ(moved, 1);
  // Killing by GameObject reaches the tween on its transform. The count is 1 because the move was
  // already ended through its handle.
  EXPECT_EQ(engine::KillTweens(*box, true), 1) << "the one still in its delay";
  EXPECT_EQ(box->transform().localScale(), glm::vec3(3, 3, 3));
  EXPECT_EQ(waited, 1);
  EXPECT_FALSE(waiting.IsActive());
  // Six seconds is the delay plus the duration, so a scale tween that had survived the kill would
  // finish here and raise the count to 2.
  RunFor(6);
  moving.Kill(true);
  EXPECT_EQ(moved, 1);
  EXPECT_EQ(waited, 1);
}

TEST_F(TweenTest, KillByGameObjectCoversItsComponentsButNotItsChildren) {
  Lamp* lamp = box->AddComponent<Lamp>();
  engine::GameObject* child = scene.CreateGameObject("Child");
  child->transform().SetParent(&box->transform());
  auto ignore = [](float) {};
  // One tween for each kind of target: a component of the box, another component, the box itself
  // and a child's transform. All four run in the same manager, so the filter alone decides which
  // ones a Kill ends.
  Tween onTransform = engine::TweenMove(box->transform(), {1, 0, 0}, 1);
  Tween onLamp = engine::TweenValue(*lamp, 0, 1, 1, ignore);
  Tween onObject = engine::TweenValue(*box, 0, 1, 1, ignore);
  Tween onChild = engine::TweenMove(child->transform(), {1, 0, 0}, 1);
  scene.Tick(kFrame);

  EXPECT_EQ(tweens.Kill(*lamp), 1) << "a component: its own tweens only";
  EXPECT_FALSE(onLamp.IsActive());
  EXPECT_TRUE(onTransform.IsActive());
  EXPECT_TRUE(tweens.IsTweening(*box));
  EXPECT_TRUE(tweens.IsTweening(box->transform()));

  // The count is 2, the transform's tween and the object's own, because the lamp's tween was ended
  // just before. The child's tween goes on although its object is parented to the box.
  EXPECT_EQ(tweens.Kill(*box), 2);
  EXPECT_FALSE(onTransform.IsActive());
  EXPECT_FALSE(onObject.IsActive());
  EXPECT_TRUE(onChild.IsActive());
  EXPECT_FALSE(tweens.IsTweening(*box));
  EXPECT_TRUE(tweens.IsTweening(*child));
}

TEST_F(TweenTest, HandlesOutliveTheirTweensAndTheirScene) {
  Tween empty;
  EXPECT_FALSE(empty.IsActive());
  empty.Kill(true);  // no-op
  // Setters on an empty handle do nothing and return a handle that can be chained further, whose
  // duration reads as 0.
  EXPECT_EQ(empty.SetDelay(1).duration(), 0.0f);

  int firstDone = 0;
  Tween first = engine::TweenMove(box->transform(), {1, 0, 0}, 0).OnComplete([&] { ++firstDone; });
  RunFor(2 * kFrame);  // finished and its record returned to the pool
  Tween second = engine::TweenMove(box->transform(), {2, 0, 0}, 1);
  EXPECT_FALSE(first.IsActive());
  first.Kill(true);  // must not reach the tween that reuses the record
  EXPECT_TRUE(second.IsActive());
  // Equality has to tell two tweens apart even when they used the same pooled record one after the
  // other.
  EXPECT_FALSE(first == second);

  Tween orphan;
  {
    // The inner scope destroys the second scene together with its tween manager while the handle
    // outside lives on. IsActive and Kill on that handle must then work without reaching the
    // destroyed manager.
    engine::Scene other;
    engine::GameObject* o = other.CreateGameObject("Other");
    orphan = engine::TweenMove(o->transform(), {1, 0, 0}, 1);
    EXPECT_TRUE(orphan.IsActive());
    EXPECT_FALSE(tweens.IsTweening(o->transform())) << "started on the manager of its own scene";
  }
  EXPECT_FALSE(orphan.IsActive());
  orphan.Kill(true);
  EXPECT_EQ(firstDone, 1);
}

// [SECTION] Destroyed targets.

TEST_F(TweenTest, ATweenWhoseTargetIsDestroyedStopsSilently) {
  Lamp* lamp = box->AddComponent<Lamp>();
  engine::GameObject* other = scene.CreateGameObject("Other");
  int callbacks = 0;
  Tween onBox = engine::TweenMove(box->transform(), {1, 0, 0}, 1).OnComplete([&] { ++callbacks; });
  Tween onLamp =
      engine::TweenFloat(*lamp, &Lamp::intensity, &Lamp::SetIntensity, 5.0f, 1).OnComplete([&] { ++callbacks; });
  Tween onOther = engine::TweenMove(other->transform(), {1, 0, 0}, 1);
  RunFor(0.25f);

  // Removes one component and leaves its GameObject alive, so the move on the box's transform must
  // go on.
  scene.DestroyImmediate(lamp);
  RunFor(0.25f);
  EXPECT_FALSE(onLamp.IsActive());
  EXPECT_TRUE(onBox.IsActive()) << "only the lamp's own tween stops";

  scene.Destroy(box);  // at the end of the frame
  scene.Tick(kFrame);
  onBox.Kill(true);  // no target to complete: still silent
  RunFor(1.0f);
  EXPECT_FALSE(onBox.IsActive());
  EXPECT_EQ(callbacks, 0);
  // By now this tween has had more than its one second, so it is inactive because it arrived and
  // not because something stopped it.
  EXPECT_FALSE(onOther.IsActive());
  EXPECT_EQ(other->transform().position(), glm::vec3(1, 0, 0)) << "other objects' tweens carry on";
  EXPECT_EQ(tweens.activeCount(), 0);
}

TEST_F(TweenTest, CompleteWhenTargetDestroyedRunsTheCallbackOnceAtTheNextUpdate) {
  struct Case {
    const char* name;
    float delay;  // seconds before the tween begins
    int frames;   // frames after the destruction call until the callback has run
    std::function<void(engine::Scene&, engine::GameObject&, Lamp&)> destroy;
  };
  // An immediate destruction is noticed in the next tick. Destroy(&o) takes effect at the end of
  // the following frame, after that frame's tween phase, so the callback comes one tick later and
  // the count is 2. In the last case the five second delay is not waited out.
  const Case cases[] = {
      {"the object at once", 0, 1, [](auto& s, auto& o, auto&) { s.DestroyImmediate(&o); }},
      {"the object at the end of the frame", 0, 2, [](auto& s, auto& o, auto&) { s.Destroy(&o); }},
      {"the component at once", 0, 1, [](auto& s, auto&, auto& lamp) { s.DestroyImmediate(&lamp); }},
      {"the object during the delay", 5, 1, [](auto& s, auto& o, auto&) { s.DestroyImmediate(&o); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::GameObject* holder = scene.CreateGameObject("Holder");
    Lamp* lamp = holder->AddComponent<Lamp>();
    int completions = 0;
    Tween t = engine::TweenFloat(*lamp, &Lamp::intensity, &Lamp::SetIntensity, 5.0f, 1)
                  .SetDelay(c.delay)
                  .SetCompleteWhenTargetDestroyed()
                  .OnComplete([&] { ++completions; });
    RunFor(0.25f);
    c.destroy(scene, *holder, *lamp);
    EXPECT_EQ(completions, 0) << "not from inside the destruction";
    // Runs the ticks in which the callback must still be silent: one for the deferred destruction
    // and none for the others.
    for (int i = 1; i < c.frames; ++i) scene.Tick(kFrame);
    EXPECT_EQ(completions, 0);
    scene.Tick(kFrame);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(t.IsActive());
    t.Kill(true);
    RunFor(1.0f);
    EXPECT_EQ(completions, 1) << "once only";
  }
  EXPECT_EQ(tweens.activeCount(), 0);
}

TEST_F(TweenTest, CompleteWhenTargetDestroyedHandsControlBackToTheCaller) {
  // A weapon flies from its owner to a fighter's copy; the copy is replaced mid-flight, taking the
  // weapon (its child) with it. The owner must still hear that the flight is over.
  struct Owner : engine::Component {
    bool holdsWeapon = true;
    int handBacks = 0;
    engine::Tween flight;
    void Throw(engine::GameObject& weapon, const glm::vec3& to) {
      holdsWeapon = false;
      // The callback holds a plain pointer to the owner, so the owner must outlive the flight. The
      // tween's target is the weapon's transform, and destroying the owner would not count as
      // losing the target.
      flight = engine::TweenMove(weapon.transform(), to, 1).SetCompleteWhenTargetDestroyed().OnComplete([this] {
        holdsWeapon = true;  // control comes back here, however the flight ended
        ++handBacks;
      });
    }
  };
  auto* owner = scene.CreateGameObject("Owner")->AddComponent<Owner>();
  engine::GameObject* copy = scene.CreateGameObject("FighterCopy");
  engine::GameObject* weapon = scene.CreateGameObject("Weapon");
  weapon->transform().SetParent(&copy->transform());
  owner->Throw(*weapon, {0, 0, 5});
  RunFor(0.5f);
  ASSERT_FALSE(owner->holdsWeapon);

  scene.Destroy(copy);  // replaced by a new copy
  scene.CreateGameObject("FighterCopy");
  // Six frames are enough for the deferred destruction and the update after it. The flight had
  // half a second left, so the hand-back cannot come from a normal arrival.
  RunFor(0.1f);
  EXPECT_TRUE(owner->holdsWeapon);
  EXPECT_EQ(owner->handBacks, 1);
  EXPECT_FALSE(owner->flight.IsActive());

  // The same flight without the option leaves the owner waiting for ever.
  engine::GameObject* second = scene.CreateGameObject("Weapon2");
  owner->holdsWeapon = false;
  engine::TweenMove(second->transform(), {0, 0, 5}, 1).OnComplete([&] { owner->holdsWeapon = true; });
  RunFor(0.5f);
  scene.DestroyImmediate(second);
  // Goes well past the moment the flight would have landed, so a late completion would show up in
  // the check.
  RunFor(1.0f);
  EXPECT_FALSE(owner->holdsWeapon);
}

TEST_F(TweenTest, CompleteWhenTargetDestroyedDoesNotOverrideAKill) {
  int completions = 0;
  Tween t = engine::TweenMove(box->transform(), {1, 0, 0}, 1).SetCompleteWhenTargetDestroyed().OnComplete([&] {
    ++completions;
  });
  RunFor(0.25f);
  t.Kill();  // stopped on purpose first: the destruction finds nothing to complete
  scene.DestroyImmediate(box);
  RunFor(0.5f);
  EXPECT_EQ(completions, 0);
}

// [SECTION] Callbacks that change the list mid-walk.

TEST_F(TweenTest, CallbacksMayKillCompleteAndStartTweensMidWalk) {
  Lamp* lamp = box->AddComponent<Lamp>();
  std::vector<std::string> log;
  float killedValue = -1;
  Tween killed, completed, started;
  std::vector<Tween> many;
  // Builds a callback that logs a fixed word. It keeps the character pointer, not a copy of the
  // text, so pass string literals.
  auto note = [&](const char* what) { return [&log, what] { log.push_back(what); }; };

  // Started first and therefore updated first. When it ends in frame 30, the two tweens below are
  // still ahead in the same walk and only half way through their second.
  Tween first = engine::TweenValue(*lamp, 0, 1, 0.5f, [](float) {});
  killed = engine::TweenValue(*lamp, 0, 1, 1, [&](float v) { killedValue = v; }).OnComplete(note("killed"));
  completed = engine::TweenMove(box->transform(), {9, 0, 0}, 1).OnComplete(note("completed"));
  first.OnComplete([&] {
    log.push_back("first");
    killed.Kill(false);    // later in this walk
    completed.Kill(true);  // later in this walk, finishing now
    first.Kill(true);      // itself, already finished: no-op
    // Targets the transform that the completed tween has just put at (9, 0, 0). The box has to
    // stay there until the next frame, which shows that the new tween was left out of the current
    // walk.
    started = engine::TweenMove(box->transform(), {0, 7, 0}, 0).OnComplete(note("started"));
    // Enough new tweens to make the manager's pools grow while it walks them.
    for (int i = 0; i < 200; ++i) many.push_back(engine::TweenValue(*lamp, 0, 1, 0.1f, [](float) {}));
  });

  RunFor(0.5f);
  // "completed" directly follows "first" because Kill(true) runs the callback before it returns,
  // and "killed" is missing because Kill(false) runs none.
  EXPECT_EQ(log, (std::vector<std::string>{"first", "completed"}));
  EXPECT_FALSE(killed.IsActive());
  EXPECT_LT(killedValue, 1.0f);
  EXPECT_EQ(box->transform().position(), glm::vec3(9, 0, 0));
  EXPECT_TRUE(started.IsActive()) << "started during the walk: waits for the next frame";

  scene.Tick(kFrame);
  EXPECT_EQ(log, (std::vector<std::string>{"first", "completed", "started"}));
  EXPECT_EQ(box->transform().position(), glm::vec3(0, 7, 0));
  RunFor(0.2f);
  for (const Tween& t : many) EXPECT_FALSE(t.IsActive());
  EXPECT_EQ(tweens.activeCount(), 0);
}

TEST_F(TweenTest, KillCompletingCallbacksThatStartTweensOnTheSameTargetKeepThem) {
  Tween follow;
  engine::TweenMove(box->transform(), {1, 0, 0}, 1).OnComplete([&] {
    follow = engine::TweenMove(box->transform(), {2, 0, 0}, 1);  // the next leg of the trip
  });
  // A finished tween leaves a pooled record behind, so the tween the callback starts reuses one that
  // the kill has not looked at yet.
  engine::TweenMove(box->transform(), {0, 0, 0}, 0);
  scene.Tick(kFrame);
  scene.Tick(kFrame);
  // The kill completes the first move, whose callback starts the next leg on the same transform.
  // The new tween matches the target too, yet it must be neither killed nor counted, so the result
  // is 1.
  EXPECT_EQ(tweens.Kill(box->transform(), true), 1);
  EXPECT_TRUE(follow.IsActive()) << "started by a callback of the kill, so not part of it";
  // The kill was called between frames, so the first tick after it already updates the new leg and
  // one second takes exactly 60 ticks.
  EXPECT_EQ(FramesUntilDone(follow), 60);
  EXPECT_EQ(box->transform().position(), glm::vec3(2, 0, 0));
}

}  // namespace
