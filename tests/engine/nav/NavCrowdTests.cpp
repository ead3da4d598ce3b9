// [Nav][Crowd] Agents walking on the test arena.

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/nav/NavCrowd.h"
#include "tests/engine/nav/NavTestArena.h"

namespace engine {
namespace {

using navtest::CentreBox;

constexpr float kStep = 0.02f;  // the game's fixed step, seconds

class NavCrowdTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { s_mesh = navtest::BuildMesh(navtest::DiscWithBox()); }
  static void TearDownTestSuite() { s_mesh.reset(); }

  void SetUp() override {
    ASSERT_NE(s_mesh, nullptr);
    m_crowd = NavCrowd::Create(s_mesh);
    ASSERT_NE(m_crowd, nullptr);
  }

  NavAgentId Add(glm::vec3 position, NavAgentParams params = {}) {
    const NavAgentId id = m_crowd->AddAgent(position, params);
    EXPECT_TRUE(id.IsValid());
    return id;
  }

  // Steps the crowd until `done` holds or `seconds` of game clock pass; returns the time taken,
  // or +infinity when `done` never held. `each` runs after every step.
  float RunUntil(
      const std::function<bool()>& done, float seconds, const std::function<void()>& each = [] {}) {
    for (float t = 0.0f; t < seconds; t += kStep) {
      m_crowd->Update(kStep);
      each();
      if (done()) return t + kStep;
    }
    return std::numeric_limits<float>::infinity();
  }

  void Run(float seconds) {
    RunUntil([] { return false; }, seconds);
  }

  static std::shared_ptr<NavMeshData> s_mesh;
  std::unique_ptr<NavCrowd> m_crowd;
};

std::shared_ptr<NavMeshData> NavCrowdTest::s_mesh;

// An agent walks around the box to its destination, never faster than its speed, and reports
// arrival the way the bots test it: no path pending, remaining distance within the stopping
// distance, no path, zero velocity.
TEST_F(NavCrowdTest, AgentReachesDestinationAndReportsArrival) {
  const glm::vec3 start(-6.0f, 0.0f, 0.0f);
  const glm::vec3 goal(6.0f, 0.0f, 0.0f);
  const float pathLength = s_mesh->CalculatePath(start, goal).GetLength();
  for (float stoppingDistance : {0.0f, 1.0f}) {
    SCOPED_TRACE(stoppingDistance);
    NavAgentParams params;
    params.speed = 3.0f;
    params.stoppingDistance = stoppingDistance;
    const NavAgentId agent = Add(start, params);
    ASSERT_TRUE(m_crowd->IsOnMesh(agent));
    ASSERT_TRUE(m_crowd->SetDestination(agent, goal));
    EXPECT_TRUE(m_crowd->IsPathPending(agent));
    EXPECT_FALSE(m_crowd->HasPath(agent));
    EXPECT_EQ(m_crowd->GetRemainingDistance(agent), std::numeric_limits<float>::infinity());

    bool hadPath = false;
    float fastest = 0.0f;
    float closestToBox = std::numeric_limits<float>::max();
    const float time = RunUntil(
        [&] { return !m_crowd->HasPath(agent) && !m_crowd->IsPathPending(agent); }, 15.0f,
        [&] {
          hadPath = hadPath || m_crowd->HasPath(agent);
          fastest = std::max(fastest, glm::length(m_crowd->GetVelocity(agent)));
          closestToBox = std::min(closestToBox, navtest::DistanceToFootprint(CentreBox(), m_crowd->GetPosition(agent)));
        });
    ASSERT_TRUE(std::isfinite(time));
    EXPECT_TRUE(hadPath);
    EXPECT_LE(fastest, params.speed + 1e-3f);
    EXPECT_GE(time, pathLength * 0.95f / params.speed - stoppingDistance / params.speed);
    EXPECT_GT(closestToBox, 0.3f);

    const float left = glm::distance(m_crowd->GetPosition(agent), goal);
    EXPECT_LE(left, stoppingDistance + m_crowd->GetSettings().arrivalTolerance + 0.05f);
    EXPECT_GE(left, stoppingDistance - 0.15f);
    EXPECT_LE(m_crowd->GetRemainingDistance(agent), stoppingDistance);
    EXPECT_EQ(m_crowd->GetVelocity(agent), glm::vec3(0.0f));
    EXPECT_EQ(m_crowd->GetSteeringTarget(agent), m_crowd->GetPosition(agent));
    EXPECT_FALSE(m_crowd->GetDestination(agent).has_value());
    m_crowd->RemoveAgent(agent);
  }
}

// While walking, the steering target is the next corner (around the box), and the remaining
// distance follows the path's corners, not the straight line.
TEST_F(NavCrowdTest, SteeringTargetAndRemainingDistanceFollowThePath) {
  const glm::vec3 start(-6.0f, 0.0f, 0.0f);
  const glm::vec3 goal(6.0f, 0.0f, 0.0f);
  const NavPath path = s_mesh->CalculatePath(start, goal);
  ASSERT_EQ(path.status, NavPathStatus::Complete);
  const NavAgentId agent = Add(start);
  EXPECT_EQ(m_crowd->GetSteeringTarget(agent), m_crowd->GetPosition(agent));  // no path yet

  ASSERT_TRUE(m_crowd->SetPath(agent, path));
  m_crowd->Update(kStep);
  ASSERT_TRUE(m_crowd->HasPath(agent));
  EXPECT_EQ(m_crowd->GetPathStatus(agent), NavPathStatus::Complete);
  EXPECT_NEAR(m_crowd->GetRemainingDistance(agent), path.GetLength(), 0.3f);
  const glm::vec3 corner = m_crowd->GetSteeringTarget(agent);
  EXPECT_NEAR(glm::distance(corner, path.corners[1]), 0.0f, 0.3f);
  EXPECT_LT(navtest::DistanceToFootprint(CentreBox(), corner), 1.0f);  // a corner of the box

  // A second later the remaining distance has dropped by what the agent could walk in a second.
  const float before = m_crowd->GetRemainingDistance(agent);
  Run(1.0f);
  ASSERT_TRUE(m_crowd->HasPath(agent));
  const float walked = before - m_crowd->GetRemainingDistance(agent);
  EXPECT_GT(walked, 2.0f);
  EXPECT_LE(walked, m_crowd->GetSpeed(agent) * 1.0f + 0.05f);
  ASSERT_TRUE(std::isfinite(RunUntil([&] { return !m_crowd->HasPath(agent); }, 10.0f)));
  EXPECT_LT(glm::distance(m_crowd->GetPosition(agent), goal), 0.2f);

  EXPECT_FALSE(m_crowd->SetPath(agent, NavPath{}));
}

// A destination on a part of the mesh the agent cannot reach: it walks to the nearest reachable
// point (beside the box) and stops there.
TEST_F(NavCrowdTest, UnreachableDestinationEndsBesideIt) {
  const NavAgentId agent = Add({-6.0f, 0.0f, 0.0f});
  ASSERT_TRUE(m_crowd->SetDestination(agent, {0.0f, 2.0f, 0.0f}));
  ASSERT_TRUE(std::isfinite(RunUntil([&] { return m_crowd->HasPath(agent); }, 1.0f)));
  EXPECT_EQ(m_crowd->GetPathStatus(agent), NavPathStatus::Partial);
  ASSERT_TRUE(
      std::isfinite(RunUntil([&] { return !m_crowd->HasPath(agent) && !m_crowd->IsPathPending(agent); }, 10.0f)));
  const glm::vec3 end = m_crowd->GetPosition(agent);
  EXPECT_NEAR(end.y, 0.0f, 0.15f);
  EXPECT_LT(navtest::DistanceToFootprint(CentreBox(), end), 1.0f);
}

// Halting stops the agent at once and keeps its path; releasing the halt resumes it.
TEST_F(NavCrowdTest, StopHaltsMotionAndResumeContinues) {
  const glm::vec3 goal(6.0f, 0.0f, 5.0f);
  const NavAgentId agent = Add({-6.0f, 0.0f, 5.0f});
  ASSERT_TRUE(m_crowd->SetDestination(agent, goal));
  Run(1.0f);
  ASSERT_GT(glm::length(m_crowd->GetVelocity(agent)), 1.0f);

  ASSERT_TRUE(m_crowd->SetStopped(agent, true));
  EXPECT_TRUE(m_crowd->IsStopped(agent));
  EXPECT_EQ(m_crowd->GetVelocity(agent), glm::vec3(0.0f));
  const glm::vec3 halted = m_crowd->GetPosition(agent);
  Run(1.0f);
  EXPECT_LT(glm::distance(m_crowd->GetPosition(agent), halted), 1e-4f);
  EXPECT_EQ(m_crowd->GetVelocity(agent), glm::vec3(0.0f));
  EXPECT_TRUE(m_crowd->HasPath(agent));
  EXPECT_GT(m_crowd->GetRemainingDistance(agent), 1.0f);

  ASSERT_TRUE(m_crowd->SetStopped(agent, false));
  ASSERT_TRUE(std::isfinite(RunUntil([&] { return !m_crowd->HasPath(agent); }, 10.0f)));
  EXPECT_LT(glm::distance(m_crowd->GetPosition(agent), goal), 0.2f);
}

// Warp teleports the agent and drops its path; a warp off the mesh leaves it off the mesh, where
// requests fail and updates carry on.
TEST_F(NavCrowdTest, WarpMovesAgentAndClearsPath) {
  const NavAgentId agent = Add({-6.0f, 0.0f, 0.0f});
  ASSERT_TRUE(m_crowd->SetDestination(agent, {6.0f, 0.0f, 0.0f}));
  Run(0.5f);
  ASSERT_TRUE(m_crowd->HasPath(agent));

  ASSERT_TRUE(m_crowd->Warp(agent, {0.0f, 0.2f, 6.0f}));
  EXPECT_LT(glm::distance(m_crowd->GetPosition(agent), glm::vec3(0.0f, 0.0f, 6.0f)), 0.1f);
  EXPECT_FALSE(m_crowd->HasPath(agent));
  EXPECT_FALSE(m_crowd->IsPathPending(agent));
  EXPECT_EQ(m_crowd->GetVelocity(agent), glm::vec3(0.0f));
  const glm::vec3 warped = m_crowd->GetPosition(agent);
  Run(0.5f);
  EXPECT_LT(glm::distance(m_crowd->GetPosition(agent), warped), 1e-4f);

  EXPECT_FALSE(m_crowd->Warp(agent, {0.0f, 0.0f, 30.0f}));
  EXPECT_FALSE(m_crowd->IsOnMesh(agent));
  EXPECT_EQ(m_crowd->GetPosition(agent), glm::vec3(0.0f, 0.0f, 30.0f));
  EXPECT_FALSE(m_crowd->SetDestination(agent, {6.0f, 0.0f, 0.0f}));
  Run(0.2f);
  EXPECT_EQ(m_crowd->GetPosition(agent), glm::vec3(0.0f, 0.0f, 30.0f));

  EXPECT_TRUE(m_crowd->Warp(agent, {3.0f, 0.0f, -3.0f}));
  EXPECT_TRUE(m_crowd->IsOnMesh(agent));
  EXPECT_TRUE(m_crowd->SetDestination(agent, {6.0f, 0.0f, 0.0f}));
}

// A disabled agent leaves the crowd with its position, can be warped, and comes back on the mesh
// when enabled. The halt flag survives both.
TEST_F(NavCrowdTest, DisabledAgentKeepsPositionAndReturnsWhenEnabled) {
  const NavAgentId agent = Add({-6.0f, 0.0f, 0.0f});
  ASSERT_TRUE(m_crowd->SetDestination(agent, {6.0f, 0.0f, 0.0f}));
  Run(0.5f);
  ASSERT_TRUE(m_crowd->SetStopped(agent, true));
  const glm::vec3 where = m_crowd->GetPosition(agent);

  ASSERT_TRUE(m_crowd->SetEnabled(agent, false));
  EXPECT_FALSE(m_crowd->IsEnabled(agent));
  EXPECT_FALSE(m_crowd->IsOnMesh(agent));
  EXPECT_FALSE(m_crowd->HasPath(agent));
  EXPECT_EQ(m_crowd->GetPosition(agent), where);
  EXPECT_FALSE(m_crowd->SetDestination(agent, {6.0f, 0.0f, 0.0f}));
  Run(0.2f);
  EXPECT_EQ(m_crowd->GetPosition(agent), where);

  EXPECT_TRUE(m_crowd->Warp(agent, {3.0f, 0.0f, 3.0f}));  // the point is on the mesh
  EXPECT_FALSE(m_crowd->IsOnMesh(agent));                 // but the agent stays out until enabled
  ASSERT_TRUE(m_crowd->SetEnabled(agent, true));
  EXPECT_TRUE(m_crowd->IsOnMesh(agent));
  EXPECT_LT(glm::distance(m_crowd->GetPosition(agent), glm::vec3(3.0f, 0.0f, 3.0f)), 0.1f);
  EXPECT_TRUE(m_crowd->IsStopped(agent));
}

// ResetPath stops the agent where it is; MovePosition pushes it over the mesh, stopping at the
// rim, and keeps its path.
TEST_F(NavCrowdTest, ResetPathAndMovePosition) {
  const NavAgentId agent = Add({-6.0f, 0.0f, 5.0f});
  ASSERT_TRUE(m_crowd->SetDestination(agent, {6.0f, 0.0f, 5.0f}));
  Run(0.5f);
  ASSERT_TRUE(m_crowd->MovePosition(agent, {-5.0f, 0.0f, 20.0f}));
  const glm::vec3 pushed = m_crowd->GetPosition(agent);
  EXPECT_LE(std::hypot(pushed.x, pushed.z), navtest::kArenaRadius - 0.4f);
  EXPECT_GT(pushed.z, 6.5f);
  EXPECT_TRUE(m_crowd->HasPath(agent));

  ASSERT_TRUE(m_crowd->ResetPath(agent));
  EXPECT_FALSE(m_crowd->HasPath(agent));
  EXPECT_EQ(m_crowd->GetVelocity(agent), glm::vec3(0.0f));
  const glm::vec3 halted = m_crowd->GetPosition(agent);
  Run(0.5f);
  EXPECT_LT(glm::distance(m_crowd->GetPosition(agent), halted), 1e-4f);
}

// Off-mesh agents, destinations off the mesh, bad numbers and stale ids: nothing crashes, requests
// fail, queries answer defaults, and updates carry on.
TEST_F(NavCrowdTest, InvalidRequestsFailQuietly) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const NavAgentId offMesh = Add({0.0f, 0.0f, 40.0f});
  EXPECT_FALSE(m_crowd->IsOnMesh(offMesh));
  EXPECT_FALSE(m_crowd->SetDestination(offMesh, {3.0f, 0.0f, 0.0f}));

  const NavAgentId walker = Add({-6.0f, 0.0f, 5.0f});
  ASSERT_TRUE(m_crowd->SetDestination(walker, {6.0f, 0.0f, 5.0f}));
  m_crowd->Update(kStep);
  EXPECT_FALSE(m_crowd->SetDestination(walker, {0.0f, 0.0f, 40.0f}));  // in the water
  EXPECT_FALSE(m_crowd->SetDestination(walker, {nan, 0.0f, 0.0f}));
  EXPECT_FALSE(m_crowd->Warp(walker, {nan, 0.0f, 0.0f}));
  ASSERT_TRUE(m_crowd->GetDestination(walker).has_value());
  EXPECT_NEAR(m_crowd->GetDestination(walker)->x, 6.0f, 0.05f);  // the old destination stands

  const glm::vec3 before = m_crowd->GetPosition(walker);
  for (float dt : {0.0f, -1.0f, nan, std::numeric_limits<float>::infinity()}) m_crowd->Update(dt);
  EXPECT_EQ(m_crowd->GetPosition(walker), before);
  Run(1.0f);
  EXPECT_EQ(m_crowd->GetPosition(offMesh), glm::vec3(0.0f, 0.0f, 40.0f));
  EXPECT_GT(glm::distance(m_crowd->GetPosition(walker), before), 1.0f);

  ASSERT_TRUE(m_crowd->RemoveAgent(walker));
  EXPECT_FALSE(m_crowd->RemoveAgent(walker));
  EXPECT_FALSE(m_crowd->Contains(walker));
  EXPECT_FALSE(m_crowd->SetDestination(walker, {6.0f, 0.0f, 5.0f}));
  EXPECT_FALSE(m_crowd->SetStopped(walker, true));
  EXPECT_FALSE(m_crowd->Warp(walker, {0.0f, 0.0f, 5.0f}));
  EXPECT_FALSE(m_crowd->HasPath(walker));
  EXPECT_EQ(m_crowd->GetPosition(walker), glm::vec3(0.0f));
  EXPECT_EQ(m_crowd->GetRemainingDistance(walker), 0.0f);
  EXPECT_FALSE(m_crowd->Contains(NavAgentId{}));
  Run(0.1f);
}

TEST_F(NavCrowdTest, AgentParametersAreChecked) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    NavAgentParams params;
  };
  const Case bad[] = {
      {"zero radius", {0.0f, 2.0f, 3.5f, 8.0f, 0.0f}},
      {"radius above the crowd's largest", {1.5f, 2.0f, 3.5f, 8.0f, 0.0f}},
      {"zero height", {0.5f, 0.0f, 3.5f, 8.0f, 0.0f}},
      {"speed not a number", {0.5f, 2.0f, nan, 8.0f, 0.0f}},
      {"negative acceleration", {0.5f, 2.0f, 3.5f, -1.0f, 0.0f}},
      {"negative stopping distance", {0.5f, 2.0f, 3.5f, 8.0f, -0.5f}},
  };
  const NavAgentId agent = Add({0.0f, 0.0f, 5.0f});
  for (const Case& c : bad) {
    SCOPED_TRACE(c.name);
    navtest::LogCapture log;
    EXPECT_FALSE(m_crowd->AddAgent({0.0f, 0.0f, 5.0f}, c.params).IsValid());
    EXPECT_EQ(log.Text().rfind("NavCrowd::AddAgent: ", 0), 0u) << log.Text();
    EXPECT_FALSE(m_crowd->SetParams(agent, c.params));
  }
  EXPECT_EQ(m_crowd->GetAgentCount(), 1);
  EXPECT_EQ(m_crowd->GetParams(agent).radius, NavAgentParams{}.radius);

  // Speeds: negative values are stored as 0; repeated changes are relative to the stored value.
  ASSERT_TRUE(m_crowd->SetSpeed(agent, 0.9f * 1.75f));
  ASSERT_TRUE(m_crowd->SetSpeed(agent, m_crowd->GetSpeed(agent) - 0.2f * 1.75f));
  EXPECT_FLOAT_EQ(m_crowd->GetSpeed(agent), 0.7f * 1.75f);
  ASSERT_TRUE(m_crowd->SetSpeed(agent, -2.0f));
  EXPECT_EQ(m_crowd->GetSpeed(agent), 0.0f);

  // A full crowd refuses more agents.
  NavCrowdSettings small;
  small.maxAgents = 2;
  auto crowd = NavCrowd::Create(s_mesh, small);
  ASSERT_NE(crowd, nullptr);
  EXPECT_TRUE(crowd->AddAgent({0.0f, 0.0f, 5.0f}, {}).IsValid());
  EXPECT_TRUE(crowd->AddAgent({0.0f, 0.0f, -5.0f}, {}).IsValid());
  EXPECT_FALSE(crowd->AddAgent({5.0f, 0.0f, 0.0f}, {}).IsValid());
  NavCrowdSettings none;
  none.maxAgents = 0;
  EXPECT_EQ(NavCrowd::Create(s_mesh, none), nullptr);
  EXPECT_EQ(NavCrowd::Create(nullptr), nullptr);
}

// Ten agents on a ring swap places with the agent opposite, all crossing the middle at once and
// squeezing past the box and each other, and all arrive.
TEST_F(NavCrowdTest, TenAgentsSwapAcrossTheArena) {
  std::vector<NavAgentId> agents;
  std::vector<glm::vec3> goals;
  for (int i = 0; i < 10; ++i) {
    const float heading = glm::radians(36.0f * static_cast<float>(i));
    const glm::vec3 onRing(7.0f * std::sin(heading), 0.0f, 7.0f * std::cos(heading));
    agents.push_back(Add(onRing));
    goals.push_back(-onRing);
    ASSERT_TRUE(m_crowd->SetDestination(agents.back(), goals.back()));
  }
  const auto allArrived = [&] {
    for (NavAgentId agent : agents) {
      if (m_crowd->HasPath(agent) || m_crowd->IsPathPending(agent)) return false;
    }
    return true;
  };
  ASSERT_TRUE(std::isfinite(RunUntil(allArrived, 40.0f)));
  for (std::size_t i = 0; i < agents.size(); ++i)
    EXPECT_LT(glm::distance(m_crowd->GetPosition(agents[i]), goals[i]), 0.2f) << i;
}

}  // namespace
}  // namespace engine
