// What the bones show: override slots, layers blended by weight through a bone mask, additive
// layers, cross-fades, positions, and bones no clip animates.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "AnimTestFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/MathConventions.h"

namespace {

constexpr float kTolerance = 1e-3f;  // [Units: degrees]

class AnimatorPoseTest : public animtest::AnimFixture {};

TEST_F(AnimatorPoseTest, SwappingAnOverrideSlotChangesTheClipNowPlayingAndThePose) {
  WritePoseClip("Anims/AttSwords", {{"mixamorig:RightArm", 40}});
  WritePoseClip("Anims/AttSpear", {{"mixamorig:RightArm", -70}, {"mixamorig:Spine", 15}});
  Write("Anims/Slots.json", R"({"kind": "AnimatorController",
      "layers": [{"name": "Base", "states": [{"name": "Attack", "slot": "Attack"}]}]})");
  engine::Animator& animator = MakeModel("Anims/Slots");
  auto swords = Clip("Anims/AttSwords");
  auto spear = Clip("Anims/AttSpear");

  // An empty slot plays nothing: the bones hold the pose they have.
  Bone("mixamorig:RightArm").SetLocalRotation(engine::AngleAxis(5, {0, 1, 0}));
  RunFrames(2);
  EXPECT_EQ(animator.GetCurrentClip(0), nullptr);
  EXPECT_EQ(animator.GetCurrentClipName(0), "");
  EXPECT_NEAR(Yaw("mixamorig:RightArm"), 5, kTolerance);

  animator.SetOverride("Attack", swords);
  EXPECT_EQ(animator.GetOverride("Attack"), swords);
  EXPECT_EQ(animator.GetCurrentClipName(0), "AttSwords") << "the name changes at once";
  RunFrames(1);
  EXPECT_NEAR(Yaw("mixamorig:RightArm"), 40, kTolerance);
  EXPECT_NEAR(Yaw("mixamorig:Spine"), 0, kTolerance);

  // Swapped while playing: the new clip binds its own bones (Spine too) on its first update.
  animator.SetOverride("Attack", spear);
  EXPECT_EQ(animator.GetCurrentClipName(0), "AttSpear");
  RunFrames(1);
  EXPECT_NEAR(Yaw("mixamorig:RightArm"), -70, kTolerance);
  EXPECT_NEAR(Yaw("mixamorig:Spine"), 15, kTolerance);
  EXPECT_TRUE(animator.IsInState(0, "Attack")) << "the state is the same; only its clip changed";

  animator.SetOverride("Attack", nullptr);
  RunFrames(1);
  EXPECT_EQ(animator.GetCurrentClipName(0), "");
  EXPECT_NEAR(Yaw("mixamorig:RightArm"), -70, kTolerance) << "emptied slot: the pose holds";
}

// The table of slots fills in whatever order the game sets them: each state must keep playing its
// own slot's clip as the others are added and swapped.
TEST_F(AnimatorPoseTest, EachSlotStatePlaysItsOwnSlotWhateverOrderTheSlotsAreSetIn) {
  WritePoseClip("Anims/Legs", {{"mixamorig:LeftUpLeg", 20}});
  WritePoseClip("Anims/Swing", {{"mixamorig:RightArm", 40}});
  WritePoseClip("Anims/Stab", {{"mixamorig:RightArm", -60}});
  Write("Anims/TwoSlots.json", R"({"kind": "AnimatorController", "layers": [
      {"name": "Legs", "states": [{"name": "RunLegs", "slot": "RunLegs"}]},
      {"name": "Upper", "states": [{"name": "Attack", "slot": "Attack"}]}]})");
  engine::Animator& animator = MakeModel("Anims/TwoSlots");
  RunFrames(1);  // both slots looked for while the table is empty

  animator.SetOverride("Attack", Clip("Anims/Swing"));  // the upper layer's slot goes in first
  RunFrames(1);
  EXPECT_EQ(animator.GetCurrentClipName(0), "");
  EXPECT_EQ(animator.GetCurrentClipName(1), "Swing");
  EXPECT_NEAR(Yaw("mixamorig:RightArm"), 40, kTolerance);

  animator.SetOverride("RunLegs", Clip("Anims/Legs"));
  animator.SetOverride("Attack", Clip("Anims/Stab"));
  RunFrames(1);
  EXPECT_EQ(animator.GetCurrentClipName(0), "Legs");
  EXPECT_EQ(animator.GetCurrentClipName(1), "Stab");
  EXPECT_NEAR(Yaw("mixamorig:LeftUpLeg"), 20, kTolerance);
  EXPECT_NEAR(Yaw("mixamorig:RightArm"), -60, kTolerance);
}

// Base layer: every bone at yaw 30. Upper layer, masked to the spine (and so the arm and hand
// below it): every bone at yaw 90. Hips and the leg are outside the mask.
TEST_F(AnimatorPoseTest, LayersBlendByWeightOnlyOnTheBonesOfTheirMask) {
  const std::map<std::string, float> base = {
      {"mixamorig:Hips", 30}, {"mixamorig:Spine", 30}, {"mixamorig:RightArm", 30}, {"mixamorig:LeftUpLeg", 30}};
  const std::map<std::string, float> upper = {
      {"mixamorig:Hips", 90}, {"mixamorig:Spine", 90}, {"mixamorig:RightArm", 90}, {"mixamorig:LeftUpLeg", 90}};
  WritePoseClip("Anims/Base", base);
  WritePoseClip("Anims/Upper", upper);
  Write("Anims/Layers.json", R"({"kind": "AnimatorController", "layers": [
      {"name": "Base", "states": [{"name": "Run", "clip": "Anims/Base"}]},
      {"name": "Upper", "weight": 0.5, "mask": ["mixamorig:Spine"],
       "states": [{"name": "Attack", "clip": "Anims/Upper"}]}]})");
  engine::Animator& animator = MakeModel("Anims/Layers");
  EXPECT_EQ(animator.GetLayerIndex("Upper"), 1);
  EXPECT_FLOAT_EQ(animator.GetLayerWeight(1), 0.5f) << "the controller's weight until set";

  struct Case {
    float weight;
    float upperBody;  // expected yaw of the spine and the arm
  };
  for (const Case c : {Case{0.5f, 60}, Case{1, 90}, Case{0, 30}, Case{0.25f, 45}, Case{7, 90}}) {
    SCOPED_TRACE(c.weight);
    animator.SetLayerWeight(1, c.weight);
    RunFrames(1);
    EXPECT_NEAR(Yaw("mixamorig:Spine"), c.upperBody, kTolerance);
    EXPECT_NEAR(Yaw("mixamorig:RightArm"), c.upperBody, kTolerance) << "a mask bone's descendants are in it";
    EXPECT_NEAR(Yaw("mixamorig:Hips"), 30, kTolerance) << "outside the mask";
    EXPECT_NEAR(Yaw("mixamorig:LeftUpLeg"), 30, kTolerance) << "outside the mask";
  }
  EXPECT_FLOAT_EQ(animator.GetLayerWeight(1), 1.0f) << "weights are clamped to [0, 1]";
}

TEST_F(AnimatorPoseTest, AnAdditiveLayerAddsItsClipsChangeFromItsFirstKey) {
  WritePoseClip("Anims/Base", {{"mixamorig:Spine", 30}});
  // Lean: from yaw 10 at its first key to yaw 50 (a change of 40) over 1 s, held there.
  Write("Anims/Lean.json", R"({"kind": "AnimationClip", "length": 1, "tracks": [{"bone": "mixamorig:Spine",
      "rotations": [{"time": 0, "value": [0, 10, 0]}, {"time": 1, "value": [0, 50, 0]}]}]})");
  Write("Anims/Additive.json", R"({"kind": "AnimatorController", "layers": [
      {"name": "Base", "states": [{"name": "Idle", "clip": "Anims/Base"}]},
      {"name": "Lean", "additive": true, "weight": 0.5, "states": [{"name": "Lean", "clip": "Anims/Lean"}]}]})");
  engine::Animator& animator = MakeModel("Anims/Additive");
  RunFor(2.0f);  // the lean clip has ended and holds its last key
  EXPECT_NEAR(Yaw("mixamorig:Spine"), 30 + 0.5f * 40, kTolerance);
  animator.SetLayerWeight(1, 1);
  RunFrames(1);
  EXPECT_NEAR(Yaw("mixamorig:Spine"), 70, kTolerance);
}

TEST_F(AnimatorPoseTest, CrossFadeSlerpsFromTheOutgoingStateAndBonesOnlyOneSideAnimatesBlendWithTheirPose) {
  WritePoseClip("Anims/A", {{"mixamorig:Spine", 0}, {"mixamorig:RightArm", 80}});
  WritePoseClip("Anims/B", {{"mixamorig:Spine", 100}});
  Write("Anims/Fade.json", R"({"kind": "AnimatorController",
      "layers": [{"name": "Base", "states": [{"name": "A", "clip": "Anims/A"}, {"name": "B", "clip": "Anims/B"},
                                             {"name": "C", "clip": "Anims/A"}]}]})");
  engine::Animator& animator = MakeModel("Anims/Fade");
  RunFrames(1);
  EXPECT_NEAR(Yaw("mixamorig:RightArm"), 80, kTolerance);

  animator.CrossFade("B", 0.4f);
  EXPECT_TRUE(animator.IsInState(0, "B")) << "the incoming state is current at once";
  EXPECT_TRUE(animator.IsInTransition(0));
  RunFrames(2);  // 0.1 s of 0.4: a quarter
  EXPECT_NEAR(Yaw("mixamorig:Spine"), 25, 0.01f);
  EXPECT_NEAR(Yaw("mixamorig:RightArm"), 80, 0.01f) << "B leaves the arm out: it keeps its pose";
  RunFrames(2);  // half
  EXPECT_NEAR(Yaw("mixamorig:Spine"), 50, 0.01f);

  // Interrupted at half: the new fade starts from the pose shown (spine 50), not from A or B.
  animator.CrossFade("C", 0.2f);
  RunFrames(1);
  EXPECT_NEAR(Yaw("mixamorig:Spine"), 50 * 0.75f, 0.01f);
  RunFrames(4);
  EXPECT_FALSE(animator.IsInTransition(0));
  EXPECT_NEAR(Yaw("mixamorig:Spine"), 0, kTolerance);
  EXPECT_NEAR(Yaw("mixamorig:RightArm"), 80, kTolerance);
}

TEST_F(AnimatorPoseTest, PositionsLerpAndBonesAndChannelsNoClipAnimatesAreLeftAlone) {
  Write("Anims/Bob.json", R"({"kind": "AnimationClip", "length": 1, "loop": true, "tracks": [
      {"bone": "mixamorig:Hips", "positions": [{"time": 0, "value": [0, 1, 0]}, {"time": 1, "value": [0, 2, 0]}]},
      {"bone": "mixamorig:Tail", "rotations": [{"time": 0, "value": [0, 45, 0]}]}]})");
  Write("Anims/BobController.json", R"({"kind": "AnimatorController",
      "layers": [{"name": "Base", "states": [{"name": "Bob", "clip": "Anims/Bob"}]}]})");
  MakeModel("Anims/BobController");
  Bone("mixamorig:Hips").SetLocalRotation(engine::AngleAxis(12, {0, 1, 0}));
  Bone("mixamorig:LeftUpLeg").SetLocalPosition({0.1f, 0, 0});

  engine::LogCapture capture;
  RunFor(0.25f);
  EXPECT_NEAR(Bone("mixamorig:Hips").localPosition().y, 1.25f, 1e-4f);
  EXPECT_NEAR(Yaw("mixamorig:Hips"), 12, kTolerance) << "a track without rotations leaves the rotation";
  EXPECT_EQ(Bone("mixamorig:LeftUpLeg").localPosition(), glm::vec3(0.1f, 0, 0));
  EXPECT_EQ(capture.Count("mixamorig:Tail"), 1) << "a missing bone is named once, not every frame";
}

// The pose follows the clip through every way play time can move: frame by frame over several
// keys, a seek backwards, a loop wrapping round, and a clip swapped in the slot while playing (the
// sampler keeps a key cursor per track; each of these must move it to the right keys).
TEST_F(AnimatorPoseTest, ThePoseFollowsTheKeysThroughSeeksLoopWrapsAndClipSwaps) {
  struct YawKey {
    float time, yaw;
  };
  const std::vector<YawKey> zigzag = {{0, 0}, {0.2f, 60}, {0.4f, -20}, {0.6f, 70}, {0.8f, 10}, {1, 0}};
  const std::vector<YawKey> dip = {{0, 0}, {0.5f, -80}, {1, 0}};
  auto write = [&](const std::string& path, const std::vector<YawKey>& keys) {
    std::string json = R"({"kind": "AnimationClip", "length": 1, "loop": true, "tracks": [{"bone": "mixamorig:Spine",
        "rotations": [)";
    for (size_t i = 0; i < keys.size(); ++i)
      json += (i ? ", " : "") + std::string(R"({"time": )") + std::to_string(keys[i].time) + R"(, "value": [0, )" +
              std::to_string(keys[i].yaw) + ", 0]}";
    Write(path + ".json", json + "]}]}");
  };
  write("Anims/Zigzag", zigzag);
  write("Anims/Dip", dip);
  Write("Anims/Slot.json", R"({"kind": "AnimatorController",
      "layers": [{"name": "Base", "states": [{"name": "Attack", "slot": "Attack"}]}]})");
  engine::Animator& animator = MakeModel("Anims/Slot");

  // The yaw the keys give at the animator's current play time (same-axis keys less than 180
  // degrees apart: slerp is linear in the angle).
  auto expectedYaw = [&](const std::vector<YawKey>& keys) {
    const double normalized = animator.GetNormalizedTime(0);
    const float t = static_cast<float>(normalized - std::floor(normalized));
    size_t next = 1;
    while (next + 1 < keys.size() && keys[next].time <= t) ++next;
    const YawKey& a = keys[next - 1];
    const YawKey& b = keys[next];
    return a.yaw + (b.yaw - a.yaw) * (t - a.time) / (b.time - a.time);
  };
  auto follow = [&](const std::vector<YawKey>& keys, int frames, const char* what) {
    for (int i = 0; i < frames; ++i) {
      RunFrames(1);
      SCOPED_TRACE(what);
      ASSERT_NEAR(Yaw("mixamorig:Spine"), expectedYaw(keys), 0.01f) << "at " << animator.GetNormalizedTime(0);
    }
  };

  animator.SetOverride("Attack", Clip("Anims/Zigzag"));
  follow(zigzag, 15, "forward over several keys");
  animator.Play("Attack", 0, 0.1f);
  follow(zigzag, 1, "after a seek backwards");
  follow(zigzag, 18, "through the loop's end");
  animator.SetOverride("Attack", Clip("Anims/Dip"));
  follow(dip, 4, "after swapping in a clip with other keys");
  animator.SetOverride("Attack", Clip("Anims/Zigzag"));
  follow(zigzag, 4, "after swapping the first clip back");
}

// A layer at full weight replaces the channels its clip animates in its mask, so the layers below
// skip them; what shows must not change when that layer's weight, clip or fade changes. Base:
// spine 10, arm 20, leg 30. Upper (masked to the spine): "Attack" on a slot, "Guard" spine 50 and
// arm 60.
TEST_F(AnimatorPoseTest, ChannelsALayerAboveReplacesShowTheLayersBelowAsSoonAsItStopsReplacingThem) {
  WritePoseClip("Anims/Base", {{"mixamorig:Spine", 10}, {"mixamorig:RightArm", 20}, {"mixamorig:LeftUpLeg", 30}});
  WritePoseClip("Anims/UpBoth", {{"mixamorig:Spine", 50}, {"mixamorig:RightArm", 60}});
  WritePoseClip("Anims/UpArm", {{"mixamorig:RightArm", 70}});
  Write("Anims/Hide.json", R"({"kind": "AnimatorController", "layers": [
      {"name": "Base", "states": [{"name": "Idle", "clip": "Anims/Base"}]},
      {"name": "Upper", "mask": ["mixamorig:Spine"],
       "states": [{"name": "Attack", "slot": "Attack"}, {"name": "Guard", "clip": "Anims/UpBoth"}]}]})");
  engine::Animator& animator = MakeModel("Anims/Hide");
  const auto both = Clip("Anims/UpBoth");
  const auto arm = Clip("Anims/UpArm");

  struct Step {
    const char* what;
    std::function<void()> change;
    float spine, arm;
  };
  const Step steps[] = {
      {"the upper layer replaces both", [&] { animator.SetOverride("Attack", both); }, 50, 60},
      {"at half weight it blends with the base", [&] { animator.SetLayerWeight(1, 0.5f); }, 30, 40},
      {"back at full weight", [&] { animator.SetLayerWeight(1, 1); }, 50, 60},
      {"a clip that leaves the spine out", [&] { animator.SetOverride("Attack", arm); }, 10, 70},
      {"an empty slot", [&] { animator.SetOverride("Attack", nullptr); }, 10, 20},
      {"the clip back", [&] { animator.SetOverride("Attack", both); }, 50, 60},
      {"no weight", [&] { animator.SetLayerWeight(1, 0); }, 10, 20},
      {"full weight, the clip without the spine",
       [&] {
         animator.SetLayerWeight(1, 1);
         animator.SetOverride("Attack", arm);
       },
       10, 70},
      // 0.05 s of a 0.2 s fade: a quarter of the way from the arm clip (no spine: the base's 10) to
      // Guard. While it fades, the upper layer blends with the base under it.
      {"fading to another state", [&] { animator.CrossFade("Guard", 0.2f, 1); }, 20, 67.5f},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    RunFrames(1);
    EXPECT_NEAR(Yaw("mixamorig:Spine"), step.spine, kTolerance);
    EXPECT_NEAR(Yaw("mixamorig:RightArm"), step.arm, kTolerance);
    EXPECT_NEAR(Yaw("mixamorig:LeftUpLeg"), 30, kTolerance) << "outside the upper layer's mask";
  }
}

// A fade interrupted before a pose of it was made fades from what the layer showed: a channel a
// layer above replaced was not the layer's to show, so it fades from the pose below the layer (what
// was on screen) rather than from the layer's own sample.
TEST_F(AnimatorPoseTest, AFadeInterruptedBeforeItsFirstPoseFadesAReplacedChannelFromWhatWasShown) {
  WritePoseClip("Anims/S1", {{"mixamorig:Spine", 40}, {"mixamorig:RightArm", 20}});
  WritePoseClip("Anims/S2", {{"mixamorig:Spine", -40}, {"mixamorig:RightArm", -40}});
  WritePoseClip("Anims/S3", {{"mixamorig:Spine", 0}, {"mixamorig:RightArm", 0}});
  WritePoseClip("Anims/Over", {{"mixamorig:Spine", 90}});
  Write("Anims/Interrupt.json", R"({"kind": "AnimatorController", "layers": [
      {"name": "Base", "states": [{"name": "S1", "clip": "Anims/S1"}, {"name": "S2", "clip": "Anims/S2"},
                                  {"name": "S3", "clip": "Anims/S3"}]},
      {"name": "Over", "mask": ["mixamorig:Spine"], "states": [{"name": "Over", "clip": "Anims/Over"}]}]})");
  engine::Animator& animator = MakeModel("Anims/Interrupt");
  RunFrames(1);
  ASSERT_NEAR(Yaw("mixamorig:Spine"), 90, kTolerance);

  animator.CrossFade("S2", 0.2f, 0);
  animator.CrossFade("S3", 0.2f, 0);  // interrupts the first fade before any pose of it
  animator.SetLayerWeight(1, 0);
  RunFrames(1);  // a quarter of the fade
  EXPECT_NEAR(Yaw("mixamorig:Spine"), 90 * 0.75f, kTolerance) << "from the spine shown (90)";
  EXPECT_NEAR(Yaw("mixamorig:RightArm"), 20 * 0.75f, kTolerance) << "from the base layer's own arm (20)";
}

// What a ragdoll bone freed now carries on with: the move between the last two poses, relative to
// an ancestor, in world axes. The spine and the arm each turn 90 degrees a second about Y, so the
// hand, 0.5 m out along the arm, swings at 180 degrees a second about the hips; the model stands
// turned and scaled, which the answer must carry.
TEST_F(AnimatorPoseTest, LastPoseMotionIsTheBonesMoveBetweenTheLastTwoPosesRelativeToAnAncestor) {
  WriteRampClip("Anims/Turn", {"mixamorig:Spine", "mixamorig:RightArm"}, 90, 1, true);
  Write("Anims/Turning.json", R"({"kind": "AnimatorController",
      "layers": [{"name": "Base", "states": [{"name": "Turn", "clip": "Anims/Turn"}]}]})");
  engine::Animator& animator = MakeModel("Anims/Turning");
  const glm::quat facing = engine::AngleAxis(90, {1, 0, 0});
  model->transform().SetRotation(facing);
  model->transform().SetLocalScale(glm::vec3(2.0f));
  engine::Transform& hand = Bone("mixamorig:RightHand");
  hand.SetLocalPosition({0.5f, 0, 0});
  RunFrames(1);
  EXPECT_EQ(animator.LastPoseMotion(hand, model->transform()).velocity, glm::vec3(0.0f)) << "one pose only";

  RunFrames(4);                   // poses at play times 0.2 and 0.25 s
  auto handAt = [](float time) {  // in the model's frame, unscaled
    return engine::AngleAxis(2 * 90 * time, {0, 1, 0}) * glm::vec3(0.5f, 0, 0);
  };
  const glm::vec3 velocity = facing * (2.0f * (handAt(0.25f) - handAt(0.2f)) / animtest::kFrame);
  const glm::vec3 spin = facing * glm::vec3(0, glm::radians(180.0f), 0);
  const engine::Animator::BoneMotion motion = animator.LastPoseMotion(hand, model->transform());
  EXPECT_NEAR(glm::length(motion.velocity - velocity), 0, 1e-4f);
  EXPECT_NEAR(glm::length(motion.angularVelocity - spin), 0, 1e-4f);
  // About the arm, the hand does not turn on its own; nor is the hand above the arm.
  EXPECT_NEAR(glm::length(animator.LastPoseMotion(hand, Bone("mixamorig:RightArm")).angularVelocity), 0, 1e-6f);
  EXPECT_EQ(animator.LastPoseMotion(Bone("mixamorig:RightArm"), hand).velocity, glm::vec3(0.0f));

  // Bound anew: the pose before belongs to other bones' numbering.
  animator.Rebind();
  RunFrames(1);
  EXPECT_EQ(animator.LastPoseMotion(hand, model->transform()).angularVelocity, glm::vec3(0.0f));
}

}  // namespace
