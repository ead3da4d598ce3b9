#pragma once
// The animation tests' fixture: a scene, a content folder in a temporary directory, a small
// skeleton with the fighter's bone names, and components that record the operations animation
// events call on them.
//
// Skeleton (below the object "Model", which carries the Animator):
//   mixamorig:Hips
//     mixamorig:Spine
//       mixamorig:RightArm
//         mixamorig:RightHand
//     mixamorig:LeftUpLeg

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/content/Resources.h"
#include "engine/core/Component.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace animtest {

inline constexpr float kFrame = 0.05f;  // [Units: s] frames of the tests' scene clock

/// Records every event operation it receives, with the frame it came in.
class EventLog : public engine::Component {
  ENGINE_COMPONENT(EventLog, engine::Component)
 public:
  struct Call {
    std::string operation;
    int64_t frame;
    engine::OperationArg argument;
  };
  std::vector<Call> calls;
  /// Runs inside every call, after it is recorded, for tests that change the world from an event.
  std::function<void(const std::string& operation)> onCall;

  void Strike();
  void Count(int n);
  void Scale(float f);
  void Say(std::string text);
  /// The frames on which `operation` arrived.
  std::vector<int64_t> FramesOf(const std::string& operation) const;

 private:
  void Add(std::string operation, engine::OperationArg argument);
};

/// A second receiver that only knows Strike.
class Bystander : public engine::Component {
  ENGINE_COMPONENT(Bystander, engine::Component)
 public:
  int strikes = 0;
  void Strike() { ++strikes; }
};

class AnimFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  void Write(const std::string& relative, const std::string& text);
  /// A clip holding one yaw (degrees about Y) per bone for its whole length.
  void WritePoseClip(const std::string& path, const std::map<std::string, float>& yawByBone, float length = 1,
                     bool loop = true, const std::string& eventsJson = "[]");
  /// A clip turning every listed bone from yaw 0 at time 0 to `endYaw` degrees at `length`.
  void WriteRampClip(const std::string& path, const std::vector<std::string>& bones, float endYaw, float length,
                     bool loop, const std::string& eventsJson = "[]");

  std::shared_ptr<const engine::AnimationClip> Clip(const std::string& path);
  std::shared_ptr<const engine::AnimatorController> Controller(const std::string& path);

  /// A "Model" root with the skeleton above, an Animator running `controllerPath` and an EventLog.
  engine::Animator& MakeModel(const std::string& controllerPath);
  engine::Transform& Bone(const std::string& name);
  /// The local rotation of a bone as a yaw in degrees, (-180, 180].
  float Yaw(const std::string& bone);

  /// Whole frames of kFrame.
  void RunFor(float seconds);
  void RunFrames(int frames);
  int64_t frame() const { return scene.clock().frameCount(); }

  std::filesystem::path root;
  engine::Scene scene;
  std::unique_ptr<engine::Resources> resources;
  engine::GameObject* model = nullptr;
  EventLog* log = nullptr;
};

}  // namespace animtest
