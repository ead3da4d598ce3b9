// Animation events: when they fire (their time, every loop, the first update, Play at a later time,
// speed 0), whom they reach (every component with the operation, with its argument), and an
// animator that is disabled or destroyed, by the game or by its own event.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "AnimTestFixture.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Log.h"

using animtest::Bystander;
using animtest::EventLog;
using ::testing::ElementsAre;

namespace {

class AnimationEventTest : public animtest::AnimFixture {
 protected:
  void SetUp() override {
    AnimFixture::SetUp();
    // A 1 s loop. Times sit between frames (0.05 s) so that the frame each event lands on is exact.
    WriteRampClip("Anims/Swing", {"mixamorig:RightArm"}, 90, 1, true,
                  R"([{"time": 0.33, "operation": "Strike"},
                      {"time": 0.66, "operation": "Count", "int": 7},
                      {"time": 0.66, "operation": "Scale", "float": 0.5},
                      {"time": 0.9, "operation": "Say", "string": "hey"}])");
    WritePoseClip("Anims/Rest", {{"mixamorig:Spine", 0}});
    Write("Anims/Fighter.json", R"({"kind": "AnimatorController",
      "layers": [{"name": "Base", "states": [{"name": "Swing", "clip": "Anims/Swing"},
                                             {"name": "Rest", "clip": "Anims/Rest"}]}]})");
  }
};

TEST_F(AnimationEventTest, EventsFireOnTheFrameThatPassesTheirTimeAndAgainOnEveryLoop) {
  engine::Animator& animator = MakeModel("Anims/Fighter");
  RunFor(2.5f);                                                  // frame k ends at play time 0.05 k
  EXPECT_THAT(log->FramesOf("Strike"), ElementsAre(7, 27, 47));  // 0.33, 1.33, 2.33
  EXPECT_THAT(log->FramesOf("Count"), ElementsAre(14, 34));      // 0.66, 1.66
  EXPECT_THAT(log->FramesOf("Say"), ElementsAre(18, 38));        // 0.9, 1.9
  EXPECT_NEAR(animator.GetNormalizedTime(0), 2.5f, 1e-4f) << "normalised time counts the loops";

  // Arguments arrive typed, and events of the same time keep the file's order.
  ASSERT_GE(log->calls.size(), 4u);
  EXPECT_EQ(log->calls[1].operation, "Count");
  EXPECT_EQ(std::get<int>(log->calls[1].argument), 7);
  EXPECT_EQ(log->calls[2].operation, "Scale");
  EXPECT_FLOAT_EQ(std::get<float>(log->calls[2].argument), 0.5f);
  EXPECT_EQ(std::get<std::string>(log->calls[3].argument), "hey");
}

TEST_F(AnimationEventTest, EventsReachEveryComponentWithTheOperationAndWarnOnceWhenNoneHasIt) {
  WritePoseClip("Anims/Mute", {{"mixamorig:Spine", 0}}, 0.5f, true,
                R"([{"time": 0.12, "operation": "Strike"}, {"time": 0.37, "operation": "Vanish"}])");
  Write("Anims/MuteController.json", R"({"kind": "AnimatorController",
      "layers": [{"name": "Base", "states": [{"name": "Mute", "clip": "Anims/Mute"}]}]})");
  engine::Animator& animator = MakeModel("Anims/MuteController");
  auto* bystander = model->AddComponent<Bystander>();
  engine::GameObject* child = model->FindDescendant("mixamorig:Hips");
  auto* childBystander = child->AddComponent<Bystander>();
  bystander->SetEnabled(false);  // a disabled component still hears its object's events

  engine::LogCapture capture;
  RunFor(1.0f);  // two loops
  EXPECT_EQ(log->FramesOf("Strike").size(), 2u);
  EXPECT_EQ(bystander->strikes, 2);
  EXPECT_EQ(childBystander->strikes, 0) << "only the animator's own object is reached";
  EXPECT_EQ(capture.Count("'Vanish'"), 1) << "one warning, not one per loop";
  EXPECT_EQ(capture.Count("has no operation"), 0) << "components without the operation are skipped silently";
  EXPECT_TRUE(animator.isActiveAndEnabled());
}

TEST_F(AnimationEventTest, FirstUpdatePlayAtALaterTimeAndSpeedDecideWhichEventsFire) {
  WritePoseClip("Anims/Start", {{"mixamorig:Spine", 0}}, 1, true,
                R"([{"time": 0, "operation": "Strike"}, {"time": 0.5, "operation": "Say", "string": "half"}])");
  Write("Anims/StartController.json", R"({"kind": "AnimatorController",
      "layers": [{"name": "Base", "states": [{"name": "Start", "clip": "Anims/Start"},
                                             {"name": "Swing", "clip": "Anims/Swing"}]}]})");
  engine::Animator& animator = MakeModel("Anims/StartController");

  RunFrames(1);
  EXPECT_THAT(log->FramesOf("Strike"), ElementsAre(1)) << "an event at a state's start fires on its first update";
  RunFrames(25);  // play time 1.3: the loop wrapped past 0 (its start and its end) once
  EXPECT_EQ(log->FramesOf("Strike").size(), 2u);

  // Play at a later normalised time skips the events before it; the next loop has them again.
  log->calls.clear();
  animator.Play("Swing", 0, 0.5f);
  RunFor(1.0f);
  EXPECT_THAT(log->FramesOf("Strike"), ElementsAre(frame() - 3)) << "0.33 of the next loop, not 0.33 of this one";
  EXPECT_EQ(log->FramesOf("Count").size(), 1u);

  // Speed 0 freezes: no time passes and nothing fires; speed 2 plays twice as fast.
  log->calls.clear();
  animator.speed = 0;
  const float frozenAt = animator.GetNormalizedTime(0);
  const float yaw = Yaw("mixamorig:RightArm");
  RunFor(3.0f);
  EXPECT_TRUE(log->calls.empty());
  EXPECT_FLOAT_EQ(animator.GetNormalizedTime(0), frozenAt);
  EXPECT_FLOAT_EQ(Yaw("mixamorig:RightArm"), yaw);
  animator.speed = 2;
  RunFor(1.0f);
  EXPECT_EQ(log->FramesOf("Strike").size(), 2u);
  EXPECT_NEAR(animator.GetNormalizedTime(0), frozenAt + 2, 1e-4f);
}

TEST_F(AnimationEventTest, DisabledAnimatorIsNotUpdatedAndGoesOnWhereItStopped) {
  engine::Animator& animator = MakeModel("Anims/Fighter");
  auto& system = engine::AnimationSystem::Of(scene);
  RunFor(0.2f);
  EXPECT_EQ(system.animatorCount(), 1u);
  const float yaw = Yaw("mixamorig:RightArm");

  for (int way = 0; way < 2; ++way) {
    SCOPED_TRACE(way == 0 ? "enabled = false" : "object deactivated");
    if (way == 0)
      animator.SetEnabled(false);
    else
      model->SetActive(false);
    EXPECT_EQ(system.animatorCount(), 0u);
    RunFor(2.0f);
    EXPECT_TRUE(log->calls.empty());
    EXPECT_FLOAT_EQ(animator.GetNormalizedTime(0), 0.2f) << "time stands still";
    EXPECT_FLOAT_EQ(Yaw("mixamorig:RightArm"), yaw) << "the pose is kept";
    if (way == 0)
      animator.SetEnabled(true);
    else
      model->SetActive(true);
  }
  RunFor(0.2f);
  EXPECT_THAT(log->FramesOf("Strike"), ElementsAre(frame() - 1)) << "0.33 is reached 0.15 s after re-enabling";
}

TEST_F(AnimationEventTest, DestroyedAnimatorFiresNothingMore) {
  MakeModel("Anims/Fighter");
  engine::Handle<engine::GameObject> handle = model;
  RunFor(0.2f);
  engine::Destroy(model);
  RunFrames(1);  // destroyed at the end of this frame
  EXPECT_FALSE(handle);
  RunFor(2.0f);
  EXPECT_EQ(engine::AnimationSystem::Of(scene).animatorCount(), 0u);
}

// An event that disables or destroys its own animator ends the update there: the event of the
// same time after it is not delivered, and nothing touches the freed animator (ASan checks).
TEST_F(AnimationEventTest, AnEventThatStopsItsAnimatorEndsTheUpdate) {
  WritePoseClip("Anims/Double", {{"mixamorig:Spine", 0}}, 1, true,
                R"([{"time": 0.12, "operation": "Strike"}, {"time": 0.12, "operation": "Count", "int": 1}])");
  Write("Anims/DoubleController.json", R"({"kind": "AnimatorController",
      "layers": [{"name": "Base", "states": [{"name": "Double", "clip": "Anims/Double"}]}]})");
  struct Case {
    const char* name;
    std::function<void(engine::GameObject&)> stop;
  };
  const Case cases[] = {
      {"disable", [](engine::GameObject& o) { o.GetComponent<engine::Animator>()->SetEnabled(false); }},
      {"destroy at once", [this](engine::GameObject& o) { scene.DestroyImmediate(&o); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeModel("Anims/DoubleController");
    auto* bystander = model->AddComponent<Bystander>();  // after the log: it would be reached second
    engine::GameObject* self = model;
    std::vector<std::string> seen;
    log->onCall = [&, self](const std::string& operation) {
      seen.push_back(operation);
      c.stop(*self);
    };
    engine::Handle<Bystander> bystanderHandle = bystander;
    RunFor(0.5f);
    EXPECT_EQ(seen.size(), 1u);
    if (bystanderHandle) {
      EXPECT_EQ(bystander->strikes, 0) << "the update stopped before the next receiver";
      EXPECT_TRUE(log->FramesOf("Count").empty());
      scene.DestroyImmediate(model);
    }
  }
}

TEST_F(AnimationEventTest, AnEventThatPlaysAnotherStateEndsTheOldClipsEvents) {
  engine::Animator& animator = MakeModel("Anims/Fighter");
  log->onCall = [&animator](const std::string& operation) {
    if (operation == "Count") animator.Play("Rest");
  };
  RunFor(1.0f);
  EXPECT_EQ(log->FramesOf("Count").size(), 1u);
  EXPECT_TRUE(log->FramesOf("Scale").empty()) << "Scale shares Count's time, but Swing is over";
  EXPECT_TRUE(log->FramesOf("Say").empty());
  EXPECT_TRUE(animator.IsInState(0, "Rest"));
}

}  // namespace
