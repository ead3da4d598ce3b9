// [Physics][Components] Rigidbody in a scene: falling and resting with the transform following,
// forces by mode, kinematic moves, transforms moved by code, and cloning.

#include <cmath>

#include <ostream>

#include <gtest/gtest.h>

#include "engine/core/Instantiate.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "tests/engine/physics/PhysicsComponentFixture.h"

namespace physics_test {
namespace {

using engine::ForceMode;
using engine::GameObject;
using engine::Rigidbody;

using PhysicsRigidbody = PhysicsSceneTest;

TEST_F(PhysicsRigidbody, FallingBodyComesToRestOnABoxAndItsTransformFollowsEveryStep) {
  MakeFloor();
  GameObject* crate = MakeBox("Crate", glm::vec3(0.0f, 3.0f, 0.0f), glm::vec3(1.0f));
  Rigidbody* body = crate->AddComponent<Rigidbody>();

  // Free fall, semi-implicit Euler: after n steps y = y0 - g dt^2 n (n + 1) / 2.
  Steps(10);
  const float fallen = kGravity * kFixedStep * kFixedStep * 10.0f * 11.0f / 2.0f;
  EXPECT_NEAR(crate->transform().position().y, 3.0f - fallen, 1e-3f);
  EXPECT_NEAR(body->velocity().y, -kGravity * kFixedStep * 10.0f, 1e-3f);

  Steps(140);
  EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.02f) << "rests on the floor's top";
  EXPECT_NEAR(crate->transform().position().x, 0.0f, 1e-3f);
  EXPECT_LT(glm::length(body->velocity()), 0.05f);
  EXPECT_LT(glm::length(body->position() - crate->transform().position()), 1e-4f);
}

struct ForceCase {
  const char* name;
  ForceMode mode;
  float amount;
  float expectedChange;  // of the velocity over the step [m/s]
  bool immediate;        // visible before the step
};

// Names the case in test listings (instead of dumping its bytes).
void PrintTo(const ForceCase& c, std::ostream* out) { *out << c.name; }

class PhysicsRigidbodyForces : public PhysicsSceneTest, public ::testing::WithParamInterface<ForceCase> {};

// A 70 kg body: AddForce from FixedUpdate acts in that same step, by the formulas of ForceMode.
TEST_P(PhysicsRigidbodyForces, ChangeTheVelocityAsTheModeSays) {
  const ForceCase& c = GetParam();
  GameObject* fighter = Make("Fighter", glm::vec3(0.0f, 10.0f, 0.0f));
  auto* capsule = fighter->AddComponent<engine::CapsuleCollider>();
  capsule->SetRadius(0.35f);
  capsule->SetHeight(1.8f);
  Rigidbody* body = fighter->AddComponent<Rigidbody>();
  body->SetMass(70.0f);
  auto* push = fighter->AddComponent<FixedAction>();
  Steps(1);
  const float before = body->velocity().y;
  float seenAtOnce = 0.0f;
  push->action = [&] {
    body->AddForce(glm::vec3(0.0f, c.amount, 0.0f), c.mode);
    seenAtOnce = body->velocity().y - before;
  };
  Steps(1);
  const float gravityChange = -kGravity * kFixedStep;
  EXPECT_NEAR(body->velocity().y - before, c.expectedChange + gravityChange, 1e-3f);
  EXPECT_NEAR(seenAtOnce, c.immediate ? c.expectedChange : 0.0f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Modes, PhysicsRigidbodyForces,
                         ::testing::Values(
                             // The jump: 200000 N over 0.02 s on 70 kg is 200000 * 0.02 / 70 m/s.
                             ForceCase{"Force", ForceMode::Force, 200000.0f, 200000.0f * 0.02f / 70.0f, false},
                             ForceCase{"Impulse", ForceMode::Impulse, 700.0f, 10.0f, true},
                             ForceCase{"Acceleration", ForceMode::Acceleration, 30.0f, 30.0f * 0.02f, false},
                             ForceCase{"VelocityChange", ForceMode::VelocityChange, 2.0f, 2.0f, true}),
                         [](const ::testing::TestParamInfo<ForceCase>& p) { return std::string(p.param.name); });

TEST_F(PhysicsRigidbody, KinematicMoveArrivesInOneStepAndWinsOverCodeMovingTheTransform) {
  Rigidbody* mover = MakeBall("Mover", glm::vec3(0.0f), 0.5f, /*kinematic=*/true);
  Steps(1);

  mover->transform().SetPosition(glm::vec3(5.0f, 0.0f, 0.0f));  // overruled by the request
  mover->MovePosition(glm::vec3(1.0f, 2.0f, 3.0f));
  mover->MoveRotation(AboutY(90.0f));
  EXPECT_EQ(mover->position(), glm::vec3(0.0f)) << "the request waits for the step";
  Steps(1);

  const glm::vec3 where = mover->transform().position();
  EXPECT_NEAR(glm::length(where - glm::vec3(1.0f, 2.0f, 3.0f)), 0.0f, 1e-5f);
  EXPECT_NEAR(std::abs(glm::dot(mover->transform().rotation(), AboutY(90.0f))), 1.0f, 1e-5f);
  EXPECT_NEAR(glm::length(mover->position() - where), 0.0f, 1e-5f);
  // The world agrees: a ray finds the ball where it went.
  const auto hit = engine::Physics::Raycast(glm::vec3(1.0f, 2.0f, -5.0f), glm::vec3(0, 0, 1));
  ASSERT_TRUE(hit);
  EXPECT_EQ(engine::Physics::RigidbodyOf(*hit), mover);
  EXPECT_NEAR(hit->point.z, 2.5f, 1e-3f);
}

TEST_F(PhysicsRigidbody, MovingTheTransformByCodeTeleportsTheBodyAndKeepsItsVelocity) {
  Rigidbody* ball = MakeBall("Ball", glm::vec3(0.0f));
  ball->SetUseGravity(false);
  ball->SetVelocity(glm::vec3(5.0f, 0.0f, 0.0f));
  Steps(1);
  EXPECT_NEAR(ball->transform().position().x, 5.0f * kFixedStep, 1e-4f);

  ball->transform().SetPosition(glm::vec3(10.0f, 1.0f, 0.0f));
  Steps(1);
  EXPECT_NEAR(glm::length(ball->transform().position() - glm::vec3(10.0f + 5.0f * kFixedStep, 1.0f, 0.0f)), 0.0f,
              1e-4f);
  EXPECT_NEAR(glm::length(ball->velocity() - glm::vec3(5.0f, 0.0f, 0.0f)), 0.0f, 1e-4f);
}

TEST_F(PhysicsRigidbody, KinematicBodyFollowsAParentThatCodeMoves) {
  GameObject* carrier = Make("Carrier", glm::vec3(0.0f));
  GameObject* held = MakeBox("Held", glm::vec3(0.0f, 1.0f, 0.0f), glm::vec3(0.5f), false, carrier);
  held->AddComponent<Rigidbody>()->SetIsKinematic(true);
  Steps(1);

  carrier->transform().SetPosition(glm::vec3(4.0f, 0.0f, 0.0f));
  Steps(1);
  const auto hit = engine::Physics::Raycast(glm::vec3(4.0f, 5.0f, 0.0f), glm::vec3(0, -1, 0));
  ASSERT_TRUE(hit);
  ASSERT_NE(engine::Physics::ColliderOf(*hit), nullptr);
  EXPECT_EQ(engine::Physics::ColliderOf(*hit)->gameObject().name(), "Held");
  EXPECT_NEAR(hit->point.y, 1.25f, 1e-3f);
}

// A ragdoll bone while its ragdoll is off: kinematic, its collider disabled, two levels below a
// fighter whose own kinematic body code walks and turns. The system does not sync such a bone at
// all: every reading must see it where its transform is at that moment, after a re-parenting too,
// moving as the body above it moved over the last step, and freed it must start so and fall.
TEST_F(PhysicsRigidbody, ParkedBoneReadsWhereItsTransformIsAndMovesAsTheBodyAboveIt) {
  MakeFloor();
  auto carrierAt = [&](const char* name, glm::vec3 at) {
    GameObject* object = MakeBox(name, at, glm::vec3(0.2f));  // its own part, enabled, sunk in the floor
    object->GetComponent<engine::BoxCollider>()->SetCenter(glm::vec3(0.0f, -0.5f, 0.0f));
    object->AddComponent<Rigidbody>()->SetIsKinematic(true);
    return object;
  };
  GameObject* fighter = carrierAt("Fighter", glm::vec3(0.0f));
  GameObject* hips = Make("Hips", glm::vec3(0.0f, 1.0f, 0.0f), fighter);
  GameObject* shin = MakeBox("Shin", glm::vec3(0.3f, -0.5f, 0.0f), glm::vec3(0.1f, 0.4f, 0.1f), false, hips);
  shin->GetComponent<engine::BoxCollider>()->SetEnabled(false);
  Rigidbody* bone = shin->AddComponent<Rigidbody>();
  bone->SetIsKinematic(true);
  bone->SetUseGravity(false);
  Steps(1);

  const glm::vec3 walk(1.0f, 0.0f, 0.5f);  // [m/s]
  const float turn = 2.0f;                 // [rad/s] about +Y
  auto place = [&](GameObject* carrier, glm::vec3 from, int i) {
    const float t = kFixedStep * static_cast<float>(i);
    carrier->transform().SetPositionAndRotation(from + walk * t, glm::angleAxis(turn * t, glm::vec3(0, 1, 0)));
  };
  for (int i = 1; i <= 20; ++i) {
    place(fighter, glm::vec3(0.0f), i);
    Steps(1);
  }
  // Moved since the last step: read where the transform is now.
  hips->transform().SetLocalPosition(glm::vec3(0.0f, 1.1f, 0.0f));
  EXPECT_EQ(bone->position(), shin->transform().position());
  EXPECT_GT(std::abs(glm::dot(bone->rotation(), shin->transform().rotation())), 1.0f - 1e-6f);
  const glm::vec3 arm = bone->position() - fighter->transform().position();
  const glm::vec3 expected = walk + glm::cross(glm::vec3(0.0f, turn, 0.0f), arm);
  EXPECT_NEAR(glm::length(bone->velocity() - expected), 0.0f, 1e-3f);
  EXPECT_NEAR(glm::length(bone->angularVelocity() - glm::vec3(0.0f, turn, 0.0f)), 0.0f, 1e-3f);

  // Carried off by another body: it follows that one.
  GameObject* cart = carrierAt("Cart", glm::vec3(5.0f, 0.0f, 0.0f));
  hips->transform().SetParent(&cart->transform(), false);
  for (int i = 1; i <= 5; ++i) {
    place(cart, glm::vec3(5.0f, 0.0f, 0.0f), i);
    Steps(1);
  }
  EXPECT_EQ(bone->position(), shin->transform().position());

  // Its ragdoll goes limp: it starts as the cart carried it, and falls.
  bone->SetVelocity(glm::vec3(0.0f));
  bone->SetIsKinematic(false);
  bone->SetUseGravity(true);
  shin->GetComponent<engine::BoxCollider>()->SetEnabled(true);
  const glm::vec3 carried =
      walk + glm::cross(glm::vec3(0.0f, turn, 0.0f), bone->position() - cart->transform().position());
  EXPECT_NEAR(glm::length(bone->velocity() - carried), 0.0f, 1e-3f);
  const float startX = shin->transform().position().x;
  Steps(5);
  EXPECT_LT(bone->velocity().y, -0.3f);
  EXPECT_GT(shin->transform().position().x, startX + 4.0f * kFixedStep * carried.x * 0.9f);
}

// A fighter's leg while its ragdoll is off: two kinematic bones (thigh, and the shin below it)
// with their colliders disabled, under hips that the animation turns, under a fighter whose
// kinematic body code walks. The system does not sync such bones and the world asks for them only
// when they are read; a twin read after every step (and after a SyncTransforms between steps)
// must read the same to the bit all along, and the freed legs must fall exactly alike.
struct WalkedLeg {
  engine::Scene scene;
  GameObject* fighter = nullptr;
  GameObject* hips = nullptr;
  GameObject* thigh = nullptr;
  GameObject* shin = nullptr;
  Rigidbody* thighBone = nullptr;
  Rigidbody* shinBone = nullptr;

  GameObject* Make(const char* name, glm::vec3 position, GameObject* parent) {
    GameObject* object = scene.CreateGameObject(name);
    if (parent != nullptr) object->transform().SetParent(&parent->transform(), false);
    object->transform().SetLocalPosition(position);
    return object;
  }
  Rigidbody* Bone(GameObject* object) {
    auto* part = object->AddComponent<engine::BoxCollider>();
    part->SetSize(glm::vec3(0.1f, 0.4f, 0.1f));
    part->SetCenter(glm::vec3(0.0f, -0.2f, 0.0f));
    part->SetEnabled(false);
    auto* bone = object->AddComponent<Rigidbody>();
    bone->SetIsKinematic(true);
    bone->SetUseGravity(false);
    return bone;
  }

  WalkedLeg() {
    Make("Floor", glm::vec3(0.0f, -0.5f, 0.0f), nullptr)
        ->AddComponent<engine::BoxCollider>()
        ->SetSize(glm::vec3(20.0f, 1.0f, 20.0f));
    fighter = Make("Fighter", glm::vec3(0.0f), nullptr);
    auto* own = fighter->AddComponent<engine::SphereCollider>();  // the fighter's own part, in the floor
    own->SetRadius(0.05f);
    own->SetCenter(glm::vec3(0.0f, -0.3f, 0.0f));
    fighter->AddComponent<Rigidbody>()->SetIsKinematic(true);
    hips = Make("Hips", glm::vec3(0.0f, 1.0f, 0.0f), fighter);
    thigh = Make("Thigh", glm::vec3(0.1f, -0.05f, 0.0f), hips);
    shin = Make("Shin", glm::vec3(0.0f, -0.45f, 0.0f), thigh);
    thighBone = Bone(thigh);
    shinBone = Bone(shin);
    scene.Tick(kFixedStep);
  }

  // The animation of step `i`: a walk with the hips swaying and the knee bending, holding still
  // now and then (nothing moves at all), and once a move the game asks of the shin itself.
  void Animate(int i) {
    if (i % 6 == 4) return;
    const float t = kFixedStep * static_cast<float>(i);
    fighter->transform().SetPosition(glm::vec3(1.2f * t, 0.0f, 0.4f * t));
    hips->transform().SetLocalRotation(AboutY(20.0f * std::sin(5.0f * t)));
    thigh->transform().SetLocalRotation(glm::angleAxis(0.5f * std::sin(6.0f * t), glm::vec3(1.0f, 0.0f, 0.0f)));
    shin->transform().SetLocalRotation(glm::angleAxis(-0.4f - 0.3f * std::cos(6.0f * t), glm::vec3(1.0f, 0.0f, 0.0f)));
    if (i == 9) shinBone->MovePosition(shin->transform().position() + glm::vec3(0.0f, 0.0f, 0.05f));
  }

  void LetGo() {
    for (Rigidbody* bone : {thighBone, shinBone}) {
      bone->SetVelocity(glm::vec3(0.0f));
      bone->SetIsKinematic(false);
      bone->SetUseGravity(true);
    }
    thigh->GetComponent<engine::BoxCollider>()->SetEnabled(true);
    shin->GetComponent<engine::BoxCollider>()->SetEnabled(true);
  }
};

void ExpectAlike(WalkedLeg& x, WalkedLeg& y) {
  const std::pair<Rigidbody*, Rigidbody*> bones[] = {{x.thighBone, y.thighBone}, {x.shinBone, y.shinBone}};
  for (const auto& [a, b] : bones) {
    EXPECT_EQ(a->position(), b->position()) << a->name();
    EXPECT_EQ(a->rotation(), b->rotation()) << a->name();
    EXPECT_EQ(a->velocity(), b->velocity()) << a->name();
    EXPECT_EQ(a->angularVelocity(), b->angularVelocity()) << a->name();
  }
}

// Steps both legs through the animation's steps [from, to); `asked` has its bones read after each
// step, and once (step 12) right after a SyncTransforms of the moves made before that step.
void WalkBoth(WalkedLeg& noted, WalkedLeg& asked, int from, int to) {
  for (int i = from; i < to; ++i) {
    noted.Animate(i);
    asked.Animate(i);
    if (i == 12) {
      engine::PhysicsSystem::Of(noted.scene).SyncTransforms();
      engine::PhysicsSystem::Of(asked.scene).SyncTransforms();
      asked.shinBone->velocity();
    }
    noted.scene.Tick(kFixedStep);
    asked.scene.Tick(kFixedStep);
    for (Rigidbody* bone : {asked.thighBone, asked.shinBone}) {
      bone->position();
      bone->velocity();
    }
  }
}

TEST(PhysicsParkedBones, ReadWhenAskedTheyMatchATwinReadEveryStepAndFallAlike) {
  WalkedLeg noted;                // read only at the checks below
  WalkedLeg asked;                // read after every step
  WalkBoth(noted, asked, 1, 13);  // the game's request and the SyncTransforms between steps
  ExpectAlike(noted, asked);
  WalkBoth(noted, asked, 13, 30);
  // Where the chain holds the shin now, moving with the walk.
  EXPECT_NEAR(glm::length(noted.shinBone->position() - noted.shin->transform().position()), 0.0f, 1e-5f);
  EXPECT_GT(glm::length(noted.shinBone->velocity()), 0.5f);
  ExpectAlike(noted, asked);

  // Read again after a single step, then two unread ones, then freed mid-stride.
  WalkBoth(noted, asked, 30, 31);
  ExpectAlike(noted, asked);
  WalkBoth(noted, asked, 31, 33);
  noted.LetGo();
  asked.LetGo();
  ExpectAlike(noted, asked);
  EXPECT_GT(glm::length(noted.shinBone->velocity()), 0.5f) << "it starts with the walk's speed";
  for (int i = 0; i < 50; ++i) {
    noted.scene.Tick(kFixedStep);
    asked.scene.Tick(kFixedStep);
    ExpectAlike(noted, asked);
  }
  EXPECT_LT(noted.shinBone->position().y, 0.3f) << "it fell";
}

TEST_F(PhysicsRigidbody, ConstraintsAreReflectedAsBoolsAndHoldTheBody) {
  Rigidbody* ball = MakeBall("Ball", glm::vec3(0.0f));
  ball->SetConstraints(engine::RigidbodyConstraints::FreezePositionY | engine::RigidbodyConstraints::FreezeRotationX);
  const engine::TypeInfo& type = Rigidbody::StaticType();
  engine::Component& asComponent = *ball;
  int seen = 0;
  type.ForEachField(asComponent, [&](const engine::FieldInfo& field, void* owner) {
    if (field.name == "freezePositionY" || field.name == "freezeRotationX") {
      EXPECT_EQ(field.write(owner), true) << field.name;
      ++seen;
    } else if (field.name.rfind("freeze", 0) == 0) {
      EXPECT_EQ(field.write(owner), false) << field.name;
      ++seen;
    }
  });
  EXPECT_EQ(seen, 6);
  Steps(25);
  EXPECT_NEAR(ball->transform().position().y, 0.0f, 1e-5f) << "gravity cannot move a frozen axis";
}

TEST_F(PhysicsRigidbody, InstantiateCopiesSettingsButNotRuntimeState) {
  Rigidbody* original = MakeBall("Original", glm::vec3(0.0f, 5.0f, 0.0f));
  original->SetMass(3.0f);
  original->SetDrag(0.5f);
  original->SetUseGravity(false);
  original->SetConstraints(engine::RigidbodyConstraints::FreezeRotationY);
  original->SetVelocity(glm::vec3(4.0f, 0.0f, 0.0f));
  Steps(1);

  GameObject* copyObject = engine::Instantiate(original->gameObject());
  Rigidbody* copy = copyObject->GetComponent<Rigidbody>();
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy->bodyId(), original->bodyId());
  EXPECT_TRUE(copy->bodyId());
  EXPECT_EQ(copy->mass(), 3.0f);
  EXPECT_EQ(copy->drag(), 0.5f);
  EXPECT_FALSE(copy->useGravity());
  EXPECT_EQ(copy->constraints(), engine::RigidbodyConstraints::FreezeRotationY);
  EXPECT_EQ(copy->velocity(), glm::vec3(0.0f)) << "velocity is runtime state";
  EXPECT_EQ(physics().world().GetMass(copy->bodyId()), 3.0f);
  Steps(1);
  EXPECT_GT(original->velocity().x, 3.0f);
  EXPECT_EQ(copy->velocity(), glm::vec3(0.0f));
}

TEST_F(PhysicsRigidbody, DisablingTheBodyLeavesTheWorldAndEnablingStartsAfresh) {
  MakeFloor();
  Rigidbody* ball = MakeBall("Ball", glm::vec3(0.0f, 3.0f, 0.0f));
  Steps(10);
  const float heightWhenStopped = ball->transform().position().y;
  ball->SetEnabled(false);
  EXPECT_FALSE(ball->bodyId());
  Steps(10);
  EXPECT_EQ(ball->transform().position().y, heightWhenStopped) << "the static ball stays put";
  EXPECT_EQ(ball->GetComponent<engine::SphereCollider>()->attachedRigidbody(), nullptr);

  ball->SetEnabled(true);
  EXPECT_EQ(ball->velocity(), glm::vec3(0.0f));
  Steps(100);
  EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.02f);
}

}  // namespace
}  // namespace physics_test
