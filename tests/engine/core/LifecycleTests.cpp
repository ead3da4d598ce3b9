// The lifecycle contract: the order of callbacks a component receives, activation, destruction and
// quitting.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "TestComponents.h"
#include "engine/core/Instantiate.h"

using test::Recorder;
using test::TakeJournal;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

class LifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TakeJournal();
    // No physics steps unless a test asks for them, so journals show frame callbacks only.
    scene.clock().SetFixedDeltaTime(1000);
  }
  static constexpr float kFrame = 1.0f / 60.0f;
  engine::Scene scene;
};

TEST_F(LifecycleTest, AddComponentRunsAwakeEnableThenStartBeforeFirstUpdate) {
  scene.clock().SetFixedDeltaTime(0.02f);
  engine::GameObject* a = scene.CreateGameObject("A");
  a->AddComponent<Recorder>();
  EXPECT_THAT(TakeJournal(), ElementsAre("A.Awake", "A.OnEnable"));
  scene.Tick(0.02f);  // exactly one fixed step is due
  EXPECT_THAT(TakeJournal(), ElementsAre("A.Start", "A.FixedUpdate", "A.Update", "A.LateUpdate"));
  scene.Tick(0.0f);
  EXPECT_THAT(TakeJournal(), ElementsAre("A.Update", "A.LateUpdate"));
}

TEST_F(LifecycleTest, InstantiateAwakesWholeTreeBeforeAnyEnable) {
  auto rootTemplate = engine::GameObject::CreateDetached("Root");
  rootTemplate->AddComponent<Recorder>();
  auto childTemplate = engine::GameObject::CreateDetached("Child");
  childTemplate->AddComponent<Recorder>();
  rootTemplate->AdoptChild(std::move(childTemplate));
  EXPECT_THAT(TakeJournal(), IsEmpty()) << "templates get no callbacks";

  engine::GameObject* copy = engine::Instantiate(*rootTemplate);
  EXPECT_THAT(TakeJournal(), ElementsAre("Root.Awake", "Child.Awake", "Root.OnEnable", "Child.OnEnable"));
  EXPECT_EQ(copy->transform().childCount(), 1);
  EXPECT_EQ(copy->scene(), &scene);
}

TEST_F(LifecycleTest, InstantiatingAnInactiveTemplateGivesAnInactiveCopyWithoutCallbacks) {
  auto tmpl = engine::GameObject::CreateDetached("Sleeper");
  tmpl->AddComponent<Recorder>();
  tmpl->SetActive(false);
  engine::GameObject* copy = engine::Instantiate(*tmpl);
  EXPECT_FALSE(copy->activeSelf());
  EXPECT_THAT(TakeJournal(), IsEmpty());
  copy->SetActive(true);
  EXPECT_THAT(TakeJournal(), ElementsAre("Sleeper.Awake", "Sleeper.OnEnable"));
}

TEST_F(LifecycleTest, ActivationPropagatesDownAndRespectsOwnFlags) {
  engine::GameObject* parent = scene.CreateGameObject("P");
  engine::GameObject* child = scene.CreateGameObject("C");
  engine::GameObject* grandchild = scene.CreateGameObject("G");
  child->transform().SetParent(&parent->transform());
  grandchild->transform().SetParent(&child->transform());
  grandchild->AddComponent<Recorder>();
  grandchild->SetActive(false);
  TakeJournal();

  parent->SetActive(false);
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_TRUE(child->activeSelf());
  EXPECT_THAT(TakeJournal(), IsEmpty()) << "G was already inactive";

  grandchild->SetActive(true);
  EXPECT_FALSE(grandchild->activeInHierarchy()) << "an inactive ancestor keeps it inactive";
  EXPECT_THAT(TakeJournal(), IsEmpty());

  parent->SetActive(true);
  EXPECT_TRUE(grandchild->activeInHierarchy());
  EXPECT_THAT(TakeJournal(), ElementsAre("G.OnEnable"));

  child->SetActive(false);
  EXPECT_THAT(TakeJournal(), ElementsAre("G.OnDisable"));
}

TEST_F(LifecycleTest, ComponentOnInactiveObjectIsAwakenedOnFirstActivationOnly) {
  engine::GameObject* a = scene.CreateGameObject("A");
  a->SetActive(false);
  a->AddComponent<Recorder>();
  EXPECT_THAT(TakeJournal(), IsEmpty());
  a->SetActive(true);
  a->SetActive(false);
  a->SetActive(true);
  EXPECT_THAT(TakeJournal(), ElementsAre("A.Awake", "A.OnEnable", "A.OnDisable", "A.OnEnable"));
}

TEST_F(LifecycleTest, DisabledComponentSkipsFrameCallbacksAndStartWaitsForEnable) {
  engine::GameObject* a = scene.CreateGameObject("A");
  auto* r = a->AddComponent<Recorder>();
  r->SetEnabled(false);
  TakeJournal();
  scene.Tick(kFrame);
  EXPECT_THAT(TakeJournal(), IsEmpty());
  r->SetEnabled(true);
  scene.Tick(kFrame);
  EXPECT_THAT(TakeJournal(), ElementsAre("A.OnEnable", "A.Start", "A.Update", "A.LateUpdate"));
}

TEST_F(LifecycleTest, DestroyWaitsForEndOfFrameAndImmediateDoesNot) {
  engine::GameObject* a = scene.CreateGameObject("A");
  engine::GameObject* b = scene.CreateGameObject("B");
  a->AddComponent<Recorder>();
  b->AddComponent<Recorder>();
  scene.Tick(kFrame);
  TakeJournal();

  engine::Handle<engine::GameObject> ha = a;
  engine::Destroy(a);
  EXPECT_TRUE(ha) << "Destroy defers to the end of the frame";
  scene.Tick(kFrame);
  EXPECT_FALSE(ha);
  EXPECT_THAT(TakeJournal(),
              ElementsAre("A.Update", "B.Update", "A.LateUpdate", "B.LateUpdate", "A.OnDisable", "A.OnDestroy"));

  engine::Handle<engine::GameObject> hb = b;
  engine::DestroyImmediate(b);
  EXPECT_FALSE(hb);
  EXPECT_THAT(TakeJournal(), ElementsAre("B.OnDisable", "B.OnDestroy"));
  EXPECT_EQ(scene.liveComponentCount(), 0u);
}

TEST_F(LifecycleTest, ADelayedDestroyHappensAtTheEndOfTheFirstFrameItIsDue) {
  // Frames of 0.1 s; the clock reads the start of the frame (0 in the first one). Destroys are
  // queued in no particular order of due time, one of them while the queue waits for a later one.
  auto make = [&](const char* name) { return engine::Handle<engine::GameObject>(scene.CreateGameObject(name)); };
  engine::Handle<engine::GameObject> late = make("Late"), soon = make("Soon"), now = make("Now"), added = make("Added");
  engine::Destroy(late.Get(), 0.35f);  // due at 0.35: the frame starting at 0.4
  engine::Destroy(soon.Get(), 0.05f);  // due at 0.05: the frame starting at 0.1
  engine::Destroy(now.Get());          // the end of the next frame
  scene.Tick(0.1f);
  EXPECT_FALSE(now);
  EXPECT_TRUE(soon);
  scene.Tick(0.1f);
  ASSERT_NEAR(scene.clock().timeAsDouble(), 0.1, 1e-6);
  EXPECT_FALSE(soon);
  EXPECT_TRUE(late);
  engine::Destroy(added.Get(), 0.05f);  // due at 0.15, before the one still waiting
  scene.Tick(0.1f);
  EXPECT_FALSE(added) << "a destroy due sooner than the one waiting is not held back by it";
  EXPECT_TRUE(late);
  scene.Tick(0.1f);
  EXPECT_TRUE(late) << "not due yet in the frame starting at 0.3";
  scene.Tick(0.1f);
  EXPECT_FALSE(late);
}

/// Moves another object under a third one when it is destroyed.
class Adopter : public engine::Component {
  ENGINE_COMPONENT(Adopter, engine::Component)
 public:
  engine::Handle<engine::GameObject> orphan;
  engine::Handle<engine::GameObject> home;

 protected:
  void OnDestroy() override {
    if (orphan && home) orphan->transform().SetParent(&home->transform());
  }
};
ENGINE_REFLECT(Adopter) {}

// Objects destroyed in the same frame whose callbacks move each other about: an object moved under
// one that was torn down just before it goes with that one, and nothing is freed twice or read
// after it was freed (a thrown weapon stuck in a dying fighter moved this way in play).
TEST_F(LifecycleTest, ObjectsDestroyedTogetherMayMoveUnderEachOtherInTheirCallbacks) {
  engine::GameObject* home = scene.CreateGameObject("Home");
  engine::GameObject* mover = scene.CreateGameObject("Mover");
  engine::GameObject* orphan = scene.CreateGameObject("Orphan");
  orphan->AddComponent<Recorder>();
  engine::GameObject* kept = scene.CreateGameObject("Kept");
  auto* adopter = mover->AddComponent<Adopter>();
  adopter->orphan = orphan;
  adopter->home = home;
  scene.Tick(kFrame);
  TakeJournal();

  std::vector<engine::Handle<engine::GameObject>> gone{home, mover, orphan};
  // Home is torn down first; Mover's teardown moves Orphan under it; then Orphan's own.
  for (const auto& h : gone) engine::Destroy(h.Get());
  scene.Tick(kFrame);
  for (const auto& h : gone) EXPECT_FALSE(h);
  EXPECT_THAT(TakeJournal(), ElementsAre("Orphan.Update", "Orphan.LateUpdate", "Orphan.OnDisable", "Orphan.OnDestroy"));
  EXPECT_THAT(scene.GetRootGameObjects(), ElementsAre(kept));
}

/// Destroys another object from inside Update: the walk must skip it from then on.
class Killer : public engine::Component {
  ENGINE_COMPONENT(Killer, engine::Component)
 public:
  engine::Handle<engine::GameObject> victim;
  engine::Handle<engine::GameObject> spawnTemplate;
  int spawned = 0;

 protected:
  void Update() override {
    engine::DestroyImmediate(victim.Get());
    if (spawned++ == 0) engine::GameObject::Create("Spawned")->AddComponent<Recorder>();
  }
};
ENGINE_REFLECT(Killer) {}

TEST_F(LifecycleTest, ChangesDuringAWalkNeverDisturbIt) {
  engine::GameObject* killer = scene.CreateGameObject("K");
  engine::GameObject* victim = scene.CreateGameObject("V");
  // The killer is enabled first, so it runs first in the walk and the victim comes later.
  auto* k = killer->AddComponent<Killer>();
  victim->AddComponent<Recorder>();
  k->victim = victim;
  scene.Tick(kFrame);
  auto journal = TakeJournal();
  EXPECT_THAT(journal, ::testing::Contains("V.OnDestroy"));
  EXPECT_THAT(journal, ::testing::Not(::testing::Contains("V.Update")));
  EXPECT_THAT(journal, ::testing::Not(::testing::Contains("Spawned.Update"))) << "spawns join the next walk";
  scene.Tick(kFrame);
  EXPECT_THAT(TakeJournal(), ElementsAre("Spawned.Start", "Spawned.Update", "Spawned.LateUpdate"));
}

/// Overrides LateUpdate only.
class LateOnly : public engine::Component {
  ENGINE_COMPONENT(LateOnly, engine::Component)
 protected:
  void LateUpdate() override { Recorder::Journal().push_back(name() + ".LateUpdate"); }
};
ENGINE_REFLECT(LateOnly) {}
/// Overrides nothing itself: its hooks are LateOnly's.
class LateOnlyHeir : public LateOnly {
  ENGINE_COMPONENT(LateOnlyHeir, LateOnly)
};
ENGINE_REFLECT(LateOnlyHeir) {}
/// Overrides no frame hook at all.
class Hookless : public engine::Component {
  ENGINE_COMPONENT(Hookless, engine::Component)
 protected:
  void OnEnable() override { Recorder::Journal().push_back(name() + ".OnEnable"); }
};
ENGINE_REFLECT(Hookless) {}
/// A subclass without ENGINE_COMPONENT of its own: nothing is known of it, so it is walked for all.
class UnmarkedRecorder : public Recorder {
 protected:
  void Update() override { Recorder::Journal().push_back(name() + ".OwnUpdate"); }
};

TEST_F(LifecycleTest, EachWalkGoesOverTheComponentsWhoseClassHasThatHookInEnableOrder) {
  using engine::kFixedUpdateHook, engine::kUpdateHook, engine::kLateUpdateHook, engine::kAllFrameHooks;
  scene.clock().SetFixedDeltaTime(0.02f);
  auto* a = scene.CreateGameObject("A")->AddComponent<Recorder>();
  auto* b = scene.CreateGameObject("B")->AddComponent<LateOnly>();
  auto* c = scene.CreateGameObject("C")->AddComponent<UnmarkedRecorder>();
  auto* d = scene.CreateGameObject("D")->AddComponent<Hookless>();
  auto* e = scene.CreateGameObject("E")->AddComponent<LateOnlyHeir>();
  EXPECT_EQ(a->frameHooks(), kAllFrameHooks);
  EXPECT_EQ(b->frameHooks(), kLateUpdateHook);
  EXPECT_EQ(c->frameHooks(), kAllFrameHooks) << "an unmarked subclass may override anything";
  EXPECT_EQ(d->frameHooks(), 0);
  EXPECT_EQ(e->frameHooks(), kLateUpdateHook) << "an inherited override counts";
  EXPECT_EQ(scene.liveComponentCount(), 5u) << "hookless components are live all the same";
  TakeJournal();

  scene.Tick(0.02f);
  EXPECT_THAT(TakeJournal(),
              ElementsAre("A.Start", "C.Start", "A.FixedUpdate", "C.FixedUpdate", "A.Update", "C.OwnUpdate",
                          "A.LateUpdate", "B.LateUpdate", "C.LateUpdate", "E.LateUpdate"));
  // Enabled again, a component goes to the back of each of its walks.
  b->SetEnabled(false);
  a->SetEnabled(false);
  d->SetEnabled(false);
  EXPECT_EQ(scene.liveComponentCount(), 2u);
  b->SetEnabled(true);
  a->SetEnabled(true);
  d->SetEnabled(true);
  TakeJournal();
  scene.Tick(0.02f);
  EXPECT_THAT(TakeJournal(), ElementsAre("C.FixedUpdate", "A.FixedUpdate", "C.OwnUpdate", "A.Update", "C.LateUpdate",
                                         "E.LateUpdate", "B.LateUpdate", "A.LateUpdate"));
  EXPECT_EQ(scene.liveComponentCount(), 5u);
}

TEST_F(LifecycleTest, QuitNotifiesEveryAwakenedComponentBeforeTearDown) {
  engine::GameObject* a = scene.CreateGameObject("A");
  engine::GameObject* b = scene.CreateGameObject("B");
  a->AddComponent<Recorder>();
  b->AddComponent<Recorder>();
  b->SetActive(false);
  TakeJournal();
  scene.Quit();
  EXPECT_THAT(TakeJournal(),
              ElementsAre("A.OnApplicationQuit", "B.OnApplicationQuit", "B.OnDestroy", "A.OnDisable", "A.OnDestroy"));
  EXPECT_TRUE(scene.GetRootGameObjects().empty());
}

TEST_F(LifecycleTest, FixedStepsFollowTheGameClock) {
  scene.clock().SetFixedDeltaTime(0.02f);
  engine::GameObject* a = scene.CreateGameObject("A");
  a->AddComponent<Recorder>();
  TakeJournal();
  auto fixedCount = [] {
    int n = 0;
    for (auto& line : TakeJournal()) n += line == "A.FixedUpdate";
    return n;
  };
  for (int i = 0; i < 60; ++i) scene.Tick(kFrame);
  EXPECT_EQ(fixedCount(), 50) << "one second of 1/60 s frames holds 50 steps of 0.02 s";
  scene.clock().SetTimeScale(0);
  for (int i = 0; i < 60; ++i) scene.Tick(kFrame);
  EXPECT_EQ(fixedCount(), 0) << "a stopped clock runs no physics";
  EXPECT_NEAR(scene.clock().time(), 1.0f, 1e-4);
  EXPECT_NEAR(scene.clock().unscaledTime(), 119.0f / 60.0f, 1e-4) << "the clocks read the start of the frame";
}

}  // namespace
