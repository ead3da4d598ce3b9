// The tree cannot change under a walk over children(): such changes fail with a message that names
// the deferred Destroy, and go through once the walk is over.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "TestComponents.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Log.h"

namespace {

// Outer -> Root -> {A, B -> {Deep}}, and a root object Loose.
struct Tree {
  engine::GameObject* outer;
  engine::GameObject* root;
  engine::GameObject* a;
  engine::GameObject* b;
  engine::GameObject* deep;
  engine::GameObject* loose;
};

// Creates all six objects in the scene first and links them afterwards. A is attached to Root
// before B, and the tests compare Root's child names in that order. The pointers are plain, so one
// must not be used once its object has been destroyed.
Tree MakeTree(engine::Scene& scene) {
  Tree t{};
  t.outer = scene.CreateGameObject("Outer");
  t.root = scene.CreateGameObject("Root");
  t.a = scene.CreateGameObject("A");
  t.b = scene.CreateGameObject("B");
  t.deep = scene.CreateGameObject("Deep");
  t.loose = scene.CreateGameObject("Loose");
  t.root->transform().SetParent(&t.outer->transform());
  t.a->transform().SetParent(&t.root->transform());
  t.b->transform().SetParent(&t.root->transform());
  t.deep->transform().SetParent(&t.b->transform());
  return t;
}

// Walks the list itself, so the object counts as walked while the loop runs; that walk ends before
// the names are returned, and the caller may change the tree next.
std::vector<std::string> NamesOfChildren(const engine::GameObject& o) {
  std::vector<std::string> names;
  for (const auto& child : o.children()) names.push_back(child->name());
  return names;
}

TEST(WalkGuardTest, TreeChangesDuringAWalkFailWithAMessageNamingDestroy) {
  struct Case {
    const char* name;
    const char* caller;  // the function named at the start of the error line
    std::function<void(const Tree&)> change;
  };
  // Declared ahead of the cases because the instantiating lambda captures it by reference and runs
  // only later, inside the loop below.
  auto detachedTemplate = engine::GameObject::CreateDetached("Template");
  const Case cases[] = {
      {"moving a walked child out", "Transform::SetParent", [](const Tree& t) { t.a->transform().SetParent(nullptr); }},
      {"moving an object in", "Transform::SetParent",
       [](const Tree& t) { t.loose->transform().SetParent(&t.root->transform()); }},
      {"adopting a child", "GameObject::AdoptChild",
       [](const Tree& t) { EXPECT_EQ(t.root->AdoptChild(engine::GameObject::CreateDetached("New")), nullptr); }},
      {"instantiating under the walked object", "Instantiate",
       [&](const Tree& t) { EXPECT_EQ(engine::Instantiate(*detachedTemplate, &t.root->transform()), nullptr); }},
      {"destroying a walked child now", "Scene::DestroyImmediate",
       [](const Tree& t) { engine::DestroyImmediate(t.a); }},
      {"destroying the walked object now", "Scene::DestroyImmediate",
       [](const Tree& t) { engine::DestroyImmediate(t.root); }},
      {"destroying an ancestor of the walked object now", "Scene::DestroyImmediate",
       [](const Tree& t) { engine::DestroyImmediate(t.outer); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own scene, tree and log, so neither a change that went through nor its
    // message can leak into the next case.
    engine::Scene scene;
    const Tree t = MakeTree(scene);
    engine::LogCapture log;
    for (const auto& child : t.root->children()) {
      EXPECT_TRUE(t.root->isWalkingChildren());
      // A is the first child, so the change is tried once, with B still to be visited; the loop
      // then has to carry on over an intact list.
      if (child.get() == t.a) c.change(t);
    }
    EXPECT_FALSE(t.root->isWalkingChildren()) << "the walk is over when the loop ends";
    // A refused change logs exactly one line. This is an ASSERT because the next statement indexes
    // the first line.
    ASSERT_EQ(log.lines().size(), 1u);
    const std::string message = log.lines()[0].message;
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // starts-with test.
    EXPECT_EQ(message.rfind(c.caller, 0), 0u) << message;
    EXPECT_NE(message.find("'Root' are being walked"), std::string::npos) << message;
    EXPECT_NE(message.find("use Destroy (deferred to the end of the frame)"), std::string::npos) << message;
    EXPECT_EQ(NamesOfChildren(*t.root), (std::vector<std::string>{"A", "B"})) << "the tree is unchanged";
    // The child names alone would not reveal a change to Outer or Loose, so the links on either
    // side are checked as well.
    EXPECT_EQ(t.root->parent(), t.outer);
    EXPECT_EQ(t.loose->parent(), nullptr);
  }
}

TEST(WalkGuardTest, DestroyDuringAWalkWorksAndChangesGoThroughAfterTheWalk) {
  engine::Scene scene;
  const Tree t = MakeTree(scene);
  engine::LogCapture log;
  // The handle turns false once the object is gone, which the raw pointer in the tree cannot show.
  engine::Handle<engine::GameObject> a = t.a;
  for (const auto& child : t.root->children())
    if (child.get() == t.a) engine::Destroy(t.a);
  EXPECT_TRUE(a) << "deferred to the end of the frame";
  // The end of this frame is when the deferred destruction takes effect.
  scene.Tick(1 / 60.0f);
  EXPECT_FALSE(a);
  EXPECT_EQ(NamesOfChildren(*t.root), (std::vector<std::string>{"B"}));

  // Once the walk is over the same changes are allowed.
  t.loose->transform().SetParent(&t.root->transform());
  EXPECT_EQ(NamesOfChildren(*t.root), (std::vector<std::string>{"B", "Loose"}));
  engine::DestroyImmediate(t.b);
  EXPECT_EQ(NamesOfChildren(*t.root), (std::vector<std::string>{"Loose"}));
  // Covers the whole test: neither the Destroy during the walk nor the changes after it may log
  // anything.
  EXPECT_TRUE(log.lines().empty());
}

TEST(WalkGuardTest, OnlyTheWalkedListsAreGuarded) {
  engine::Scene scene;
  const Tree t = MakeTree(scene);
  engine::LogCapture log;
  for (const auto& child : t.root->children()) {
    // Waits for B, so that Root's list is being walked while Deep, one level further down, is
    // changed. B is itself a walked child, yet its own list stays free.
    if (child.get() != t.b) continue;
    // Deep's list and the roots are not being walked: moving Deep between them is fine.
    t.deep->transform().SetParent(nullptr);
    t.deep->transform().SetParent(&t.loose->transform());
    // Allowed because neither Deep's parent nor anything below Deep is being walked; in the first
    // test, destroying Outer was refused since the walked Root lies beneath it.
    engine::DestroyImmediate(t.deep);
  }
  EXPECT_TRUE(log.lines().empty());
  EXPECT_TRUE(t.b->children().empty());
  EXPECT_TRUE(t.loose->children().empty());
}

TEST(WalkGuardTest, NestedWalksAndCopiesOfTheListKeepTheGuardUntilTheLastEnds) {
  engine::Scene scene;
  const Tree t = MakeTree(scene);
  {
    // Merely holding a ChildList counts as a walk, even with no loop running over it.
    engine::ChildList outerWalk = t.root->children();
    {
      engine::ChildList copy = outerWalk;
      // This loop adds a third walk and ends it. A plain on/off flag would be cleared here, while
      // two lists are still held; the checks below expect the guard to last until the final one
      // goes out of scope.
      for (const auto& child : t.root->children()) (void)child;
      EXPECT_TRUE(t.root->isWalkingChildren());
    }
    EXPECT_TRUE(t.root->isWalkingChildren());
  }
  EXPECT_FALSE(t.root->isWalkingChildren());
}

}  // namespace
