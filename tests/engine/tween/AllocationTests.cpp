// A frame of running tweens allocates nothing: records, lists and callbacks are made when tweens
// start, and reused after. Its own executable, because it replaces the global operator new (tests/support).

#include <gtest/gtest.h>

#include "tests/support/AllocationCounter.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

long AllocationsOverFrames(engine::Scene& scene, int frames) {
  test_support::AllocationCounter::Start();
  for (int i = 0; i < frames; ++i) scene.Tick(kFrame);
  return test_support::AllocationCounter::Stop();
}

TEST(TweenAllocation, RunningTweensAllocateNothingPerFrame) {
  engine::Scene scene;
  engine::TweenManager& tweens = scene.GetOrAddSystem<engine::TweenManager>();
  std::vector<engine::GameObject*> objects;
  for (int i = 0; i < 200; ++i) objects.push_back(scene.CreateGameObject("Thing"));
  scene.Tick(kFrame);
  const long baseline = AllocationsOverFrames(scene, 60);  // the frame loop without tweens (none today)

  float sink = 0;
  for (engine::GameObject* o : objects) {
    engine::Transform& t = o->transform();
    engine::TweenMove(t, {5, 0, 0}, 100);
    engine::TweenRotate(t, glm::quat(0, 0, 1, 0), 100).SetEase(engine::Ease::InOutElastic);
    engine::TweenJump(t, {0, 0, 9}, 2, 3, 100);
    engine::TweenValue(*o, 0, 1, 100, [&sink](float v) { sink += v; });
    tweens.CreateSequence()
        .Append(engine::TweenScale(t, {2, 2, 2}, 50))
        .AppendInterval(1)
        .AppendCallback([&sink] { sink = 0; })
        .Join(engine::TweenLocalMove(t, {1, 1, 1}, 50));
  }
  scene.Tick(kFrame);  // the tweens join the walk
  scene.Tick(kFrame);
  EXPECT_EQ(tweens.activeCount(), 1000);
  EXPECT_EQ(AllocationsOverFrames(scene, 60), baseline);
}

TEST(TweenAllocation, ShortTweensReuseTheirRecords) {
  engine::Scene scene;
  engine::TweenManager& tweens = scene.GetOrAddSystem<engine::TweenManager>();
  engine::GameObject* o = scene.CreateGameObject("Popper");
  auto pop = [&] {
    for (int i = 0; i < 50; ++i) engine::TweenScale(o->transform(), {1.2f, 1.2f, 1.2f}, 0.05f);
  };
  pop();
  for (int i = 0; i < 10; ++i) scene.Tick(kFrame);  // all finished and pooled
  const long baseline = AllocationsOverFrames(scene, 10);
  test_support::AllocationCounter::Start();
  pop();  // transform tweens carry no callbacks: starting one takes a pooled record
  const long allocations = test_support::AllocationCounter::Stop();
  EXPECT_EQ(allocations, 0);
  EXPECT_EQ(AllocationsOverFrames(scene, 10), baseline);
  EXPECT_EQ(tweens.activeCount(), 0);
}

}  // namespace
