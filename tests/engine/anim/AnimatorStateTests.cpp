// The state machine: transitions on bools, triggers, ints and exit times with cross-fades, Play at
// once, speeds, parameters by name and id, Rebind, and what a copy keeps.

#include <gtest/gtest.h>

#include "AnimTestFixture.h"
#include "engine/content/Resources.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Log.h"

namespace {

constexpr float kTolerance = 1e-3f;  // [Units: degrees]

class AnimatorStateTest : public animtest::AnimFixture {
 protected:
  void SetUp() override {
    AnimFixture::SetUp();
    WritePoseClip("Anims/Idle", {{"mixamorig:Spine", 0}});
    WritePoseClip("Anims/RunFast", {{"mixamorig:Spine", 60}});
    WritePoseClip("Anims/Jump", {{"mixamorig:Spine", -40}}, 0.5f, false);
    WritePoseClip("Anims/AttAxe", {{"mixamorig:RightArm", 90}}, 1, true);
    WritePoseClip("Anims/Wave", {{"mixamorig:RightHand", 20}});
    Write("Anims/Fighter.json", R"({"kind": "AnimatorController",
      "parameters": [{"name": "Moving", "type": "bool"}, {"name": "Jump", "type": "trigger"},
                     {"name": "WalkSpeed", "type": "float", "default": 1}, {"name": "Combo", "type": "int"}],
      "layers": [
        {"name": "Base", "defaultState": "Idle",
         "states": [{"name": "Run", "clip": "Anims/RunFast", "speedParameter": "WalkSpeed"},
                    {"name": "Idle", "clip": "Anims/Idle"},
                    {"name": "Jumps", "clip": "Anims/Jump"},
                    {"name": "Attack", "slot": "Attack"}],
         "transitions": [
           {"from": "Idle", "to": "Run", "conditions": [{"parameter": "Moving", "mode": "true"}], "duration": 0.2},
           {"from": "Run", "to": "Idle", "conditions": [{"parameter": "Moving", "mode": "false"}], "duration": 0.2},
           {"from": "*", "to": "Jumps", "conditions": [{"parameter": "Jump"}]},
           {"from": "Jumps", "to": "Idle", "exitTime": 1},
           {"from": "Idle", "to": "Attack", "conditions": [{"parameter": "Combo", "mode": "equals", "value": 2}]},
           {"from": "Attack", "to": "Idle", "exitTime": 0.5,
            "conditions": [{"parameter": "Combo", "mode": "less", "value": 1}]}]},
        {"name": "Hand", "weight": 0, "states": [{"name": "Wave", "clip": "Anims/Wave"}]}]})");
  }
};

TEST_F(AnimatorStateTest, BoolTransitionsCrossFadeAndTriggersWaitUntilATransitionTakesThem) {
  engine::Animator& animator = MakeModel("Anims/Fighter");
  RunFrames(1);
  EXPECT_TRUE(animator.IsInState(0, "Idle")) << "the default state, not the first";

  animator.SetBool("Moving", true);
  RunFrames(1);  // the transition fires at the end of this update; the fade starts at 0
  EXPECT_TRUE(animator.IsInState(0, "Run"));
  EXPECT_EQ(animator.GetCurrentClipName(0), "RunFast");
  EXPECT_TRUE(animator.IsInTransition(0));
  EXPECT_NEAR(Yaw("mixamorig:Spine"), 0, kTolerance);
  RunFrames(2);  // 0.1 s of the 0.2 s fade
  EXPECT_NEAR(Yaw("mixamorig:Spine"), 30, 0.01f);
  RunFrames(3);
  EXPECT_FALSE(animator.IsInTransition(0));
  EXPECT_NEAR(Yaw("mixamorig:Spine"), 60, kTolerance);

  // A trigger fires its transition (a cut: duration 0) and is consumed by it.
  animator.SetBool("Moving", false);
  animator.SetTrigger("Jump");
  EXPECT_TRUE(animator.GetBool("Jump"));
  RunFrames(1);
  EXPECT_TRUE(animator.IsInState(0, "Jumps")) << "any-state transitions are checked first";
  EXPECT_FALSE(animator.GetBool("Jump"));
  EXPECT_NEAR(Yaw("mixamorig:Spine"), -40, kTolerance);

  // Set again while in Jumps: "*" does not restart the state it is in, so the trigger waits...
  animator.SetTrigger("Jump");
  RunFrames(9);  // 0.45 s of the 0.5 s clip
  EXPECT_TRUE(animator.IsInState(0, "Jumps"));
  EXPECT_TRUE(animator.GetBool("Jump"));
  int frames = 0;  // the exit time falls on the 10th or 11th frame, by rounding of the clock
  while (animator.IsInState(0, "Jumps") && frames < 5) {
    RunFrames(1);
    ++frames;
  }
  EXPECT_LE(frames, 2);
  EXPECT_TRUE(animator.IsInState(0, "Idle")) << "exit time 1 reached: back to Idle...";
  RunFrames(1);  // ...where the waiting trigger jumps again
  EXPECT_TRUE(animator.IsInState(0, "Jumps"));
  EXPECT_FALSE(animator.GetBool("Jump"));

  // ...unless it is reset first.
  RunFrames(12);
  EXPECT_TRUE(animator.IsInState(0, "Idle"));
  animator.SetTrigger("Jump");
  animator.ResetTrigger("Jump");
  RunFrames(3);
  EXPECT_TRUE(animator.IsInState(0, "Idle"));
}

TEST_F(AnimatorStateTest, AnExitTimeBelowOneOnALoopingStateOpensInTheTailOfEveryLoop) {
  engine::Animator& animator = MakeModel("Anims/Fighter");
  animator.SetOverride("Attack", Clip("Anims/AttAxe"));
  animator.SetInteger("Combo", 2);
  RunFrames(1);
  ASSERT_TRUE(animator.IsInState(0, "Attack"));
  EXPECT_EQ(animator.GetCurrentClipName(0), "AttAxe");

  animator.SetInteger("Combo", 0);  // the condition holds from now on; the exit time not yet
  RunFrames(9);                     // 0.45 of the first loop
  EXPECT_TRUE(animator.IsInState(0, "Attack"));
  RunFrames(2);
  EXPECT_TRUE(animator.IsInState(0, "Idle"));

  // Conditions that come true in a loop's tail take the transition on the next update.
  animator.SetInteger("Combo", 2);
  RunFrames(1);
  ASSERT_TRUE(animator.IsInState(0, "Attack"));
  RunFrames(15);  // 0.75 of the loop
  animator.SetInteger("Combo", 0);
  RunFrames(1);
  EXPECT_TRUE(animator.IsInState(0, "Idle"));
}

TEST_F(AnimatorStateTest, PlaySwitchesAtOnceOnTheLayerThatHasTheState) {
  engine::Animator& animator = MakeModel("Anims/Fighter");
  animator.SetBool("Moving", true);
  RunFor(0.1f);  // mid-fade to Run

  animator.Play("Jumps");
  EXPECT_TRUE(animator.IsInState(0, "Jumps"));
  EXPECT_FALSE(animator.IsInTransition(0)) << "Play cancels the fade";
  EXPECT_EQ(animator.GetCurrentClipName(0), "Jump");
  EXPECT_FLOAT_EQ(animator.GetNormalizedTime(0), 0);
  RunFrames(1);
  EXPECT_NEAR(Yaw("mixamorig:Spine"), -40, kTolerance);

  animator.Play("Jumps", 0, 0.5f);  // half-way: 0.25 s left before its exit time
  RunFrames(4);
  EXPECT_TRUE(animator.IsInState(0, "Jumps"));
  RunFrames(2);
  EXPECT_FALSE(animator.IsInState(0, "Jumps"));

  animator.Play("Wave");  // layer -1: the first layer that has it
  EXPECT_TRUE(animator.IsInState(1, "Wave"));
  EXPECT_FALSE(animator.IsInState(0, "Wave"));

  engine::LogCapture capture;
  const std::string before = animator.GetCurrentStateName(0);
  animator.Play("Cartwheel");
  animator.Play("Wave", 0);
  EXPECT_EQ(animator.GetCurrentStateName(0), before);
  EXPECT_EQ(capture.Count("Cartwheel"), 1);
  EXPECT_EQ(capture.Count("'Wave' in layer 0"), 1);
}

TEST_F(AnimatorStateTest, SpeedsMultiplyAndParametersAnswerByNameAndById) {
  engine::Animator& animator = MakeModel("Anims/Fighter");
  const int walkSpeed = engine::Animator::ParameterId("WalkSpeed");
  EXPECT_EQ(walkSpeed, engine::Animator::ParameterId(std::string("Walk") + "Speed"));
  EXPECT_NE(walkSpeed, engine::Animator::ParameterId("Moving"));
  EXPECT_FLOAT_EQ(animator.GetFloat(walkSpeed), 1) << "the default";

  animator.SetBool("Moving", true);  // so that Run stays
  animator.Play("Run");
  animator.SetFloat(walkSpeed, 2);
  EXPECT_FLOAT_EQ(animator.GetFloat("WalkSpeed"), 2);
  animator.speed = 1.5f;
  RunFor(0.5f);
  EXPECT_NEAR(animator.GetNormalizedTime(0), 0.5f * 2 * 1.5f, 1e-4f) << "state speed parameter x animator speed";

  animator.SetInteger(engine::Animator::ParameterId("Combo"), 3);
  EXPECT_EQ(animator.GetInteger("Combo"), 3);
  EXPECT_TRUE(animator.HasParameter("Moving"));
  EXPECT_FALSE(animator.HasParameter("Flying"));

  engine::LogCapture capture;
  for (int i = 0; i < 3; ++i) {
    animator.SetFloat("Moving", 1);  // a bool
    animator.SetBool("Flying", true);
  }
  EXPECT_TRUE(animator.GetBool("Moving")) << "the wrong-typed call changed nothing";
  EXPECT_FALSE(animator.GetBool("Flying"));
  EXPECT_EQ(capture.Count("'Moving' is a bool, not a float"), 1);
  EXPECT_EQ(capture.Count("no parameter 'Flying'"), 1);
}

TEST_F(AnimatorStateTest, RebindFindsNewBonesAndRestartsTheStatesKeepingWhatTheGameSet) {
  WritePoseClip("Anims/Sword", {{"mixamorig:RightArm", 30}, {"Blade", 45}});
  engine::Animator& animator = MakeModel("Anims/Fighter");
  animator.SetOverride("Attack", Clip("Anims/Sword"));
  animator.Play("Attack");
  animator.SetFloat("WalkSpeed", 3);
  animator.SetLayerWeight(1, 0.5f);
  RunFor(0.3f);
  EXPECT_NEAR(Yaw("mixamorig:RightArm"), 30, kTolerance);

  // A new object under the hand: not a bone until the animator is rebound.
  engine::GameObject* blade = engine::GameObject::Create("Blade");
  blade->transform().SetParent(&Bone("mixamorig:RightHand"), false);
  RunFrames(1);
  EXPECT_NEAR(Yaw("Blade"), 0, kTolerance);

  animator.Rebind();
  EXPECT_TRUE(animator.IsInState(0, "Idle")) << "back in the default state";
  EXPECT_FLOAT_EQ(animator.GetNormalizedTime(0), 0);
  EXPECT_FLOAT_EQ(animator.GetFloat("WalkSpeed"), 3);
  EXPECT_FLOAT_EQ(animator.GetLayerWeight(1), 0.5f);
  EXPECT_TRUE(animator.GetOverride("Attack"));
  animator.Play("Attack");
  RunFrames(1);
  EXPECT_NEAR(Yaw("Blade"), 45, kTolerance);
}

TEST_F(AnimatorStateTest, ACopyKeepsTheFieldsAndStartsItsStateFresh) {
  Write("Characters/Dummy.json", R"({"kind": "Template", "root": {"name": "Dummy", "components": [
      {"type": "Animator", "fields": {"controller": {"asset": "Anims/Fighter"}, "speed": 1.5}}],
      "children": [{"name": "mixamorig:Hips", "children": [{"name": "mixamorig:Spine"}]}]}})");
  engine::GameObject* dummyTemplate = resources->LoadTemplate("Characters/Dummy");
  ASSERT_NE(dummyTemplate, nullptr) << resources->lastError();

  engine::GameObject* first = engine::Instantiate(*dummyTemplate);
  auto* animator = first->GetComponent<engine::Animator>();
  ASSERT_NE(animator, nullptr);
  EXPECT_EQ(animator->controller, Controller("Anims/Fighter"));
  EXPECT_FLOAT_EQ(animator->speed, 1.5f);
  animator->SetBool("Moving", true);
  animator->SetOverride("Attack", Clip("Anims/AttAxe"));
  animator->SetLayerWeight(1, 1);
  RunFor(0.5f);
  ASSERT_TRUE(animator->IsInState(0, "Run"));

  // A copy of the running animator: same fields, fresh runtime state.
  engine::GameObject* second = engine::Instantiate(*first);
  auto* copy = second->GetComponent<engine::Animator>();
  EXPECT_EQ(copy->controller, animator->controller);
  EXPECT_FLOAT_EQ(copy->speed, 1.5f);
  EXPECT_TRUE(copy->IsInState(0, "Idle"));
  EXPECT_FALSE(copy->GetBool("Moving"));
  EXPECT_EQ(copy->GetOverride("Attack"), nullptr);
  EXPECT_FLOAT_EQ(copy->GetLayerWeight(1), 0);
  RunFrames(1);
  EXPECT_NEAR(second->FindDescendant("mixamorig:Spine")->transform().localRotation().y, 0, 1e-6f)
      << "the copy animates its own bones";
  EXPECT_GT(first->FindDescendant("mixamorig:Spine")->transform().localRotation().y, 0.1f);
}

}  // namespace
