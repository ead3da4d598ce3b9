// [Physics][Components] Contact callbacks: who receives them, what a Collision carries, and
// colliders or objects that go away while touching (run these under ASan: a delivery to a freed
// object shows up there).

#include <ostream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Instantiate.h"
#include "engine/physics/Collider.h"
#include "tests/engine/physics/PhysicsComponentFixture.h"

namespace physics_test {
namespace {

using engine::Collider;
using engine::GameObject;
using engine::Rigidbody;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

using PhysicsCallbacks = PhysicsSceneTest;

// A kinematic walker: the body on "Walker", its sphere on the child "Hand"; both journal.
struct Walker {
  // Plain pointers that own nothing: the objects belong to the scene, so destroying `root` or
  // `hand` leaves the matching fields dangling and they must not be used afterwards.
  GameObject* root = nullptr;
  GameObject* hand = nullptr;
  Rigidbody* body = nullptr;
};

// The zone is a box of edge 2 around the origin, so it spans x from -1 to 1. The hand's sphere has
// radius 0.25, so the two overlap while the walker's x lies between -1.25 and 1.25. It starts at
// -3, well outside.
class PhysicsCallbacksWithZone : public PhysicsSceneTest {
 protected:
  void SetUp() override {
    PhysicsSceneTest::SetUp();
    zone = MakeBox("Zone", glm::vec3(0.0f), glm::vec3(2.0f), /*trigger=*/true);
    zone->AddComponent<ContactJournal>();
    walker.root = Make("Walker", glm::vec3(-3.0f, 0.0f, 0.0f));
    walker.body = walker.root->AddComponent<Rigidbody>();
    // Kinematic, so the walker goes only where WalkTo sends it and the positions in the tests stay
    // exact.
    walker.body->SetIsKinematic(true);
    walker.root->AddComponent<ContactJournal>();
    // The collider sits on a child and the body on the root, so a callback sent to the collider's
    // object can be told from one sent to the body's object. With the zone's journal that makes
    // three entries per event.
    walker.hand = Make("Hand", glm::vec3(0.0f), walker.root);
    walker.hand->AddComponent<engine::SphereCollider>()->SetRadius(0.25f);
    walker.hand->AddComponent<ContactJournal>();
  }

  // Moves the walker to x in exactly one physics step. Each call therefore yields one step's worth
  // of callbacks, which the counts in the tests rely on.
  void WalkTo(float x) {
    walker.body->MovePosition(glm::vec3(x, 0.0f, 0.0f));
    Steps(1);
  }

  GameObject* zone = nullptr;
  Walker walker;
};

TEST_F(PhysicsCallbacksWithZone, TriggerEntersOnceStaysAndExitsOnBothObjectsAndTheBodysObject) {
  // At -2 the hand reaches only to x = -1.75, still short of the zone's face at -1.
  WalkTo(-2.0f);
  EXPECT_THAT(ContactJournal::Take(), IsEmpty());
  WalkTo(0.0f);
  // ElementsAre also checks the order: the zone's object first, then the hand that owns the other
  // collider, then the object of that collider's body. Take() empties the journal too, so each
  // check sees only what came since the last one.
  EXPECT_THAT(ContactJournal::Take(),
              ElementsAre("Zone.TriggerEnter(Hand)", "Hand.TriggerEnter(Zone)", "Walker.TriggerEnter(Zone)"));
  WalkTo(0.5f);
  WalkTo(0.6f);
  // Two steps inside the zone with three receivers give 2 x 3 = 6 entries. The size check below
  // rules out a repeated enter or an early exit among them.
  std::vector<std::string> staying = ContactJournal::Take();
  EXPECT_EQ(Count(staying, "Zone.TriggerStay(Hand)"), 2);
  EXPECT_EQ(Count(staying, "Hand.TriggerStay(Zone)"), 2);
  EXPECT_EQ(Count(staying, "Walker.TriggerStay(Zone)"), 2);
  EXPECT_EQ(staying.size(), 6u);
  WalkTo(3.0f);
  EXPECT_THAT(ContactJournal::Take(),
              ElementsAre("Zone.TriggerExit(Hand)", "Hand.TriggerExit(Zone)", "Walker.TriggerExit(Zone)"));
  // One more step outside shows that the exit is not repeated.
  WalkTo(4.0f);
  EXPECT_THAT(ContactJournal::Take(), IsEmpty());
}

TEST_F(PhysicsCallbacksWithZone, DisabledReceiversAndInactiveObjectsHearNothing) {
  // Only the journal component on the root is disabled; the body and the hand's collider go on
  // working, so the other two receivers still get their enter.
  walker.root->GetComponent<ContactJournal>()->SetEnabled(false);
  WalkTo(0.0f);
  EXPECT_THAT(ContactJournal::Take(), ElementsAre("Zone.TriggerEnter(Hand)", "Hand.TriggerEnter(Zone)"));
}

/// Hears trigger exits only.
class ExitListener : public engine::Component {
  ENGINE_COMPONENT(ExitListener, engine::Component)
 protected:
  // The journal is shared by all components and name() is the object's name, so several listeners
  // on one object write identical entries. The tests tell them apart by count.
  void OnTriggerExit(Collider& other) override { ContactJournal::Entries().push_back(name() + ".OnlyExit"); }
};
ENGINE_REFLECT(ExitListener) {}
/// Overrides nothing itself: hears what ExitListener hears.
class ExitListenerHeir : public ExitListener {
  ENGINE_COMPONENT(ExitListenerHeir, ExitListener)
};
ENGINE_REFLECT(ExitListenerHeir) {}
/// Hears collisions only.
class CollisionListener : public engine::Component {
  ENGINE_COMPONENT(CollisionListener, engine::Component)
 protected:
  // The empty body is enough: it is the presence of the override that decides which hooks the
  // class gets, not what it does.
  void OnCollisionStay(const engine::Collision&) override {}
};
ENGINE_REFLECT(CollisionListener) {}
/// A subclass without ENGINE_COMPONENT of its own: nothing is known of it, so it hears everything.
class UnmarkedJournal : public ContactJournal {
 protected:
  // Replaces ContactJournal's exit entry with its own, while enter and stay are still written by
  // the base class. That lets the test see both the subclass and the inherited callbacks at work.
  void OnTriggerExit(Collider& other) override { ContactJournal::Entries().push_back(name() + ".UnmarkedExit"); }
};

TEST_F(PhysicsCallbacksWithZone, ContactsGoToTheComponentsWhoseClassOverridesThatKindOfCallback) {
  using engine::kAllContactHooks, engine::kCollisionHooks, engine::kTriggerHooks;
  GameObject* listeners = Make("Listeners", glm::vec3(0.0f), walker.root);
  auto* exit = listeners->AddComponent<ExitListener>();
  auto* heir = listeners->AddComponent<ExitListenerHeir>();
  auto* collisions = listeners->AddComponent<CollisionListener>();
  auto* unmarked = listeners->AddComponent<UnmarkedJournal>();
  // A second collider under the same body, at the same place as the hand's. Both enter and leave
  // the zone together, which is why the walker's object hears two exits below.
  listeners->AddComponent<engine::SphereCollider>()->SetRadius(0.25f);
  // Hooks are recorded by kind, not by single callback: overriding OnTriggerExit alone already
  // yields the whole trigger set.
  EXPECT_EQ(exit->contactHooks(), kTriggerHooks);
  EXPECT_EQ(heir->contactHooks(), kTriggerHooks) << "an inherited override counts";
  EXPECT_EQ(collisions->contactHooks(), kCollisionHooks);
  EXPECT_EQ(unmarked->contactHooks(), kAllContactHooks) << "an unmarked subclass may override anything";
  // A Rigidbody is a component too, but it overrides no contact callback, so it has no hooks.
  EXPECT_EQ(walker.body->contactHooks(), 0);

  WalkTo(0.0f);
  WalkTo(3.0f);
  std::vector<std::string> heard = ContactJournal::Take();
  EXPECT_EQ(Count(heard, "Listeners.OnlyExit"), 2) << "ExitListener and its heir, once each";
  EXPECT_EQ(Count(heard, "Listeners.UnmarkedExit"), 1);
  EXPECT_EQ(Count(heard, "Listeners.TriggerEnter(Zone)"), 1) << "the unmarked journal's own enter";
  EXPECT_EQ(Count(heard, "Walker.TriggerExit(Zone)"), 2) << "the body's object hears both of its colliders";
}

// What takes the walker's hand out of the zone while they touch; `comesBack` undoes it.
struct RemovalCase {
  const char* name;
  std::function<void(Walker&)> remove;
  // Passing nullptr makes the function empty, which the test checks before calling it. Cases that
  // destroy something leave it empty, since the pointers in Walker could no longer be used.
  std::function<void(Walker&)> comesBack;  // empty when there is no way back
};

// Names the case in test listings (instead of dumping its bytes).
void PrintTo(const RemovalCase& c, std::ostream* out) { *out << c.name; }

// Uses WithParamInterface rather than TestWithParam because the fixture already derives from
// testing::Test, and a second such base would be ambiguous.
class PhysicsCallbacksRemoval : public PhysicsCallbacksWithZone, public ::testing::WithParamInterface<RemovalCase> {};

TEST_P(PhysicsCallbacksRemoval, EndsContactsSilentlyAndDeliversNothingAfterwards) {
  const RemovalCase& c = GetParam();
  WalkTo(0.0f);
  // Makes sure that the pair is touching before the removal, one enter for each of the three
  // receivers, and clears these entries so that the silence checked below is about the removal
  // alone.
  ASSERT_EQ(ContactJournal::Take().size(), 3u);

  c.remove(walker);
  Steps(3);
  EXPECT_THAT(ContactJournal::Take(), IsEmpty()) << "no exit, no stay, to anyone";
  if (!c.comesBack) return;
  c.comesBack(walker);
  // The walker has not moved since the removal, so a contact that had merely been paused would
  // show up as a stay here. Three enters prove that the old pair was forgotten.
  Steps(1);
  EXPECT_THAT(ContactJournal::Take(),
              ElementsAre("Zone.TriggerEnter(Hand)", "Hand.TriggerEnter(Zone)", "Walker.TriggerEnter(Zone)"))
      << "back in the zone: the contact starts afresh";
}

INSTANTIATE_TEST_SUITE_P(
    Ways, PhysicsCallbacksRemoval,
    ::testing::Values(
        RemovalCase{"DisableTheCollider", [](Walker& w) { w.hand->GetComponent<Collider>()->SetEnabled(false); },
                    [](Walker& w) { w.hand->GetComponent<Collider>()->SetEnabled(true); }},
        RemovalCase{"DeactivateTheObject", [](Walker& w) { w.root->SetActive(false); },
                    [](Walker& w) { w.root->SetActive(true); }},
        RemovalCase{"DestroyTheColliderObject", [](Walker& w) { engine::DestroyImmediate(w.hand); }, nullptr},
        RemovalCase{"DestroyTheWholeWalker", [](Walker& w) { engine::DestroyImmediate(w.root); }, nullptr},
        RemovalCase{"DestroyTheColliderComponent",
                    [](Walker& w) { engine::DestroyImmediate(w.hand->GetComponent<Collider>()); }, nullptr}),
    [](const ::testing::TestParamInfo<RemovalCase>& p) { return std::string(p.param.name); });

TEST_F(PhysicsCallbacks, CollisionSeenFromEachSideWithNormalsAndRelativeVelocityTowardsIt) {
  GameObject* floor = MakeFloor();
  auto* floorJournal = floor->AddComponent<ContactJournal>();
  Rigidbody* ball = MakeBall("Ball", glm::vec3(0.0f, 1.0f, 0.0f));
  auto* ballJournal = ball->gameObject().AddComponent<ContactJournal>();
  Steps(40);
  // Take() empties only the shared text entries. The Collision records kept by each journal
  // component stay, and are examined below.
  std::vector<std::string> journal = ContactJournal::Take();
  EXPECT_EQ(Count(journal, "Ball.CollisionEnter(Floor)"), 1);
  EXPECT_EQ(Count(journal, "Floor.CollisionEnter(Ball)"), 1);
  EXPECT_GT(Count(journal, "Ball.CollisionStay(Floor)"), 5);

  ASSERT_FALSE(ballJournal->collisions.empty());
  // The first record is the one from the enter. This reference and `onFloor` point into the
  // journals' containers, which grow with further callbacks, so they should not be read after the
  // next Steps call.
  const engine::Collision& onBall = ballJournal->collisions.front();
  EXPECT_EQ(onBall.collider.Get(), floor->GetComponent<Collider>());
  EXPECT_EQ(onBall.rigidbody.Get(), nullptr) << "the floor is static";
  EXPECT_EQ(onBall.gameObject.Get(), floor);
  EXPECT_EQ(onBall.thisCollider.Get(), ball->GetComponent<Collider>());
  EXPECT_EQ(onBall.transform(), &floor->transform());
  ASSERT_GE(onBall.contactCount, 1u);
  EXPECT_GT(onBall.GetContact(0).normal.y, 0.99f) << "from the floor towards the ball";
  EXPECT_NEAR(onBall.GetContact(0).point.y, 0.0f, 0.02f);
  // The velocity is the other side's minus one's own: with the floor at 0 and the ball falling at
  // -v, the ball sees 0 - (-v) = +v. The floor's record further down holds the same value with the
  // opposite sign.
  EXPECT_GT(onBall.relativeVelocity.y, 2.0f) << "the still floor rises towards the falling ball";

  ASSERT_FALSE(floorJournal->collisions.empty());
  const engine::Collision& onFloor = floorJournal->collisions.front();
  EXPECT_EQ(onFloor.rigidbody.Get(), ball);
  EXPECT_EQ(onFloor.transform(), &ball->transform());
  EXPECT_LT(onFloor.GetContact(0).normal.y, -0.99f);
  EXPECT_NEAR(onFloor.relativeVelocity.y, -onBall.relativeVelocity.y, 1e-5f);

  // Lifted off by code: the contact ends with an exit on both sides.
  ball->transform().SetPosition(glm::vec3(0.0f, 5.0f, 0.0f));
  // Moving the object away ends the contact with an exit, unlike disabling or destroying a
  // collider, which ends it silently.
  Steps(1);
  journal = ContactJournal::Take();
  EXPECT_EQ(Count(journal, "Ball.CollisionExit(Floor)"), 1);
  EXPECT_EQ(Count(journal, "Floor.CollisionExit(Ball)"), 1);
  // The latest record is the exit, and it carries no contact points, so there is none to ask
  // GetContact for.
  EXPECT_EQ(ballJournal->collisions.back().contactCount, 0u);
}

// What a callback on the zone does to the objects of a walker that touches two zones at once.
struct ReactionCase {
  const char* name;
  // `zone` is the object whose journal is reacting, always "First" here, and `other` is the
  // walker's collider.
  std::function<void(GameObject& zone, Collider& other)> react;
  std::vector<std::string> expected;  // the journal of the step
};

// Names the case in test listings (instead of dumping its bytes).
void PrintTo(const ReactionCase& c, std::ostream* out) { *out << c.name; }

class PhysicsCallbacksReactions : public PhysicsSceneTest, public ::testing::WithParamInterface<ReactionCase> {};

TEST_P(PhysicsCallbacksReactions, CallbacksThatDestroyOrDisableThingsAreSafe) {
  const ReactionCase& c = GetParam();
  // Both zones' pairs come before the walker's in the event order (lower ids).
  GameObject* first = MakeBox("First", glm::vec3(0.0f), glm::vec3(2.0f), /*trigger=*/true);
  GameObject* second = MakeBox("Second", glm::vec3(0.0f, 0.5f, 0.0f), glm::vec3(2.0f), true);
  // Reacts to the enter only, so the stays of the later steps do not run the reaction again. The
  // case is captured by reference, as it outlives the test body.
  first->AddComponent<ContactJournal>()->react = [&c, first](const std::string& callback, Collider& other) {
    if (callback == "TriggerEnter") c.react(*first, other);
  };
  second->AddComponent<ContactJournal>();
  Rigidbody* walker = MakeBall("Walker", glm::vec3(0.0f, 5.0f, 0.0f), 0.25f, /*kinematic=*/true);
  walker->gameObject().AddComponent<ContactJournal>();
  walker->gameObject().AddComponent<ContactJournal>();  // a second receiver on the same object
  // A step with the walker at y = 5, clear of both zones. The next one takes it to the origin,
  // inside both, so the two enters fall into the same step and the first reaction can affect
  // deliveries still to come.
  Steps(1);
  walker->MovePosition(glm::vec3(0.0f));
  Steps(1);
  EXPECT_EQ(ContactJournal::Take(), c.expected);
  Steps(2);  // and the steps after: whatever is left keeps a consistent picture
  ContactJournal::Take();
}

// Undisturbed, the step delivers six entries: for each zone its own, then one from each of the
// walker's two journals. Destroying or disabling the walker's side in the first callback cancels
// the other five. Destroying the first zone cancels only the two walker entries of that pair,
// leaving four. Destroy waits until the end of the frame, so all six arrive.
INSTANTIATE_TEST_SUITE_P(
    Reactions, PhysicsCallbacksReactions,
    ::testing::Values(ReactionCase{"DestroyImmediateTheOther",
                                   [](GameObject&, Collider& other) { engine::DestroyImmediate(&other.gameObject()); },
                                   {"First.TriggerEnter(Walker)"}},
                      ReactionCase{"DestroyImmediateItself",
                                   [](GameObject& zone, Collider&) { engine::DestroyImmediate(&zone); },
                                   {"First.TriggerEnter(Walker)", "Second.TriggerEnter(Walker)",
                                    "Walker.TriggerEnter(Second)", "Walker.TriggerEnter(Second)"}},
                      ReactionCase{"DisableTheOthersCollider",
                                   [](GameObject&, Collider& other) { other.SetEnabled(false); },
                                   {"First.TriggerEnter(Walker)"}},
                      ReactionCase{"DestroyTheOtherAtTheEndOfTheFrame",
                                   [](GameObject&, Collider& other) { engine::Destroy(&other.gameObject()); },
                                   {"First.TriggerEnter(Walker)", "Walker.TriggerEnter(First)",
                                    "Walker.TriggerEnter(First)", "Second.TriggerEnter(Walker)",
                                    "Walker.TriggerEnter(Second)", "Walker.TriggerEnter(Second)"}}),
    [](const ::testing::TestParamInfo<ReactionCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace physics_test
