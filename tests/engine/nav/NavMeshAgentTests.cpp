// [Nav][Agent] Agent components on the test arena: walking, halting, warping, joining and leaving
// the crowd, and copies of an agent template.

#include <cmath>
#include <limits>
#include <memory>

#include <gtest/gtest.h>

#include "engine/core/Instantiate.h"
#include "engine/nav/NavMeshData.h"
#include "engine/nav/NavigationSystem.h"
#include "tests/engine/nav/NavSceneFixture.h"

namespace engine {
namespace {

using navtest::CentreBox;
using navtest::InFootprint;

// Walks agent components over an arena with a box at its centre, and checks both what an agent
// reports and where its object stands. The fixture builds the arena before each test; a test then
// makes agents, hands them a destination or a path, and steps the scene with Run or RunUntil. A
// request only leaves a path pending, so walking shows after stepping, whereas halting, warping,
// resetting and disabling show at once. These two points face each other across the box, which
// blocks the straight line between them.
const glm::vec3 kWest(-6.0f, 0.0f, 0.0f);
const glm::vec3 kEast(6.0f, 0.0f, 0.0f);

// Leaves height out, since the mesh may lie slightly above or below the floor the test points are
// given on.
float Horizontal(glm::vec3 a, glm::vec3 b) { return glm::distance(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z)); }

class NavMeshAgentTest : public navtest::NavSceneTest {
 protected:
  void SetUp() override { surface = MakeArena(); }

  // The bots' arrival test.
  static bool Arrived(const NavMeshAgent& agent) {
    // A halted agent is not turned away here for a pending path; it is judged by its distance
    // instead.
    if (agent.pathPending() && !agent.isStopped()) return false;
    // With a stopping distance of 0 this lets an agent through only when the remaining distance
    // reads exactly 0. A pending path reads as infinity and fails here too.
    if (agent.remainingDistance() > agent.stoppingDistance()) return false;
    // An agent that still holds a path counts as arrived only once it stands completely still.
    return !agent.hasPath() || agent.velocity() == glm::vec3(0.0f);
  }

  NavMeshSurface* surface = nullptr;
};

// The agent walks its object around the box to the destination and reports arrival the way the
// bots test it.
TEST_F(NavMeshAgentTest, WalksItsObjectToTheDestinationAndReportsArrival) {
  // Measured before any agent exists, to give an independent lower bound for the walking time.
  const float pathLength = surface->navMeshData()->CalculatePath(kWest, kEast).GetLength();
  for (float stoppingDistance : {0.0f, 1.0f}) {
    SCOPED_TRACE(stoppingDistance);
    NavMeshAgent* agent = MakeAgent(kWest, 3.0f);
    agent->SetStoppingDistance(stoppingDistance);
    ASSERT_TRUE(agent->isOnNavMesh());
    ASSERT_TRUE(agent->SetDestination(kEast));
    EXPECT_TRUE(agent->pathPending());
    // The infinite distance keeps Arrived from passing straight after the request, before a path
    // has been found.
    EXPECT_EQ(agent->remainingDistance(), std::numeric_limits<float>::infinity());
    EXPECT_FALSE(Arrived(*agent));

    Transform& body = agent->transform();
    bool enteredBox = false;
    const float took = RunUntil([&] { return Arrived(*agent); }, 10.0f,
                                [&] {
                                  // The flag stays set once raised, so a single step inside the
                                  // box fails the test even if the agent gets out again.
                                  enteredBox = enteredBox || InFootprint(CentreBox(), body.position());
                                  EXPECT_EQ(body.position(), agent->nextPosition()) << "the object follows the agent";
                                });
    ASSERT_LT(took, 10.0f);
    EXPECT_FALSE(enteredBox);
    // The path is longer than the 12 m straight line, so at 3 m/s the bound lies above 3.9 s for a
    // stopping distance of 0 and above 3.56 s for 1 m.
    EXPECT_GE(took, (pathLength - stoppingDistance) / 3.0f - 0.1f) << "no faster than its speed";
    EXPECT_FALSE(agent->pathPending());
    EXPECT_FALSE(agent->hasPath());
    EXPECT_LE(agent->remainingDistance(), agent->stoppingDistance());
    EXPECT_EQ(agent->velocity(), glm::vec3(0.0f));
    EXPECT_LE(Horizontal(body.position(), kEast), stoppingDistance + 0.15f);
    // Without a path the steering target falls back to the agent's own position.
    EXPECT_EQ(agent->steeringTarget(), agent->nextPosition());
    // Removes the agent at once, so that the next pass does not find one standing on its goal.
    DestroyImmediate(&agent->gameObject());
  }
}

// While walking, the steering target is the next corner ahead; speed changes reach the crowd.
TEST_F(NavMeshAgentTest, SteeringTargetAndSpeedWhileWalking) {
  NavMeshAgent* agent = MakeAgent(kWest, 3.5f);
  ASSERT_TRUE(agent->SetDestination(kEast));
  Run(0.5f);
  ASSERT_TRUE(agent->hasPath());
  EXPECT_EQ(agent->pathStatus(), NavPathStatus::Complete);
  const glm::vec3 corner = agent->steeringTarget();
  // Rules out the answer given without a path, which is the agent's own position.
  EXPECT_GT(Horizontal(corner, agent->nextPosition()), 0.1f);
  EXPECT_GT(glm::dot(agent->velocity(), corner - agent->nextPosition()), 0.0f) << "heading for the corner";
  // Half a second at 3.5 m/s covers at most 1.75 m of more than 12 m, so over 10 m remain and the
  // bound is a loose one.
  EXPECT_GT(agent->remainingDistance(), 8.0f);

  agent->SetSpeed(1.0f);
  EXPECT_EQ(agent->speed(), 1.0f);
  Run(0.5f);
  EXPECT_LE(glm::length(agent->velocity()), 1.0f + 1e-3f);
  // The lower bound shows that the agent slowed down and did not halt.
  EXPECT_GT(glm::length(agent->velocity()), 0.5f);
}

// A halted agent keeps its path but stands still; released, it carries on to the destination.
TEST_F(NavMeshAgentTest, IsStoppedHaltsAndResumes) {
  NavMeshAgent* agent = MakeAgent(kWest);
  ASSERT_TRUE(agent->SetDestination(kEast));
  Run(0.5f);
  agent->SetIsStopped(true);
  EXPECT_TRUE(agent->isStopped());
  // Read before any step: halting clears the velocity immediately.
  EXPECT_EQ(agent->velocity(), glm::vec3(0.0f));
  const glm::vec3 haltedAt = agent->transform().position();
  Run(0.5f);
  EXPECT_LT(glm::distance(agent->transform().position(), haltedAt), 0.01f);
  EXPECT_TRUE(agent->hasPath());
  // Zero velocity alone would satisfy the last condition of Arrived; the long remaining distance
  // is what keeps it false.
  EXPECT_FALSE(Arrived(*agent));

  agent->SetIsStopped(false);
  EXPECT_LT(RunUntil([&] { return Arrived(*agent); }, 10.0f), 10.0f);
  EXPECT_LE(Horizontal(agent->transform().position(), kEast), 0.15f);
}

// A computed path: complete ones are followed, partial and invalid ones say so.
TEST_F(NavMeshAgentTest, CalculatePathAndSetPath) {
  NavMeshAgent* agent = MakeAgent(kWest);
  NavPath path;
  ASSERT_TRUE(agent->CalculatePath(kEast, path));
  EXPECT_EQ(path.status, NavPathStatus::Complete);
  EXPECT_LT(Horizontal(path.corners.front(), kWest), 0.1f);

  NavPath toTop;
  // A point on top of the box, which no path climbs to. CalculatePath still returns true for a
  // partial path, so callers have to read the status to tell it from a complete one.
  EXPECT_TRUE(agent->CalculatePath(glm::vec3(0.0f, 2.0f, 0.0f), toTop));
  EXPECT_EQ(toTop.status, NavPathStatus::Partial);
  NavPath offMesh;
  EXPECT_FALSE(agent->CalculatePath(glm::vec3(20.0f, 0.0f, 0.0f), offMesh));
  EXPECT_EQ(offMesh.status, NavPathStatus::Invalid);
  EXPECT_TRUE(offMesh.corners.empty());
  // An invalid path is refused, so the agent is free to take the complete one below.
  EXPECT_FALSE(agent->SetPath(offMesh));

  ASSERT_TRUE(agent->SetPath(path));
  EXPECT_TRUE(agent->pathPending());
  EXPECT_LT(RunUntil([&] { return Arrived(*agent); }, 10.0f), 10.0f);
  EXPECT_LE(Horizontal(agent->transform().position(), kEast), 0.15f);

  ASSERT_TRUE(agent->SetDestination(kWest));
  Run(0.2f);
  // Drops the path and clears the velocity without waiting for a step.
  agent->ResetPath();
  EXPECT_FALSE(agent->hasPath());
  EXPECT_EQ(agent->velocity(), glm::vec3(0.0f));
}

// Warp teleports the agent and its object, Move pushes both over the mesh; moving the object by
// code does not move the agent.
TEST_F(NavMeshAgentTest, WarpMovesMovingTheObjectDoesNot) {
  NavMeshAgent* agent = MakeAgent(kWest);
  ASSERT_TRUE(agent->SetDestination(kEast));
  Run(0.3f);

  const glm::vec3 target(3.0f, 0.0f, 5.0f);
  ASSERT_TRUE(agent->Warp(target));
  EXPECT_TRUE(agent->isOnNavMesh());
  EXPECT_FALSE(agent->hasPath());
  EXPECT_FALSE(agent->pathPending());
  EXPECT_LT(glm::distance(agent->transform().position(), target), 0.2f);
  // A warp moves the agent's place in the crowd and does not add a second one.
  EXPECT_EQ(AgentsIn(*surface), 1);

  // Differs from NavCrowd::Warp, where a point off the mesh takes the agent there and leaves it
  // off the mesh; the component refuses and keeps its old place.
  EXPECT_FALSE(agent->Warp(glm::vec3(30.0f, 0.0f, 0.0f)));
  EXPECT_TRUE(agent->isOnNavMesh()) << "a failed warp leaves the agent where it was";
  EXPECT_LT(glm::distance(agent->transform().position(), target), 0.2f);

  ASSERT_TRUE(agent->Move(glm::vec3(0.0f, 0.0f, 1.0f)));
  EXPECT_LT(glm::distance(agent->transform().position(), target + glm::vec3(0.0f, 0.0f, 1.0f)), 0.2f);
  // Compared before any step, so Move itself has to write the object's position.
  EXPECT_EQ(agent->transform().position(), agent->nextPosition()) << "Move moves the object too";

  const glm::vec3 agentAt = agent->transform().position();
  // The agent is not told of this. Its own position stays the same and overwrites the object's on
  // the next step, so Warp is the way to relocate a walking agent.
  agent->transform().SetPosition(glm::vec3(-3.0f, 0.0f, -5.0f));
  Run(0.1f);
  EXPECT_EQ(agent->transform().position(), agentAt) << "the next step puts the object back";

  agent->SetEnabled(false);
  // The same point was accepted above, so the refusal comes from the agent being disabled.
  EXPECT_FALSE(agent->Warp(target));
}

// The object's origin stands baseOffset above the agent's mesh position.
TEST_F(NavMeshAgentTest, BaseOffsetAndUpdatePosition) {
  auto tall = GameObject::CreateDetached("Tall");
  tall->AddComponent<NavMeshAgent>()->SetBaseOffset(1.0f);
  // Placed at y = 1 with an offset of 1, the agent looks for the mesh near y = 0. The quaternion
  // takes w first, so this one is no rotation.
  NavMeshAgent* agent =
      Instantiate(*tall->GetComponent<NavMeshAgent>(), glm::vec3(-5.0f, 1.0f, 0.0f), glm::quat(1, 0, 0, 0));
  GameObject* object = &agent->gameObject();
  ASSERT_TRUE(agent->isOnNavMesh());
  EXPECT_NEAR(agent->nextPosition().y, 0.0f, 0.15f);
  EXPECT_NEAR(object->transform().position().y, agent->nextPosition().y + 1.0f, 1e-5f);
  ASSERT_TRUE(agent->SetDestination(glm::vec3(-5.0f, 0.0f, 5.0f)));
  Run(0.5f);
  EXPECT_NEAR(object->transform().position().y, agent->nextPosition().y + 1.0f, 1e-5f);
  EXPECT_GT(object->transform().position().z, 0.5f);

  // From here on the two drift apart: the agent keeps walking while the object stays where it was.
  agent->SetUpdatePosition(false);
  const glm::vec3 objectAt = object->transform().position();
  Run(0.3f);
  EXPECT_EQ(object->transform().position(), objectAt);
  EXPECT_GT(agent->nextPosition().z, objectAt.z + 0.3f) << "the agent walks on without its object";
}

// Disabling takes the agent out of the crowd; enabling places it where its object is now, or
// leaves it off the mesh when no mesh is near. The halt flag survives.
TEST_F(NavMeshAgentTest, DisableAndEnableAreClean) {
  NavMeshAgent* agent = MakeAgent(kWest);
  ASSERT_TRUE(agent->SetDestination(kEast));
  Run(0.3f);
  agent->SetIsStopped(true);
  agent->SetEnabled(false);
  // The agent leaves the crowd inside SetEnabled, without waiting for a step.
  EXPECT_EQ(AgentsIn(*surface), 0);
  EXPECT_FALSE(agent->isOnNavMesh());
  EXPECT_FALSE(agent->hasPath());
  EXPECT_FALSE(agent->SetDestination(kEast));
  Run(0.1f);

  const glm::vec3 landed(2.0f, 0.0f, -6.0f);
  // While the agent is disabled no step puts the object back, so this position stands and is where
  // the agent joins again.
  agent->transform().SetPosition(landed);
  agent->SetEnabled(true);
  EXPECT_TRUE(agent->isOnNavMesh());
  EXPECT_EQ(AgentsIn(*surface), 1);
  EXPECT_LT(glm::distance(agent->transform().position(), landed), 0.2f);
  EXPECT_TRUE(agent->isStopped());
  // A halted agent accepts a destination; it just does not walk until it is released.
  ASSERT_TRUE(agent->SetDestination(kWest));
  Run(0.3f);
  EXPECT_LT(glm::distance(agent->transform().position(), landed), 0.2f) << "still halted";
  agent->SetIsStopped(false);
  Run(0.6f);
  EXPECT_GT(glm::distance(agent->transform().position(), landed), 0.5f);

  // Enabled off the mesh (in the water), then warped back onto it.
  agent->gameObject().SetActive(false);
  // Deactivating the object takes the agent out of the crowd just as disabling the component does.
  EXPECT_EQ(AgentsIn(*surface), 0);
  agent->transform().SetPosition(glm::vec3(12.0f, -0.5f, 0.0f));
  agent->gameObject().SetActive(true);
  EXPECT_FALSE(agent->isOnNavMesh());
  EXPECT_EQ(AgentsIn(*surface), 0);
  EXPECT_FALSE(agent->SetDestination(kWest));
  Run(0.1f);
  // An agent off the mesh leaves its object alone, down to the exact coordinates.
  EXPECT_EQ(agent->transform().position(), glm::vec3(12.0f, -0.5f, 0.0f));
  // For an enabled agent off the mesh a successful warp is enough to join the crowd; it need not
  // be disabled and enabled again.
  EXPECT_TRUE(agent->Warp(glm::vec3(7.5f, 0.0f, 0.0f)));
  EXPECT_TRUE(agent->isOnNavMesh());
  EXPECT_EQ(AgentsIn(*surface), 1);
}

// Destroying an agent, its object, or a parent of its object, removes it from the crowd; the
// crowd keeps serving the others.
TEST_F(NavMeshAgentTest, DestroyingAgentsIsClean) {
  NavMeshAgent* deferred = MakeAgent(glm::vec3(-6.0f, 0.0f, 2.0f), 3.5f, "Deferred");
  NavMeshAgent* immediate = MakeAgent(glm::vec3(-6.0f, 0.0f, -2.0f), 3.5f, "Immediate");
  NavMeshAgent* component = MakeAgent(glm::vec3(6.0f, 0.0f, 2.0f), 3.5f, "Component");
  NavMeshAgent* child = MakeAgent(glm::vec3(6.0f, 0.0f, -2.0f), 3.5f, "Child");
  GameObject* parent = scene.CreateGameObject("Parent");
  // Attached after the agent joined the crowd, so destroying the parent has to reach an agent
  // further down the tree.
  child->transform().SetParent(&parent->transform());
  NavMeshAgent* survivor = MakeAgent(glm::vec3(0.0f, 0.0f, -6.0f), 3.5f, "Survivor");
  for (NavMeshAgent* agent : {deferred, immediate, component, child, survivor})
    ASSERT_TRUE(agent->SetDestination(glm::vec3(0.0f, 0.0f, 6.0f)));
  EXPECT_EQ(AgentsIn(*surface), 5);
  Run(0.2f);

  // Deferred calls take effect at the end of a frame and immediate ones at once. Of five agents,
  // Immediate goes first and leaves 4, Child goes with its parent and leaves 3, and the run below
  // removes Deferred and Component, leaving 1.
  Destroy(&deferred->gameObject());
  DestroyImmediate(&immediate->gameObject());
  EXPECT_EQ(AgentsIn(*surface), 4);
  Destroy(component);
  DestroyImmediate(parent);
  EXPECT_EQ(AgentsIn(*surface), 3);
  Run(0.1f);
  EXPECT_EQ(AgentsIn(*surface), 1);
  ASSERT_NE(scene.GetSystem<NavigationSystem>(), nullptr);
  // The navigation system keeps its own list of agents, which has to shrink along with the crowd.
  EXPECT_EQ(scene.GetSystem<NavigationSystem>()->GetAgents().size(), 1u);
  // Either state will do: what matters is that the survivor's request was not lost when the others
  // left.
  EXPECT_TRUE(survivor->hasPath() || survivor->pathPending());
  EXPECT_LT(RunUntil([&] { return Arrived(*survivor); }, 10.0f), 10.0f);
}

// Copies of an agent template carry its settings and join the crowd where they are placed; a copy
// whose agent is disabled joins when enabled.
TEST_F(NavMeshAgentTest, InstantiatedAgentTemplateWorks) {
  // The template stays outside the scene, so its own agent never joins the crowd: two copies make
  // a count of 2, not 3.
  auto bot = GameObject::CreateDetached("Bot");
  auto* templateAgent = bot->AddComponent<NavMeshAgent>();
  templateAgent->SetSpeed(2.0f);
  templateAgent->SetStoppingDistance(0.5f);
  templateAgent->SetRadius(0.4f);
  templateAgent->SetAcceleration(20.0f);

  // Instantiating a component copies the whole object it sits on and returns the matching
  // component of the copy.
  NavMeshAgent* first = Instantiate(*templateAgent, glm::vec3(-5.0f, 0.0f, -5.0f), glm::quat(1, 0, 0, 0));
  NavMeshAgent* second = Instantiate(*templateAgent, glm::vec3(5.0f, 0.0f, 5.0f), glm::quat(1, 0, 0, 0));
  ASSERT_NE(first, templateAgent);
  for (NavMeshAgent* copy : {first, second}) {
    EXPECT_TRUE(copy->isOnNavMesh());
    EXPECT_EQ(copy->speed(), 2.0f);
    EXPECT_EQ(copy->stoppingDistance(), 0.5f);
    EXPECT_EQ(copy->radius(), 0.4f);
    EXPECT_EQ(copy->acceleration(), 20.0f);
  }
  EXPECT_EQ(AgentsIn(*surface), 2);

  ASSERT_TRUE(first->SetDestination(glm::vec3(5.0f, 0.0f, -5.0f)));
  const float took = RunUntil([&] { return Arrived(*first); }, 10.0f);
  // The way is 10 m and ends 0.5 m early, so at 2 m/s it takes 4.75 s; with 0.1 s of slack the
  // bound is 4.65 s.
  EXPECT_GE(took, (10.0f - 0.5f) / 2.0f - 0.1f) << "at the template's speed";
  EXPECT_LT(took, 10.0f);
  EXPECT_LE(Horizontal(first->transform().position(), glm::vec3(5.0f, 0.0f, -5.0f)), 0.5f + 0.15f);

  // Affects later copies only, since the enabled state is copied along with the settings; the two
  // agents already placed stay in the crowd.
  templateAgent->SetEnabled(false);
  NavMeshAgent* sleeper = Instantiate(*templateAgent, glm::vec3(0.0f, 0.0f, 6.0f), glm::quat(1, 0, 0, 0));
  EXPECT_FALSE(sleeper->enabled());
  EXPECT_EQ(AgentsIn(*surface), 2);
  sleeper->SetEnabled(true);
  EXPECT_TRUE(sleeper->isOnNavMesh());
  EXPECT_EQ(AgentsIn(*surface), 3);
}

}  // namespace
}  // namespace engine
