/*
 * Gives each test a temporary content folder, a scene and a small bone hierarchy to animate. A
 * test writes clip and controller JSON into the folder, loads it through Resources, then calls
 * MakeModel, which puts an Animator and an EventLog on the same object. RunFor and RunFrames tick
 * the scene in fixed steps, after which Yaw reads the bones back and the EventLog holds the
 * received operations with their frame numbers. Controller files must be written before MakeModel,
 * and Bone and Yaw need the model it creates.
 */
#include "AnimTestFixture.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "engine/EngineTypes.h"
#include "engine/core/GameObject.h"
#include "engine/core/MathConventions.h"

namespace animtest {

ENGINE_REFLECT(EventLog) {
  t.Operation("Strike", &EventLog::Strike);
  t.Operation("Count", &EventLog::Count);
  t.Operation("Scale", &EventLog::Scale);
  t.Operation("Say", &EventLog::Say);
}

ENGINE_REFLECT(Bystander) { t.Operation("Strike", &Bystander::Strike); }

void EventLog::Add(std::string operation, engine::OperationArg argument) {
  // Recorded before the callback runs, so onCall already finds this call in the list. The
  // operation is copied rather than moved because the callback still receives it.
  calls.push_back({operation, gameObject().scene()->clock().frameCount(), std::move(argument)});
  if (onCall) onCall(operation);  // may destroy this component: nothing may follow
}
// The empty braces record a default argument, as Strike carries none.
void EventLog::Strike() { Add("Strike", {}); }
void EventLog::Count(int n) { Add("Count", n); }
void EventLog::Scale(float f) { Add("Scale", f); }
void EventLog::Say(std::string text) { Add("Say", std::move(text)); }

std::vector<int64_t> EventLog::FramesOf(const std::string& operation) const {
  std::vector<int64_t> frames;
  for (const Call& c : calls)
    if (c.operation == operation) frames.push_back(c.frame);
  return frames;
}

void AnimFixture::SetUp() {
  engine::RegisterEngineTypes();
  engine::TypeRegistry::Register<EventLog>();
  engine::TypeRegistry::Register<Bystander>();
  // Process id and test name together keep tests that run at the same time out of each other's
  // folders.
  root = std::filesystem::temp_directory_path() / ("brawl-anim-" + std::to_string(::getpid()) + "-" +
                                                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
  // Clears what an aborted run with the same process id may have left behind.
  std::filesystem::remove_all(root);
  std::filesystem::create_directories(root);
  resources = std::make_unique<engine::Resources>(root);
}

void AnimFixture::TearDown() {
  resources.reset();
  std::filesystem::remove_all(root);
}

void AnimFixture::Write(const std::string& relative, const std::string& text) {
  std::filesystem::path file = root / relative;
  std::filesystem::create_directories(file.parent_path());
  // The temporary stream closes at the end of the statement, so the text is on disk before a Load
  // follows.
  std::ofstream(file) << text;
}

// Writes a single key at time 0 per bone; sampling holds the last key's value, so the pose lasts
// for the whole clip.
void AnimFixture::WritePoseClip(const std::string& path, const std::map<std::string, float>& yawByBone, float length,
                                bool loop, const std::string& eventsJson) {
  std::ostringstream json;
  json << R"({"kind": "AnimationClip", "length": )" << length << R"(, "loop": )" << (loop ? "true" : "false")
       << R"(, "events": )" << eventsJson << R"(, "tracks": [)";
  bool first = true;
  for (const auto& [bone, yaw] : yawByBone) {
    json << (first ? "" : ", ") << R"({"bone": ")" << bone << R"(", "rotations": [{"time": 0, "value": [0, )" << yaw
         << ", 0]}]}";
    first = false;
  }
  json << "]}";
  Write(path + ".json", json.str());
}

// Writes two keys per bone, at 0 and at length: with endYaw 90 and length 2, a bone stands at yaw
// 45 after one second.
void AnimFixture::WriteRampClip(const std::string& path, const std::vector<std::string>& bones, float endYaw,
                                float length, bool loop, const std::string& eventsJson) {
  std::ostringstream json;
  json << R"({"kind": "AnimationClip", "length": )" << length << R"(, "loop": )" << (loop ? "true" : "false")
       << R"(, "events": )" << eventsJson << R"(, "tracks": [)";
  for (size_t i = 0; i < bones.size(); ++i)
    json << (i ? ", " : "") << R"({"bone": ")" << bones[i] << R"(", "rotations": [{"time": 0, "value": [0, 0, 0]}, )"
         << R"({"time": )" << length << R"(, "value": [0, )" << endYaw << ", 0]}]}";
  json << "]}";
  Write(path + ".json", json.str());
}

std::shared_ptr<const engine::AnimationClip> AnimFixture::Clip(const std::string& path) {
  auto clip = resources->Load<engine::AnimationClip>(path);
  EXPECT_TRUE(clip) << resources->lastError();
  return clip;
}

std::shared_ptr<const engine::AnimatorController> AnimFixture::Controller(const std::string& path) {
  auto controller = resources->Load<engine::AnimatorController>(path);
  EXPECT_TRUE(controller) << resources->lastError();
  return controller;
}

engine::Animator& AnimFixture::MakeModel(const std::string& controllerPath) {
  model = scene.CreateGameObject("Model");
  auto child = [](engine::GameObject* parent, const char* name) {
    engine::GameObject* o = engine::GameObject::Create(name);
    o->transform().SetParent(&parent->transform(), false);
    return o;
  };
  engine::GameObject* hips = child(model, "mixamorig:Hips");
  engine::GameObject* spine = child(hips, "mixamorig:Spine");
  engine::GameObject* arm = child(spine, "mixamorig:RightArm");
  child(arm, "mixamorig:RightHand");
  child(hips, "mixamorig:LeftUpLeg");
  auto* animator = model->AddComponent<engine::Animator>();
  animator->controller = Controller(controllerPath);
  log = model->AddComponent<EventLog>();
  return *animator;
}

engine::Transform& AnimFixture::Bone(const std::string& name) {
  engine::GameObject* bone = model->FindDescendant(name);
  EXPECT_NE(bone, nullptr) << name;
  return bone->transform();
}

float AnimFixture::Yaw(const std::string& bone) {
  glm::quat q = Bone(bone).localRotation();
  // q and -q are the same rotation. For yaw 90 stored as y = w = -0.707, atan2 would give -135 and
  // the result -270; after the flip it gives 45, doubled to 90.
  if (q.w < 0) q = -q;
  return 2.0f * std::atan2(q.y, q.w) * engine::kRadToDeg;
}

// Adding a half rounds to the nearest frame: 0.12 s is 2.4 frames and runs 2, while a quotient of
// 2.9999 still runs 3.
void AnimFixture::RunFor(float seconds) { RunFrames(static_cast<int>(seconds / kFrame + 0.5f)); }

void AnimFixture::RunFrames(int frames) {
  for (int i = 0; i < frames; ++i) scene.Tick(kFrame);
}

}  // namespace animtest
