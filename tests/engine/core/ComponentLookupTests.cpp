// Component searches (GetComponent and its kin) and the kept world values of transforms.

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace {

// A small family: Shape <- Box <- RoundBox (no record of its own), Other, and Gem which also
// derives from a plain interface that is no component.
class Shape : public engine::Component {
  // The second argument names Shape's direct C++ base; each class here that uses the macro passes
  // its own base the same way, as Box passes Shape.
  ENGINE_COMPONENT(Shape, engine::Component)
};
ENGINE_REFLECT(Shape) {}
class Box : public Shape {
  ENGINE_COMPONENT(Box, Shape)
};
ENGINE_REFLECT(Box) {}
// A search for RoundBox must still tell it from a plain Box: with a Box at 1 and a RoundBox at 3,
// the first test expects only 3. Adding the macro here would remove the case of a class that
// shares its base's record.
class RoundBox : public Box {};
class Other : public engine::Component {
  ENGINE_COMPONENT(Other, engine::Component)
};
ENGINE_REFLECT(Other) {}
class Pickable {
 public:
  virtual ~Pickable() = default;
};
// Component is the first base and Pickable the second, so a Gem's Pickable part normally sits at
// another address than its Component part. Getting from a Component pointer to Pickable takes a
// run-time cast that adjusts the address; reusing the raw pointer would be wrong.
class Gem : public engine::Component, public Pickable {
  ENGINE_COMPONENT(Gem, engine::Component)
};
ENGINE_REFLECT(Gem) {}

/// Positions in the object's component list of what GetComponents<T> returns, in order; checked
/// against what dynamic_cast says of each component, and against GetComponent<T> (the first).
template <class T>
std::vector<int> Matches(const engine::GameObject& object) {
  // Holds list positions in the order GetComponents returned them, while byCast is filled in list
  // order. Comparing the two therefore checks order as well as membership.
  std::vector<int> found;
  std::vector<int> byCast;
  const auto& all = object.components();
  // Turns each returned pointer back into its position by casting every component to T and
  // comparing addresses. Both sides are T pointers, so this also works for Pickable. A component
  // returned twice is pushed twice and makes the comparison with byCast fail.
  for (T* t : object.GetComponents<T>())
    for (size_t i = 0; i < all.size(); ++i)
      if (dynamic_cast<T*>(all[i].get()) == t) found.push_back(static_cast<int>(i));
  for (size_t i = 0; i < all.size(); ++i)
    if (dynamic_cast<T*>(all[i].get())) byCast.push_back(static_cast<int>(i));
  EXPECT_EQ(found, byCast) << "the same components as dynamic_cast, in the same order";
  T* first = object.GetComponent<T>();
  // With no match the first result must be null; otherwise it must be the component at the lowest
  // matching position. For Shape on the object in the first test, byCast is {1, 3, 4}, so
  // GetComponent must return the Box at 1.
  EXPECT_EQ(first, byCast.empty() ? nullptr : dynamic_cast<T*>(all[byCast[0]].get()));
  return found;
}

class ComponentLookupTest : public ::testing::Test {
 protected:
  engine::Scene scene;
};

TEST_F(ComponentLookupTest, SearchesFindExactlyWhatDerivesFromTheTypeInComponentOrder) {
  // A new object already holds its Transform at position 0, so the first component added lands at
  // 1. The numbers expected below depend on the order of the AddComponent calls.
  engine::GameObject* o = scene.CreateGameObject("O");
  // 0: Transform, then:
  o->AddComponent<Box>();             // 1
  o->AddComponent<Other>();           // 2
  o->AddComponent<RoundBox>();        // 3
  o->AddComponent<Shape>();           // 4
  Gem* gem = o->AddComponent<Gem>();  // 5

  // Box, RoundBox and Shape match at 1, 3 and 4. Other at 2 and Gem at 5 derive from Component
  // directly and must be left out.
  EXPECT_EQ(Matches<Shape>(*o), (std::vector<int>{1, 3, 4})) << "a base with a record";
  EXPECT_EQ(Matches<Box>(*o), (std::vector<int>{1, 3})) << "the exact type, and its subclass without a record";
  EXPECT_EQ(Matches<RoundBox>(*o), (std::vector<int>{3})) << "a class without a record of its own";
  // A const in the requested type must not change which components match, only the type of the
  // pointers handed back.
  EXPECT_EQ(Matches<const Box>(*o), (std::vector<int>{1, 3}));
  EXPECT_EQ(Matches<Other>(*o), (std::vector<int>{2}));
  EXPECT_EQ(Matches<Gem>(*o), (std::vector<int>{5}));
  EXPECT_EQ(Matches<engine::Component>(*o), (std::vector<int>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(Matches<engine::Transform>(*o), (std::vector<int>{0}));
  // Not a component at all: the pointer is the interface part of the Gem, not the Gem's address.
  EXPECT_EQ(Matches<Pickable>(*o), (std::vector<int>{5}));
  // The static_cast shifts the Gem pointer to its Pickable part, which is the address the search
  // has to return.
  EXPECT_EQ(o->GetComponent<Pickable>(), static_cast<Pickable*>(gem));

  engine::GameObject* empty = scene.CreateGameObject("Empty");
  // This object has only its Transform, so the helper also checks that GetComponent gives null
  // when nothing matches.
  EXPECT_EQ(Matches<Shape>(*empty), std::vector<int>{});
  EXPECT_EQ(empty->GetComponentInChildren<RoundBox>(true), nullptr);
}

TEST_F(ComponentLookupTest, ChildAndParentSearchesWalkInOrderAndSkipInactiveObjectsUnlessAsked) {
  // Root
  //   A (inactive)  RoundBox a
  //   B             Shape b
  //     C           Box c
  engine::GameObject* root = scene.CreateGameObject("Root");
  engine::GameObject* a = scene.CreateGameObject("A");
  engine::GameObject* b = scene.CreateGameObject("B");
  engine::GameObject* c = scene.CreateGameObject("C");
  // A is attached before B, which makes it the first child. The depth-first results below rely on
  // that order.
  a->transform().SetParent(&root->transform());
  b->transform().SetParent(&root->transform());
  c->transform().SetParent(&b->transform());
  RoundBox* inA = a->AddComponent<RoundBox>();
  Shape* inB = b->AddComponent<Shape>();
  Box* inC = c->AddComponent<Box>();
  // A is the only object switched off, and it holds the first match in walk order. Leaving it out
  // or letting it in therefore changes the answer of nearly every search for a Shape or a Box from
  // the root.
  a->SetActive(false);

  // What the search found, and what it should find.
  const std::vector<std::pair<const char*, std::pair<const void*, const void*>>> cases = {
      {"Shape below, active only", {root->GetComponentInChildren<Shape>(), inB}},
      {"Shape below, inactive too (depth first, child order)", {root->GetComponentInChildren<Shape>(true), inA}},
      {"Box below, active only", {root->GetComponentInChildren<Box>(), inC}},
      {"Box below, inactive too", {root->GetComponentInChildren<Box>(true), inA}},
      {"RoundBox below, active only", {root->GetComponentInChildren<RoundBox>(), nullptr}},
      {"RoundBox below, inactive too", {root->GetComponentInChildren<RoundBox>(true), inA}},
      {"Other below", {root->GetComponentInChildren<Other>(true), nullptr}},
      {"Shape above C (itself first)", {c->GetComponentInParent<Shape>(), inC}},
      {"Shape above B", {b->GetComponentInParent<Shape>(), inB}},
      {"Box above B", {b->GetComponentInParent<Box>(), nullptr}},
      {"Box above the inactive A, active only", {a->GetComponentInParent<Box>(), nullptr}},
      {"Box above the inactive A, inactive too", {a->GetComponentInParent<Box>(true), inA}},
  };
  // All searches ran while the table was being built, and results are compared as plain addresses.
  // EXPECT_EQ does not stop the loop, so each wrong row is reported under its own text.
  for (const auto& [what, pair] : cases) EXPECT_EQ(pair.first, pair.second) << what;

  // B's own Shape comes before the Box in its child C, since a parent is visited before its
  // children.
  EXPECT_EQ(root->GetComponentsInChildren<Shape>(), (std::vector<Shape*>{inB, inC}));
  EXPECT_EQ(root->GetComponentsInChildren<Shape>(true), (std::vector<Shape*>{inA, inB, inC}));
  EXPECT_EQ(root->GetComponentsInChildren<Box>(true), (std::vector<Box*>{inA, inC}));
  EXPECT_EQ(a->GetComponentsInChildren<Shape>(), std::vector<Shape*>{}) << "an inactive start finds nothing";
}

// [SECTION] Kept world values.

TEST_F(ComponentLookupTest, KeptWorldValuesFollowEveryChangeAboveAndOnlyThose) {
  engine::GameObject* a = scene.CreateGameObject("A");
  engine::GameObject* b = scene.CreateGameObject("B");
  engine::GameObject* c = scene.CreateGameObject("C");
  engine::GameObject* other = scene.CreateGameObject("Other");
  b->transform().SetParent(&a->transform(), false);
  c->transform().SetParent(&b->transform(), false);
  b->transform().SetLocalPosition({0, 1, 0});
  c->transform().SetLocalPosition({0, 0, 1});
  // The reference stays valid through the SetParent calls below, because they move the object
  // within the tree without replacing its Transform.
  engine::Transform& ct = c->transform();

  // Offsets add up from the top: (0,0,0) + (0,1,0) + (0,0,1). Small whole numbers without rotation
  // are exact in floats, so no tolerance is needed.
  EXPECT_EQ(ct.position(), glm::vec3(0, 1, 1));
  const uint64_t stamp = ct.worldStamp();
  EXPECT_EQ(ct.worldStamp(), stamp) << "nothing changed: the same values";
  other->transform().SetLocalPosition({5, 5, 5});
  EXPECT_EQ(ct.worldStamp(), stamp) << "a change elsewhere leaves them alone";

  a->transform().SetLocalPosition({10, 0, 0});
  // The stamp is read before the position, so worldStamp() has to notice the change above by
  // itself and cannot rely on an earlier position read.
  EXPECT_NE(ct.worldStamp(), stamp) << "a change two levels up redoes them";
  EXPECT_EQ(ct.position(), glm::vec3(10, 1, 1));

  // B changes and only B is read; then A changes: C must still see both.
  b->transform().SetLocalPosition({0, 2, 0});
  // Reading B brings B up to date while C still holds values from B's old place at y = 1. Clearing
  // a mark on B alone would lose that change for C.
  EXPECT_EQ(b->transform().position(), glm::vec3(10, 2, 0));
  a->transform().SetLocalPosition({20, 0, 0});
  // Both changes show: x = 20 from A, y = 2 from B and z = 1 from C itself.
  EXPECT_EQ(ct.position(), glm::vec3(20, 2, 1));
  EXPECT_EQ(ct.lossyScale(), glm::vec3(1));
  a->transform().SetLocalScale({2, 2, 2});
  EXPECT_EQ(ct.lossyScale(), glm::vec3(2));

  // Moving C under Other, keeping its local values, puts it where Other is; back again too.
  const uint64_t underB = ct.worldStamp();
  // Passing false keeps the local (0,0,1), so the world position becomes (5,5,5) + (0,0,1) =
  // (5,5,6).
  ct.SetParent(&other->transform(), false);
  EXPECT_NE(ct.worldStamp(), underB);
  EXPECT_EQ(ct.position(), glm::vec3(5, 5, 6));
  ct.SetParent(&b->transform(), false);
  // A's scale of 2 now stretches both offsets below it: (20,0,0) + 2 * (0,2,0) + 2 * (0,0,1) =
  // (20,4,2).
  EXPECT_EQ(ct.position(), glm::vec3(20, 4, 2));
  // Without a parent the local values are the world values, so A's scale and offset must be gone.
  ct.SetParent(nullptr, false);
  EXPECT_EQ(ct.position(), glm::vec3(0, 0, 1));
}

TEST_F(ComponentLookupTest, ATreeAdoptedOrTakenOutIsPlacedUnderItsNewParent) {
  engine::GameObject* parent = scene.CreateGameObject("Parent");
  parent->transform().SetLocalPosition({3, 0, 0});
  // A detached object is owned by the unique_ptr. AdoptChild takes that ownership and returns a
  // raw pointer for further use, since the moved-from unique_ptr is empty afterwards.
  std::unique_ptr<engine::GameObject> tree = engine::GameObject::CreateDetached("Tree");
  std::unique_ptr<engine::GameObject> leaf = engine::GameObject::CreateDetached("Leaf");
  leaf->transform().SetLocalPosition({0, 1, 0});
  engine::GameObject* leafRaw = tree->AdoptChild(std::move(leaf));
  // This read makes the leaf work out its values before the tree has a parent. The later check
  // then shows that adopting the tree's root also renews values kept further down.
  EXPECT_EQ(leafRaw->transform().position(), glm::vec3(0, 1, 0)) << "read while detached";
  engine::GameObject* treeRaw = parent->AdoptChild(std::move(tree));
  ASSERT_NE(treeRaw, nullptr);
  // Parent at (3,0,0), tree at its origin, leaf at (0,1,0): the sum is (3,1,0).
  EXPECT_EQ(leafRaw->transform().position(), glm::vec3(3, 1, 0));
  EXPECT_EQ(treeRaw->transform().position(), glm::vec3(3, 0, 0));
}

}  // namespace
