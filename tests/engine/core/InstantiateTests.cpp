// Copies of templates and live objects: references inside the copy point at the copy.

#include <gtest/gtest.h>

#include "TestComponents.h"
#include "engine/core/Instantiate.h"
#include "engine/core/MathConventions.h"

using test::Linker;
using test::Recorder;

namespace {

class InstantiateTest : public ::testing::Test {
 protected:
  engine::Scene scene;
};

TEST_F(InstantiateTest, InternalReferencesAreRemappedAndExternalOnesKept) {
  engine::GameObject* outside = scene.CreateGameObject("Outside");
  // The template is detached and owned by this unique_ptr, so it lives outside the scene and is
  // freed when the test ends.
  auto tmpl = engine::GameObject::CreateDetached("Fighter");
  auto hand = engine::GameObject::CreateDetached("Hand");
  auto* handRecorder = hand->AddComponent<Recorder>();
  engine::GameObject* handRaw = tmpl->AdoptChild(std::move(hand));
  auto* linker = tmpl->AddComponent<Linker>();
  linker->target = handRaw;
  linker->recorder = handRecorder;
  // Covers three kinds of reference in one list: to a child inside the template, to an object
  // outside it, and to the template's own root.
  linker->many = {handRaw, outside, tmpl.get()};
  linker->speed = 4.5f;
  linker->label = "bob";
  // Set to something other than 0 so that finding 0 in the copy shows the value was left behind.
  linker->runtimeOnly = 7;

  engine::GameObject* copy = engine::Instantiate(*tmpl);
  auto* copied = copy->GetComponent<Linker>();
  ASSERT_NE(copied, nullptr);
  engine::GameObject* copiedHand = copy->FindDescendant("Hand");
  EXPECT_EQ(copied->target.Get(), copiedHand);
  // A reference to a component has to lead to the matching component on the copied Hand, not just
  // to the right object.
  EXPECT_EQ(copied->recorder.Get(), copiedHand->GetComponent<Recorder>());
  ASSERT_EQ(copied->many.size(), 3u);
  EXPECT_EQ(copied->many[0].Get(), copiedHand);
  EXPECT_EQ(copied->many[1].Get(), outside) << "outside references keep their target";
  EXPECT_EQ(copied->many[2].Get(), copy) << "a reference to the root maps to the copy's root";
  EXPECT_EQ(copied->speed, 4.5f);
  EXPECT_EQ(copied->label, "bob");
  EXPECT_EQ(copied->runtimeOnly, 0) << "unreflected state is not copied";
  EXPECT_EQ(linker->target.Get(), handRaw) << "the original is untouched";
}

TEST_F(InstantiateTest, CopyOfALiveObjectAndOfAComponent) {
  engine::GameObject* live = scene.CreateGameObject("Live");
  auto* rec = live->AddComponent<Recorder>();
  rec->counter = 3;
  live->transform().SetPosition({1, 2, 3});
  live->SetTag("Enemy");
  live->SetLayer(9);

  // Given a component, Instantiate copies the whole object that owns it and returns the
  // counterpart on the copy. The tag, layer and position checked below come along that way.
  Recorder* copyRec = engine::Instantiate(*rec);
  ASSERT_NE(copyRec, nullptr);
  EXPECT_NE(copyRec, rec);
  EXPECT_EQ(copyRec->counter, 3);
  EXPECT_EQ(copyRec->gameObject().tag(), "Enemy");
  EXPECT_EQ(copyRec->gameObject().layer(), 9);
  EXPECT_EQ(copyRec->transform().position(), glm::vec3(1, 2, 3));
  EXPECT_NE(copyRec->GetInstanceID(), rec->GetInstanceID());
}

TEST_F(InstantiateTest, PlacementRules) {
  engine::GameObject* parent = scene.CreateGameObject("Parent");
  parent->transform().SetPosition({10, 0, 0});
  auto tmpl = engine::GameObject::CreateDetached("T");
  tmpl->transform().SetLocalPosition({0, 1, 0});

  engine::GameObject* local = engine::Instantiate(*tmpl, &parent->transform());
  EXPECT_EQ(local->parent(), parent);
  // By default the template's values are taken as local to the new parent: (10,0,0) + (0,1,0) =
  // (10,1,0).
  EXPECT_EQ(local->transform().position(), glm::vec3(10, 1, 0)) << "local values relative to the parent";

  // With true the copy stays at the template's (0,1,0) in the world, which makes its local
  // position (-10,1,0) under this parent.
  engine::GameObject* world = engine::Instantiate(*tmpl, &parent->transform(), true);
  EXPECT_EQ(world->transform().position(), glm::vec3(0, 1, 0)) << "world pose kept";

  glm::quat turn = engine::AngleAxis(90, {0, 1, 0});
  engine::GameObject* placed = engine::Instantiate(*tmpl, glm::vec3(0, 0, 5), turn, &parent->transform());
  // The given position counts in world space even with a parent, so the parent's x = 10 is not
  // added, and the template's own (0,1,0) is replaced.
  EXPECT_EQ(placed->transform().position(), glm::vec3(0, 0, 5));
  // The dot product of two equal unit quaternions is 1, which compares the whole rotation in one
  // number.
  EXPECT_NEAR(glm::dot(placed->transform().rotation(), turn), 1.0f, 1e-5f);
}

TEST_F(InstantiateTest, FiftyObjectTemplateCopiesEveryObject) {
  auto tmpl = engine::GameObject::CreateDetached("Big");
  engine::GameObject* last = tmpl.get();
  // AdoptChild returns the adopted child, which becomes the next parent. This gives a single chain
  // of 49 objects below the root, with N48 at the bottom.
  for (int i = 0; i < 49; ++i) last = last->AdoptChild(engine::GameObject::CreateDetached("N" + std::to_string(i)));
  tmpl->AddComponent<Linker>()->target = last;
  engine::GameObject* copy = engine::Instantiate(*tmpl);
  engine::GameObject* copiedLast = copy->FindDescendant("N48");
  ASSERT_NE(copiedLast, nullptr);
  // The reference runs from the root to the deepest object, so it can only be right if the whole
  // chain was copied and the link was mapped across it.
  EXPECT_EQ(copy->GetComponent<Linker>()->target.Get(), copiedLast);
}

}  // namespace
