// A frame of animation allocates nothing once the clips in play have been seen: the pose buffers,
// the bone bindings and the event receivers' list are reused. Its own executable, because it
// replaces the global operator new.

#include <gtest/gtest.h>

#include "tests/support/AllocationCounter.h"

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/MathConventions.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class Counter : public engine::Component {
  ENGINE_COMPONENT(Counter, engine::Component)
 public:
  int hits = 0;
  void Hit(int n) { hits += n; }
};
ENGINE_REFLECT(Counter) { t.Operation("Hit", &Counter::Hit); }

std::shared_ptr<engine::AnimationClip> Swing(const char* bone, float degrees, bool withEvent) {
  auto clip = std::make_shared<engine::AnimationClip>();
  clip->name = bone;
  clip->length = 0.25f;
  clip->loop = true;
  clip->tracks.push_back({bone,
                          {{0, engine::AngleAxis(0, {0, 1, 0})}, {0.25f, engine::AngleAxis(degrees, {0, 1, 0})}},
                          {{0, {0, 0, 0}}, {0.25f, {0, 1, 0}}}});
  if (withEvent) clip->events.push_back({0.1f, "Hit", 1});
  return clip;
}

long AllocationsOverFrames(engine::Scene& scene, int frames) {
  test_support::AllocationCounter::Start();
  for (int i = 0; i < frames; ++i) scene.Tick(kFrame);
  return test_support::AllocationCounter::Stop();
}

TEST(AnimationAllocation, TwoLayersCrossFadesAndEventsAllocateNothingPerFrame) {
  engine::Scene scene;
  engine::AnimationSystem::Of(scene);
  scene.Tick(kFrame);
  const long baseline = AllocationsOverFrames(scene, 60);  // the frame loop with no animator

  // A base layer toggling between two states with fades, and a masked upper layer at half weight.
  auto controller = std::make_shared<engine::AnimatorController>();
  controller->parameters.push_back(
      {"Moving", engine::AnimatorController::ParameterId("Moving"), engine::AnimatorParameterType::Bool});
  engine::AnimatorLayer base;
  base.name = "Base";
  base.states.push_back({"Idle", Swing("Hips", 20, true), "", 1, -1, {}});
  base.states.push_back({"Run", Swing("Hips", 80, false), "", 1, -1, {}});
  engine::AnimatorTransition toRun;
  toRun.destination = 1;
  toRun.duration = 0.1f;
  toRun.conditions.push_back({0, engine::AnimatorConditionMode::IfTrue});
  engine::AnimatorTransition toIdle = toRun;
  toIdle.destination = 0;
  toIdle.conditions[0].mode = engine::AnimatorConditionMode::IfFalse;
  base.states[0].transitions.push_back(toRun);
  base.states[1].transitions.push_back(toIdle);
  engine::AnimatorLayer upper;
  upper.name = "Upper";
  upper.weight = 0.5f;
  upper.mask = {"Spine"};
  upper.states.push_back({"Attack", Swing("Spine", 60, true), "", 1, -1, {}});
  controller->layers = {base, upper};

  engine::GameObject* model = scene.CreateGameObject("Model");
  engine::GameObject* hips = engine::GameObject::Create("Hips");
  hips->transform().SetParent(&model->transform(), false);
  engine::GameObject* spine = engine::GameObject::Create("Spine");
  spine->transform().SetParent(&hips->transform(), false);
  auto* animator = model->AddComponent<engine::Animator>();
  animator->controller = controller;
  auto* counter = model->AddComponent<Counter>();

  // Warm up: every clip and state in play once.
  for (int i = 0; i < 40; ++i) {
    animator->SetBool("Moving", (i / 10) % 2 == 0);
    scene.Tick(kFrame);
  }
  const int hitsBefore = counter->hits;
  test_support::AllocationCounter::Start();
  for (int i = 0; i < 120; ++i) {
    animator->SetBool("Moving", (i / 10) % 2 == 0);  // a fade every 10 frames
    scene.Tick(kFrame);
  }
  const long allocations = test_support::AllocationCounter::Stop();
  EXPECT_EQ(allocations, baseline * 2);
  EXPECT_GT(counter->hits - hitsBefore, 10) << "events fired while counting";
  EXPECT_NE(spine->transform().localRotation(), glm::quat(1, 0, 0, 0)) << "the bones moved";
}

}  // namespace
