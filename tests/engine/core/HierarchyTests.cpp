// Transforms, the tree, searches and weak handles.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include <glm/gtc/epsilon.hpp>

#include "TestComponents.h"
#include "engine/core/Instantiate.h"
#include "engine/core/MathConventions.h"

using test::Recorder;

namespace {

// True only if x, y and z each differ by less than eps. Turning by 90 degrees leaves tiny
// remainders where an exact zero is expected, so the rotated cases cannot be compared with ==.
bool Near(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) { return glm::all(glm::epsilonEqual(a, b, eps)); }

class HierarchyTest : public ::testing::Test {
 protected:
  engine::Scene scene;
};

TEST_F(HierarchyTest, WorldValuesComposeThroughParents) {
  engine::GameObject* parent = scene.CreateGameObject("P");
  engine::GameObject* child = scene.CreateGameObject("C");
  parent->transform().SetPosition({1, 0, 0});
  parent->transform().SetEulerAngles({0, 90, 0});
  parent->transform().SetLocalScale({2, 2, 2});
  child->transform().SetParent(&parent->transform(), false);
  child->transform().SetLocalPosition({0, 0, 1});
  // Heading 90 turns +Z into +X; scale 2 doubles the offset.
  EXPECT_TRUE(Near(child->transform().position(), {3, 0, 0}));
  EXPECT_TRUE(Near(child->transform().forward(), {1, 0, 0}));
  // The way back from world to local: (3,0,0) less the parent's (1,0,0) is (2,0,0), turning back
  // gives (0,0,2), and dividing by the scale gives (0,0,1), the child's local position.
  EXPECT_TRUE(Near(parent->transform().InverseTransformPoint({3, 0, 0}), {0, 0, 1}));

  // A world position set under a parent has to be stored as a local one. Here (1,5,0) less (1,0,0)
  // is (0,5,0), which the scale of 2 halves to a local (0,2.5,0); reading it must lead back to
  // (1,5,0).
  child->transform().SetPosition({1, 5, 0});
  EXPECT_TRUE(Near(child->transform().position(), {1, 5, 0}));
}

// World values are kept between reads; every way a chain can change must show in the next read.
TEST_F(HierarchyTest, KeptWorldValuesFollowEveryChangeOfTheChain) {
  engine::GameObject* a = scene.CreateGameObject("A");
  engine::GameObject* b = scene.CreateGameObject("B");
  engine::GameObject* c = scene.CreateGameObject("C");
  engine::GameObject* other = scene.CreateGameObject("Other");
  b->transform().SetParent(&a->transform(), false);
  c->transform().SetParent(&b->transform(), false);
  b->transform().SetLocalPosition({0, 0, 1});
  c->transform().SetLocalPosition({0, 0, 1});
  other->transform().SetPosition({10, 0, 0});
  engine::Transform& leaf = c->transform();
  // This first read makes the leaf compute its values, so the checks below test whether kept ones
  // are renewed. The same holds for each later step, which starts from values just read.
  ASSERT_TRUE(Near(leaf.position(), {0, 0, 2}));

  a->transform().SetLocalPosition({0, 1, 0});  // the grandparent moves
  EXPECT_TRUE(Near(leaf.position(), {0, 1, 2}));
  a->transform().SetEulerAngles({0, 90, 0});  // and turns
  // The leaf lies 2 along Z from A, and the turn swings that onto X, while A's own height of 1
  // stays.
  EXPECT_TRUE(Near(leaf.position(), {2, 1, 0}));
  EXPECT_TRUE(Near(leaf.forward(), {1, 0, 0}));
  b->transform().SetLocalScale({3, 3, 3});  // the parent grows
  // B's scale does not move B, which stays at (1,1,0), but it stretches the leaf's offset from 1
  // to 3, giving x = 4.
  EXPECT_TRUE(Near(leaf.position(), {4, 1, 0}));

  leaf.SetParent(&other->transform(), false);  // another parent, same local values
  // Only the local (0,0,1) comes along; the turn from A and the scale of 3 from B no longer apply.
  EXPECT_TRUE(Near(leaf.position(), {10, 0, 1}));
  EXPECT_TRUE(Near(leaf.forward(), {0, 0, 1}));
  b->transform().SetParent(nullptr, false);  // the old chain is left alone
  // B keeps its local (0,0,1) but loses A's turn and height, so local and world position are now
  // equal.
  EXPECT_TRUE(Near(b->transform().position(), {0, 0, 1}));

  // A parent destroyed and another made, perhaps at the same address: nothing kept from the first.
  engine::DestroyImmediate(other);
  // The leaf was a child of the destroyed object and went with it, so neither c nor leaf may be
  // used from here on. B hangs elsewhere and must be unaffected.
  EXPECT_TRUE(Near(b->transform().position(), {0, 0, 1}));
  engine::GameObject* fresh = scene.CreateGameObject("Fresh");
  fresh->transform().SetPosition({0, -4, 0});
  engine::GameObject* child = scene.CreateGameObject("Child");
  child->transform().SetParent(&fresh->transform(), false);
  child->transform().SetLocalPosition({1, 0, 0});
  EXPECT_TRUE(Near(child->transform().position(), {1, -4, 0}));
  // A new parent for an ancestor, nothing else changed, reaches the leaf.
  engine::GameObject* top = scene.CreateGameObject("Top");
  top->transform().SetPosition({0, 0, -7});
  // Read once more before the link is made, so that the new parent of fresh is the only change
  // left to be noticed.
  EXPECT_TRUE(Near(child->transform().position(), {1, -4, 0}));
  // With false, fresh keeps its local (0,-4,0) and moves by Top's (0,0,-7). Keeping the world pose
  // would leave the child where it was, and the check would show nothing.
  fresh->transform().SetParent(&top->transform(), false);
  EXPECT_TRUE(Near(child->transform().position(), {1, -4, -7}));

  // A copy under another parent: its own local values on that parent, nothing kept from the original.
  engine::GameObject* copy = engine::Instantiate(*child, &b->transform());
  EXPECT_TRUE(Near(copy->transform().position(), {3, 0, 1}));  // b: at (0, 0, 1), scale 3
}

TEST_F(HierarchyTest, SetParentKeepsWorldPoseUnlessAskedNotTo) {
  engine::GameObject* parent = scene.CreateGameObject("P");
  engine::GameObject* child = scene.CreateGameObject("C");
  parent->transform().SetPosition({0, 2, 0});
  child->transform().SetPosition({1, 1, 1});
  child->transform().SetParent(&parent->transform());
  EXPECT_TRUE(Near(child->transform().position(), {1, 1, 1}));
  // To stay at (1,1,1) under a parent at (0,2,0), the local position must become (1,-1,1).
  EXPECT_TRUE(Near(child->transform().localPosition(), {1, -1, 1}));

  child->transform().SetParent(nullptr, false);
  // This time the local values are kept, so (1,-1,1) turns into the world position and the object
  // moves.
  EXPECT_TRUE(Near(child->transform().position(), {1, -1, 1}));
  EXPECT_EQ(scene.GetRootGameObjects().back(), child) << "back at the root, last in order";
}

TEST_F(HierarchyTest, ParentingUnderOwnDescendantIsRefused) {
  engine::GameObject* a = scene.CreateGameObject("A");
  engine::GameObject* b = scene.CreateGameObject("B");
  b->transform().SetParent(&a->transform());
  // Accepting this would close a loop in which each object is the other's parent, and a walk up to
  // the root would never end. The call must leave both links as they were.
  a->transform().SetParent(&b->transform());
  EXPECT_EQ(a->parent(), nullptr);
  EXPECT_EQ(b->parent(), a);
}

TEST_F(HierarchyTest, SiblingOrderAndPathLookup) {
  engine::GameObject* root = scene.CreateGameObject("Root");
  // Each child is attached behind the earlier ones, so the order starts as A, B, C.
  for (const char* n : {"A", "B", "C"}) scene.CreateGameObject(n)->transform().SetParent(&root->transform());
  engine::Transform* c = root->transform().Find("C");
  ASSERT_NE(c, nullptr);
  // Moving C to the front shifts the others back without swapping them: C, A, B. B is therefore at
  // index 2, and index 3 is past the end, which yields null.
  c->SetAsFirstSibling();
  EXPECT_EQ(root->transform().GetChild(0)->gameObject().name(), "C");
  EXPECT_EQ(root->transform().GetChild(2)->gameObject().name(), "B");
  EXPECT_EQ(root->transform().GetChild(3), nullptr);
  scene.CreateGameObject("Deep")->transform().SetParent(c);
  // A slash steps down one level, and the path starts at the root's children, so the root's own
  // name is not part of it.
  EXPECT_NE(root->transform().Find("C/Deep"), nullptr);
  EXPECT_EQ(root->transform().Find("C/Nope"), nullptr);
}

TEST_F(HierarchyTest, ComponentSearchesWalkDepthFirstAndSkipInactiveUnlessAsked) {
  engine::GameObject* root = scene.CreateGameObject("Root");
  engine::GameObject* first = scene.CreateGameObject("First");
  engine::GameObject* deep = scene.CreateGameObject("Deep");
  engine::GameObject* second = scene.CreateGameObject("Second");
  first->transform().SetParent(&root->transform());
  deep->transform().SetParent(&first->transform());
  second->transform().SetParent(&root->transform());
  auto* deepRecorder = deep->AddComponent<Recorder>();
  auto* secondRecorder = second->AddComponent<Recorder>();

  EXPECT_EQ(root->GetComponentInChildren<Recorder>(), deepRecorder) << "depth first, in child order";
  first->SetActive(false);
  // Only First was switched off, yet Deep below it is skipped too, because an inactive object
  // hides its whole subtree from the search.
  EXPECT_EQ(root->GetComponentInChildren<Recorder>(), secondRecorder);
  EXPECT_EQ(root->GetComponentInChildren<Recorder>(true), deepRecorder);
  EXPECT_EQ(root->GetComponentsInChildren<Recorder>(true).size(), 2u);
  EXPECT_EQ(deep->GetComponentInParent<Recorder>(true), deepRecorder);
  // GetComponent looks at the object alone, even though recorders exist further down.
  EXPECT_EQ(root->GetComponent<Recorder>(), nullptr);

  EXPECT_EQ(root->FindDescendant("Deep"), deep);
  EXPECT_EQ(root->FindDescendant("Root"), nullptr) << "the object itself is not a descendant";
}

TEST_F(HierarchyTest, HandlesReadEmptyOnceTheTargetIsDestroyed) {
  engine::GameObject* a = scene.CreateGameObject("A");
  engine::GameObject* child = scene.CreateGameObject("Child");
  child->transform().SetParent(&a->transform());
  engine::Handle<engine::GameObject> ha = a;
  engine::Handle<engine::GameObject> hc = child;
  engine::Handle<Recorder> hr = child->AddComponent<Recorder>();
  engine::Handle<engine::Component> base = hr;  // up-cast keeps the target
  EXPECT_EQ(base.Get(), hr.Get());

  // Destroys A, its child and the child's Recorder. The raw pointers to them dangle from here on,
  // and only the handles may still be asked.
  engine::DestroyImmediate(a);
  EXPECT_FALSE(ha);
  EXPECT_FALSE(hc) << "children die with their parent";
  EXPECT_FALSE(hr);
  // This handle was made from hr, but it has to notice the loss of the target on its own.
  EXPECT_FALSE(base);

  // A new object may reuse the slot; the stale handle must not see it.
  engine::GameObject* b = scene.CreateGameObject("B");
  EXPECT_FALSE(ha);
  EXPECT_NE(b->GetInstanceID(), 0);
}

TEST_F(HierarchyTest, InstanceIdsAreUnique) {
  std::set<int> ids;
  for (int i = 0; i < 100; ++i) {
    // Each round destroys its object, so later rounds may get the same memory again. An id taken
    // from the address could then repeat.
    engine::GameObject* o = scene.CreateGameObject();
    ids.insert(o->GetInstanceID());
    ids.insert(o->transform().GetInstanceID());
    engine::DestroyImmediate(o);
  }
  // The set drops duplicates: 100 rounds with one id for the object and one for its Transform give
  // 200 only if no id came up twice.
  EXPECT_EQ(ids.size(), 200u);
}

TEST_F(HierarchyTest, RemovingAComponentRunsItsHooksAndTransformCannotBeRemoved) {
  engine::GameObject* a = scene.CreateGameObject("A");
  auto* r = a->AddComponent<Recorder>();
  // Empties the journal of what adding the component wrote, so that the next take holds only the
  // entries from its removal.
  test::TakeJournal();
  engine::DestroyImmediate(r);
  // ElementsAre checks order and completeness: the component is disabled first, then destroyed,
  // and nothing else is logged.
  EXPECT_THAT(test::TakeJournal(), ::testing::ElementsAre("A.OnDisable", "A.OnDestroy"));
  EXPECT_EQ(a->GetComponent<Recorder>(), nullptr);
  engine::DestroyImmediate(&a->transform());
  // The Recorder is already gone, so the one component left is the Transform, and the request to
  // destroy it had no effect.
  EXPECT_EQ(a->components().size(), 1u);
}

}  // namespace
