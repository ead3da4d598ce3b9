// [Particles][Collision] Particles against the physics world: which colliders they hit, how they
// bounce, who hears OnParticleCollision and how often, and messages that destroy things (run these
// under ASan: a message to a freed object shows up there).

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Instantiate.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "tests/engine/particles/ParticleTestFixture.h"

namespace particles_test {
namespace {

using engine::GameObject;
using engine::ParticleSystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Drops particles onto box colliders and checks both sides of a hit: what becomes of the particle,
// and which objects hear of it in what order. MakeTarget builds the boxes and MakeRain the
// emitter; both carry a CollisionJournal, whose shared log Take() reads and empties, so an
// expectation covers what was logged since the previous Take(). The tests share one timing: a
// particle falls 1 m per 0.25 s frame, stands at y = 1 after two frames and meets a box at the
// origin in the third.
constexpr int kTargetLayer = 8;
// Layers are bit positions in collidesWith: layer 8 is mask 256, layer 9 is mask 512.
constexpr int kOtherLayer = 9;

class ParticleCollisionTest : public ParticleSceneTest {
 protected:
  /// A 2 x 1 x 2 m box whose top is at y = 0.5, on `layer`, journaling its messages.
  GameObject* MakeTarget(const std::string& name, glm::vec3 position, int layer = kTargetLayer,
                         GameObject* parent = nullptr) {
    // The top is at 0.5 only for a position with y = 0. In x the box covers 1 m on either side of
    // its position.
    GameObject* object = scene.CreateGameObject(name);
    if (parent != nullptr) object->transform().SetParent(&parent->transform(), false);
    object->transform().SetPosition(position);
    object->SetLayer(layer);
    object->AddComponent<engine::BoxCollider>()->SetSize(glm::vec3(2.0f, 1.0f, 2.0f));
    object->AddComponent<CollisionJournal>();
    return object;
  }

  /// World-space particles at 4 m/s straight down from 3 m up: in the third frame of 0.25 s they
  /// cross y = 0.5.
  ParticleSystem* MakeRain(glm::vec3 position = glm::vec3(0.0f, 3.0f, 0.0f)) {
    // The system is left stopped, so only what a test releases with Emit is in the air, unless it
    // calls Play.
    ParticleSystem* fx = MakeSystem("Fx", position);
    fx->gameObject().AddComponent<CollisionJournal>();
    fx->transform().SetEulerAngles(glm::vec3(90.0f, 0.0f, 0.0f));  // +Z turned to point down
    // World space keeps released particles where they are when RainAt moves the emitter.
    fx->simulationSpace = engine::ParticleSimulationSpace::World;
    fx->startSpeed = 4.0f;
    fx->collision.enabled = true;
    fx->collision.collidesWith = 1 << kTargetLayer;
    fx->collision.bounce = 0.5f;
    fx->collision.lifetimeLoss = 0.25f;
    fx->collision.sendCollisionMessages = true;
    return fx;
  }

  /// One particle at each x, all falling from 3 m.
  void RainAt(ParticleSystem* fx, std::initializer_list<float> xs, int perPoint = 1) {
    // Emit places particles at the system's current position at once, so one emitter can serve
    // several places between two frames. It stays at the last x, and anything it streams later
    // falls there.
    for (float x : xs) {
      fx->transform().SetPosition(glm::vec3(x, 3.0f, 0.0f));
      fx->Emit(perPoint);
    }
  }
};

struct MaskCase {
  const char* what;
  int layer;
  bool trigger;
  int mask;
  bool hits;
  friend void PrintTo(const MaskCase& c, std::ostream* os) { *os << c.what; }
};

class ParticleCollisionMask : public ParticleCollisionTest, public ::testing::WithParamInterface<MaskCase> {};

// Two frames bring the particles to y = 1, so the journal must still be empty. The third would
// take them to y = 0, through the top of the box at 0.5.
TEST_P(ParticleCollisionMask, OnlyCollidersOnMaskLayersAreHit) {
  const MaskCase& c = GetParam();
  GameObject* target = MakeTarget("Target", glm::vec3(0.0f), c.layer);
  target->GetComponent<engine::BoxCollider>()->SetIsTrigger(c.trigger);
  ParticleSystem* fx = MakeRain();
  fx->collision.collidesWith = c.mask;
  fx->Emit(5);
  Frames(2);
  EXPECT_THAT(CollisionJournal::Take(), IsEmpty());
  Frames(1);
  if (c.hits) {
    EXPECT_THAT(CollisionJournal::Take(),
                ElementsAre("Target.OnParticleCollision(Fx)", "Fx.OnParticleCollision(Target)"))
        << c.what << ": once per object and frame, however many particles hit";
    ASSERT_EQ(fx->particleCount(), 5u);
    for (const ParticleSystem::LiveParticle& p : fx->particles()) {
      // The rest of the move is dropped at the hit: half a frame at the reflected 2 m/s would
      // otherwise lift the particle to y = 0.75.
      EXPECT_NEAR(p.position.y, 0.5f, 0.01f) << "stopped at the surface";
      EXPECT_GT(p.position.y, 0.5f);
      EXPECT_NEAR(p.velocity.y, 2.0f, 1e-4f) << "reflected and halved";
      // The 25 s is a quarter of the initial 100 s, not of what was left after 0.75 s of ageing.
      EXPECT_FLOAT_EQ(p.remainingLifetime, 100.0f - 0.75f - 25.0f) << "a quarter of its lifetime lost";
    }
    Frames(1);
    EXPECT_THAT(CollisionJournal::Take(), IsEmpty()) << "moving away: no new hit";
  } else {
    EXPECT_THAT(CollisionJournal::Take(), IsEmpty()) << c.what;
    ASSERT_EQ(fx->particleCount(), 5u);
    EXPECT_NEAR(fx->particles()[0].position.y, 0.0f, 1e-5f) << "passed through";
  }
}

// The second and third cases both use layer 9 and differ only in the mask, where -1 has every bit
// set. The trigger is tried with that full mask too, so the mask cannot be the reason it is
// missed.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParticleCollisionMask,
    ::testing::Values(MaskCase{"a layer in the mask", kTargetLayer, false, 1 << kTargetLayer, true},
                      MaskCase{"a layer outside the mask", kOtherLayer, false, 1 << kTargetLayer, false},
                      MaskCase{"every layer", kOtherLayer, false, -1, true},
                      MaskCase{"a trigger", kTargetLayer, true, -1, false}),
    CaseName<MaskCase>);

// Six particles land, three on each bone, and five messages result. The Fighter, which holds the
// Rigidbody, hears once although two of its colliders were struck, while Fx hears once for each
// bone. The order is checked too: the body's message follows that of the first bone.
TEST_F(ParticleCollisionTest, EachObjectOfABodyHearsOncePerFrame) {
  GameObject* fighter = scene.CreateGameObject("Fighter");
  fighter->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
  fighter->AddComponent<CollisionJournal>();
  MakeTarget("BoneA", glm::vec3(-2.0f, 0.0f, 0.0f), kTargetLayer, fighter);
  MakeTarget("BoneB", glm::vec3(2.0f, 0.0f, 0.0f), kTargetLayer, fighter);
  ParticleSystem* fx = MakeRain();
  RainAt(fx, {-2.0f, 2.0f}, 3);
  Frames(3);
  EXPECT_THAT(CollisionJournal::Take(), ElementsAre("BoneA.OnParticleCollision(Fx)", "Fighter.OnParticleCollision(Fx)",
                                                    "Fx.OnParticleCollision(BoneA)", "BoneB.OnParticleCollision(Fx)",
                                                    "Fx.OnParticleCollision(BoneB)"));
}

TEST_F(ParticleCollisionTest, MessagesNeedSendCollisionMessagesAndAFatalHitIsStillReported) {
  MakeTarget("Target", glm::vec3(0.0f));
  ParticleSystem* fx = MakeRain();
  fx->collision.sendCollisionMessages = false;
  fx->Emit(1);
  Frames(3);
  EXPECT_THAT(CollisionJournal::Take(), IsEmpty());
  ASSERT_EQ(fx->particleCount(), 1u);
  EXPECT_GT(fx->particles()[0].velocity.y, 0.0f) << "it still bounces";

  // Removes the bounced particle, so the count of 0 below can only come from the fatal hit.
  fx->Clear();
  fx->collision.sendCollisionMessages = true;
  fx->collision.lifetimeLoss = 1.0f;
  RainAt(fx, {0.0f});
  Frames(3);
  EXPECT_EQ(fx->particleCount(), 0u) << "a whole lifetime lost";
  EXPECT_THAT(CollisionJournal::Take(),
              ElementsAre("Target.OnParticleCollision(Fx)", "Fx.OnParticleCollision(Target)"));
}

TEST_F(ParticleCollisionTest, LocalSpaceParticlesCollideInTheWorld) {
  MakeTarget("Target", glm::vec3(0.0f));
  ParticleSystem* fx = MakeRain();
  fx->simulationSpace = engine::ParticleSimulationSpace::Local;
  fx->Emit(1);
  Frames(3);
  EXPECT_THAT(CollisionJournal::Take(),
              ElementsAre("Target.OnParticleCollision(Fx)", "Fx.OnParticleCollision(Target)"));
  // Positions are now relative to the system, whose +Z points down: the stopped particle has a
  // local z of about 2.5, which WorldPosition turns into y = 3 - 2.5 = 0.5.
  const glm::vec3 p = fx->WorldPosition(fx->particles()[0]);
  EXPECT_NEAR(p.y, 0.5f, 0.01f);
}

// A move far from every collider casts no ray; the colliders are looked up anew each frame, so a
// target slid under the rain is hit where it now is, and the place it left is rained through.
TEST_F(ParticleCollisionTest, ATargetMovedUnderTheRainIsHitWhereItNowIs) {
  GameObject* target = MakeTarget("Target", glm::vec3(5.0f, 0.0f, 0.0f));
  ParticleSystem* fx = MakeRain();
  RainAt(fx, {0.0f, 5.0f});
  Frames(1);
  // The particles are at y = 2 here, so a whole frame passes before the one in which they reach
  // the box top.
  target->transform().SetPosition(glm::vec3(0.0f));
  Frames(2);
  EXPECT_THAT(CollisionJournal::Take(),
              ElementsAre("Target.OnParticleCollision(Fx)", "Fx.OnParticleCollision(Target)"));
  ASSERT_EQ(fx->particleCount(), 2u);
  for (const ParticleSystem::LiveParticle& p : fx->particles()) {
    if (p.position.x < 2.5f) {
      EXPECT_NEAR(p.position.y, 0.5f, 0.01f) << "stopped on the target's new place";
    } else {
      EXPECT_NEAR(p.position.y, 0.0f, 1e-5f) << "passed through where it was";
    }
  }
}

// [SECTION] Messages that remove things. Two targets are hit in the same frame; A reacts.

struct ReactionCase {
  const char* what;
  // Runs inside A's message, while the messages to Fx and B are still to be delivered.
  std::function<void(GameObject& a, ParticleSystem& fx)> react;
  std::vector<std::string> expected;
  // Separate from the count below because a disabled system still exists but is no longer stepped.
  bool systemSurvives;
  std::size_t systemsStepped;  // afterwards
  friend void PrintTo(const ReactionCase& c, std::ostream* os) { *os << c.what; }
};

class ParticleCollisionReaction : public ParticleCollisionTest, public ::testing::WithParamInterface<ReactionCase> {};

// Left alone, the frame delivers four messages: to A, to Fx about A, to B, to Fx about B. The
// reaction runs inside the first, so the expected list shows which of the other three are dropped.
TEST_P(ParticleCollisionReaction, NothingIsDeliveredToOrAboutWhatAMessageRemoved) {
  const ReactionCase& c = GetParam();
  GameObject* a = MakeTarget("A", glm::vec3(-2.0f, 0.0f, 0.0f));
  MakeTarget("B", glm::vec3(2.0f, 0.0f, 0.0f));
  ParticleSystem* fx = MakeRain();
  fx->emission.rateOverTime = 8.0f;  // keeps raining after the reaction
  fx->looping = true;
  fx->Play(false);
  // The handle reads as empty once the system is destroyed, where a raw pointer would dangle.
  engine::Handle<ParticleSystem> fxHandle = fx;
  a->GetComponent<CollisionJournal>()->react = [&, a](GameObject&) {
    if (ParticleSystem* system = fxHandle.Get()) c.react(*a, *system);
  };
  RainAt(fx, {-2.0f, 2.0f});
  Frames(3);
  EXPECT_EQ(CollisionJournal::Take(), c.expected) << c.what;
  Frames(8);  // whatever is left goes on safely
  CollisionJournal::Take();
  EXPECT_EQ(static_cast<bool>(fxHandle), c.systemSurvives);
  EXPECT_EQ(engine::ParticleSystemManager::Of(scene).systemCount(), c.systemsStepped);
}

// Destroying or disabling the system ends delivery after A's message, even for B. Destroying A at
// once drops only the message about A, while Destroy leaves A in place until the frame ends, so
// all four arrive.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParticleCollisionReaction,
    ::testing::Values(ReactionCase{"the system's object destroyed at once",
                                   [](GameObject&, ParticleSystem& fx) { engine::DestroyImmediate(&fx.gameObject()); },
                                   {"A.OnParticleCollision(Fx)"},
                                   false,
                                   0},
                      ReactionCase{"the system component destroyed at once",
                                   [](GameObject&, ParticleSystem& fx) { engine::DestroyImmediate(&fx); },
                                   {"A.OnParticleCollision(Fx)"},
                                   false,
                                   0},
                      ReactionCase{
                          "the target destroys itself at once",
                          [](GameObject& a, ParticleSystem&) { engine::DestroyImmediate(&a); },
                          {"A.OnParticleCollision(Fx)", "B.OnParticleCollision(Fx)", "Fx.OnParticleCollision(B)"},
                          true,
                          1},
                      ReactionCase{"the target destroyed at the end of the frame",
                                   [](GameObject& a, ParticleSystem&) { engine::Destroy(&a); },
                                   {"A.OnParticleCollision(Fx)", "Fx.OnParticleCollision(A)",
                                    "B.OnParticleCollision(Fx)", "Fx.OnParticleCollision(B)"},
                                   true,
                                   1},
                      ReactionCase{"the system disabled",
                                   [](GameObject&, ParticleSystem& fx) { fx.SetEnabled(false); },
                                   {"A.OnParticleCollision(Fx)"},
                                   true,
                                   0}),
    CaseName<ReactionCase>);

}  // namespace
}  // namespace particles_test
