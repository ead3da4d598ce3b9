// Which scene is active: the scenes alive form a stack, the newest (or the last made active, or the
// one being ticked) on top, and a scene leaves it wherever it stands when it is destroyed.

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace {

TEST(SceneStackTest, ScenesDestroyedOutOfCreationOrderLeaveNoDanglingActiveScene) {
  auto a = std::make_unique<engine::Scene>();
  auto b = std::make_unique<engine::Scene>();
  a.reset();  // the older scene goes first
  EXPECT_EQ(engine::Scene::ActiveOrNull(), b.get());
  b.reset();
  EXPECT_EQ(engine::Scene::ActiveOrNull(), nullptr);
  // Under AddressSanitizer this used to read the freed scene A.
  EXPECT_EQ(engine::GameObject::Create("Orphan"), nullptr) << "no scene is left to put it in";

  engine::Scene c;
  engine::GameObject* object = engine::GameObject::Create("Kept");
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->scene(), &c);
}

TEST(SceneStackTest, ActiveSceneFollowsCreationActivationTicksAndDestruction) {
  struct Case {
    const char* name;
    int destroyed;       // index of the scene destroyed after the three are made (-1: none)
    int activated;       // index of the scene made active after that (-1: none)
    int expectedActive;  // index of the active scene at the end
  };
  const Case cases[] = {
      {"newest is active", -1, -1, 2},
      {"destroying the top falls back to the one below", 2, -1, 1},
      {"destroying the bottom keeps the top", 0, -1, 2},
      {"destroying the middle keeps the top", 1, -1, 2},
      {"SetActive brings a scene to the top", -1, 0, 0},
      {"SetActive after a destruction", 2, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<engine::Scene> scenes[3];
    for (auto& s : scenes) s = std::make_unique<engine::Scene>();
    if (c.destroyed >= 0) scenes[c.destroyed].reset();
    if (c.activated >= 0) scenes[c.activated]->SetActive();
    EXPECT_EQ(engine::Scene::ActiveOrNull(), scenes[c.expectedActive].get());
  }
  EXPECT_EQ(engine::Scene::ActiveOrNull(), nullptr) << "every scene left the stack";
}

TEST(SceneStackTest, ActivatedSceneDestroyedFallsBackToTheOneActiveBefore) {
  auto x = std::make_unique<engine::Scene>();
  auto y = std::make_unique<engine::Scene>();
  auto z = std::make_unique<engine::Scene>();
  x->SetActive();
  y->SetActive();
  y.reset();
  EXPECT_EQ(engine::Scene::ActiveOrNull(), x.get());
  x.reset();
  EXPECT_EQ(engine::Scene::ActiveOrNull(), z.get());
}

TEST(SceneStackTest, TickingAnotherSceneMakesItActiveOnlyForThatFrame) {
  engine::Scene a;
  engine::Scene b;  // active
  engine::Scene* seenDuringTick = nullptr;
  struct Probe : engine::SceneSystem {
    engine::Scene** seen;
    explicit Probe(engine::Scene** s) : seen(s) {}
    void Render() override { *seen = engine::Scene::ActiveOrNull(); }
  };
  a.GetOrAddSystem<Probe>(&seenDuringTick);
  a.Tick(1 / 60.0f);
  EXPECT_EQ(seenDuringTick, &a);
  EXPECT_EQ(engine::Scene::ActiveOrNull(), &b);
}

TEST(SceneStackTest, SceneDestroyedDuringAnotherScenesTickIsNotRestored) {
  engine::Scene a;
  auto b = std::make_unique<engine::Scene>();  // active before a's tick
  struct Destroyer : engine::SceneSystem {
    std::unique_ptr<engine::Scene>* victim;
    explicit Destroyer(std::unique_ptr<engine::Scene>* v) : victim(v) {}
    void Render() override { victim->reset(); }
  };
  a.GetOrAddSystem<Destroyer>(&b);
  a.Tick(1 / 60.0f);
  EXPECT_EQ(engine::Scene::ActiveOrNull(), &a);
  EXPECT_NE(engine::GameObject::Create("After"), nullptr);
}

}  // namespace
