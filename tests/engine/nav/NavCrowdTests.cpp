// [Nav][Crowd] Agents walking on the test arena.

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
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
  static void SetUpTestSuite() { sharedMesh_ = navtest::BuildMesh(navtest::DiscWithBox()); }
  static void TearDownTestSuite() { sharedMesh_.reset(); }

  void SetUp() override {
    ASSERT_NE(sharedMesh_, nullptr);
    crowd_ = NavCrowd::Create(sharedMesh_);
    ASSERT_NE(crowd_, nullptr);
  }

  NavAgentId Add(glm::vec3 position, NavAgentParams params = {}) {
    const NavAgentId id = crowd_->AddAgent(position, params);
    EXPECT_TRUE(id.IsValid());
    return id;
  }

  // Steps the crowd until `done` holds or `seconds` of game clock pass; returns the time taken,
  // or +infinity when `done` never held. `each` runs after every step.
  float RunUntil(
      const std::function<bool()>& done, float seconds, const std::function<void()>& each = [] {}) {
    for (float t = 0.0f; t < seconds; t += kStep) {
      crowd_->Update(kStep);
      each();
      if (done()) return t + kStep;
    }
    return std::numeric_limits<float>::infinity();
  }

  void Run(float seconds) {
    RunUntil([] { return false; }, seconds);
  }

  static std::shared_ptr<NavMeshData> sharedMesh_;
  std::unique_ptr<NavCrowd> crowd_;
};

std::shared_ptr<NavMeshData> NavCrowdTest::sharedMesh_;

// An agent walks around the box to its destination, never faster than its speed, and reports
// arrival the way the bots test it: no path pending, remaining distance within the stopping
// distance, no path, zero velocity.
TEST_F(NavCrowdTest, AgentReachesDestinationAndReportsArrival) {
  const glm::vec3 start(-6.0f, 0.0f, 0.0f);
  const glm::vec3 goal(6.0f, 0.0f, 0.0f);
  const float pathLength = sharedMesh_->CalculatePath(start, goal).GetLength();
  for (float stoppingDistance : {0.0f, 1.0f}) {
    SCOPED_TRACE(stoppingDistance);
    NavAgentParams params;
    params.speed = 3.0f;
    params.stoppingDistance = stoppingDistance;
    const NavAgentId agent = Add(start, params);
    ASSERT_TRUE(crowd_->IsOnMesh(agent));
    ASSERT_TRUE(crowd_->SetDestination(agent, goal));
    EXPECT_TRUE(crowd_->IsPathPending(agent));
    EXPECT_FALSE(crowd_->HasPath(agent));
    EXPECT_EQ(crowd_->GetRemainingDistance(agent), std::numeric_limits<float>::infinity());

    bool hadPath = false;
    float fastest = 0.0f;
    float closestToBox = std::numeric_limits<float>::max();
    const float time = RunUntil(
        [&] { return !crowd_->HasPath(agent) && !crowd_->IsPathPending(agent); }, 15.0f,
        [&] {
          hadPath = hadPath || crowd_->HasPath(agent);
          fastest = std::max(fastest, glm::length(crowd_->GetVelocity(agent)));
          const std::optional<NavCrowd::Motion> motion = crowd_->GetMotion(agent);
          ASSERT_TRUE(motion.has_value());
          EXPECT_EQ(motion->position, crowd_->GetPosition(agent));
          EXPECT_EQ(motion->velocity, crowd_->GetVelocity(agent));
          closestToBox = std::min(closestToBox, navtest::DistanceToFootprint(CentreBox(), crowd_->GetPosition(agent)));
        });
    ASSERT_TRUE(std::isfinite(time));
    EXPECT_TRUE(hadPath);
    EXPECT_LE(fastest, params.speed + 1e-3f);
    EXPECT_GE(time, pathLength * 0.95f / params.speed - stoppingDistance / params.speed);
    EXPECT_GT(closestToBox, 0.3f);

    const float left = glm::distance(crowd_->GetPosition(agent), goal);
    EXPECT_LE(left, stoppingDistance + crowd_->GetSettings().arrivalTolerance + 0.05f);
    EXPECT_GE(left, stoppingDistance - 0.15f);
    EXPECT_LE(crowd_->GetRemainingDistance(agent), stoppingDistance);
    EXPECT_EQ(crowd_->GetVelocity(agent), glm::vec3(0.0f));
    EXPECT_EQ(crowd_->GetSteeringTarget(agent), crowd_->GetPosition(agent));
    EXPECT_FALSE(crowd_->GetDestination(agent).has_value());
    crowd_->RemoveAgent(agent);
  }
}

// While walking, the steering target is the next corner (around the box), and the remaining
// distance follows the path's corners, not the straight line.
TEST_F(NavCrowdTest, SteeringTargetAndRemainingDistanceFollowThePath) {
  const glm::vec3 start(-6.0f, 0.0f, 0.0f);
  const glm::vec3 goal(6.0f, 0.0f, 0.0f);
  const NavPath path = sharedMesh_->CalculatePath(start, goal);
  ASSERT_EQ(path.status, NavPathStatus::Complete);
  const NavAgentId agent = Add(start);
  EXPECT_EQ(crowd_->GetSteeringTarget(agent), crowd_->GetPosition(agent));  // no path yet

  ASSERT_TRUE(crowd_->SetPath(agent, path));
  crowd_->Update(kStep);
  ASSERT_TRUE(crowd_->HasPath(agent));
  EXPECT_EQ(crowd_->GetPathStatus(agent), NavPathStatus::Complete);
  EXPECT_NEAR(crowd_->GetRemainingDistance(agent), path.GetLength(), 0.3f);
  const glm::vec3 corner = crowd_->GetSteeringTarget(agent);
  EXPECT_NEAR(glm::distance(corner, path.corners[1]), 0.0f, 0.3f);
  EXPECT_LT(navtest::DistanceToFootprint(CentreBox(), corner), 1.0f);  // a corner of the box

  // A second later the remaining distance has dropped by what the agent could walk in a second.
  const float before = crowd_->GetRemainingDistance(agent);
  Run(1.0f);
  ASSERT_TRUE(crowd_->HasPath(agent));
  const float walked = before - crowd_->GetRemainingDistance(agent);
  EXPECT_GT(walked, 2.0f);
  EXPECT_LE(walked, crowd_->GetSpeed(agent) * 1.0f + 0.05f);

  // The crowd keeps what its update measured; a move of the agent afterwards is seen at once.
  const float measured = crowd_->GetRemainingDistance(agent);
  const glm::vec3 along =
      crowd_->GetPosition(agent) + 0.5f * glm::normalize(crowd_->GetSteeringTarget(agent) - crowd_->GetPosition(agent));
  ASSERT_TRUE(crowd_->MovePosition(agent, along));
  ASSERT_TRUE(crowd_->HasPath(agent));
  EXPECT_NEAR(crowd_->GetRemainingDistance(agent), measured - 0.5f, 0.05f) << "half a metre nearer, at once";

  ASSERT_TRUE(std::isfinite(RunUntil([&] { return !crowd_->HasPath(agent); }, 10.0f)));
  EXPECT_LT(glm::distance(crowd_->GetPosition(agent), goal), 0.2f);

  EXPECT_FALSE(crowd_->SetPath(agent, NavPath{}));
}

// A destination on a part of the mesh the agent cannot reach: it walks to the nearest reachable
// point (beside the box) and stops there.
TEST_F(NavCrowdTest, UnreachableDestinationEndsBesideIt) {
  const NavAgentId agent = Add({-6.0f, 0.0f, 0.0f});
  ASSERT_TRUE(crowd_->SetDestination(agent, {0.0f, 2.0f, 0.0f}));
  ASSERT_TRUE(std::isfinite(RunUntil([&] { return crowd_->HasPath(agent); }, 1.0f)));
  EXPECT_EQ(crowd_->GetPathStatus(agent), NavPathStatus::Partial);
  ASSERT_TRUE(std::isfinite(RunUntil([&] { return !crowd_->HasPath(agent) && !crowd_->IsPathPending(agent); }, 10.0f)));
  const glm::vec3 end = crowd_->GetPosition(agent);
  EXPECT_NEAR(end.y, 0.0f, 0.15f);
  EXPECT_LT(navtest::DistanceToFootprint(CentreBox(), end), 1.0f);
}

// Halting stops the agent at once and keeps its path; releasing the halt resumes it.
TEST_F(NavCrowdTest, StopHaltsMotionAndResumeContinues) {
  const glm::vec3 goal(6.0f, 0.0f, 5.0f);
  const NavAgentId agent = Add({-6.0f, 0.0f, 5.0f});
  ASSERT_TRUE(crowd_->SetDestination(agent, goal));
  Run(1.0f);
  ASSERT_GT(glm::length(crowd_->GetVelocity(agent)), 1.0f);

  ASSERT_TRUE(crowd_->SetStopped(agent, true));
  EXPECT_TRUE(crowd_->IsStopped(agent));
  EXPECT_EQ(crowd_->GetVelocity(agent), glm::vec3(0.0f));
  const glm::vec3 halted = crowd_->GetPosition(agent);
  Run(1.0f);
  EXPECT_LT(glm::distance(crowd_->GetPosition(agent), halted), 1e-4f);
  EXPECT_EQ(crowd_->GetVelocity(agent), glm::vec3(0.0f));
  EXPECT_TRUE(crowd_->HasPath(agent));
  EXPECT_GT(crowd_->GetRemainingDistance(agent), 1.0f);

  ASSERT_TRUE(crowd_->SetStopped(agent, false));
  ASSERT_TRUE(std::isfinite(RunUntil([&] { return !crowd_->HasPath(agent); }, 10.0f)));
  EXPECT_LT(glm::distance(crowd_->GetPosition(agent), goal), 0.2f);
}

// Warp teleports the agent and drops its path; a warp off the mesh leaves it off the mesh, where
// requests fail and updates carry on.
TEST_F(NavCrowdTest, WarpMovesAgentAndClearsPath) {
  const NavAgentId agent = Add({-6.0f, 0.0f, 0.0f});
  ASSERT_TRUE(crowd_->SetDestination(agent, {6.0f, 0.0f, 0.0f}));
  Run(0.5f);
  ASSERT_TRUE(crowd_->HasPath(agent));

  ASSERT_TRUE(crowd_->Warp(agent, {0.0f, 0.2f, 6.0f}));
  EXPECT_LT(glm::distance(crowd_->GetPosition(agent), glm::vec3(0.0f, 0.0f, 6.0f)), 0.1f);
  EXPECT_FALSE(crowd_->HasPath(agent));
  EXPECT_FALSE(crowd_->IsPathPending(agent));
  EXPECT_EQ(crowd_->GetVelocity(agent), glm::vec3(0.0f));
  const glm::vec3 warped = crowd_->GetPosition(agent);
  Run(0.5f);
  EXPECT_LT(glm::distance(crowd_->GetPosition(agent), warped), 1e-4f);

  EXPECT_FALSE(crowd_->Warp(agent, {0.0f, 0.0f, 30.0f}));
  EXPECT_FALSE(crowd_->IsOnMesh(agent));
  EXPECT_EQ(crowd_->GetPosition(agent), glm::vec3(0.0f, 0.0f, 30.0f));
  EXPECT_FALSE(crowd_->SetDestination(agent, {6.0f, 0.0f, 0.0f}));
  Run(0.2f);
  EXPECT_EQ(crowd_->GetPosition(agent), glm::vec3(0.0f, 0.0f, 30.0f));

  EXPECT_TRUE(crowd_->Warp(agent, {3.0f, 0.0f, -3.0f}));
  EXPECT_TRUE(crowd_->IsOnMesh(agent));
  EXPECT_TRUE(crowd_->SetDestination(agent, {6.0f, 0.0f, 0.0f}));
}

// A disabled agent leaves the crowd with its position, can be warped, and comes back on the mesh
// when enabled. The halt flag survives both.
TEST_F(NavCrowdTest, DisabledAgentKeepsPositionAndReturnsWhenEnabled) {
  const NavAgentId agent = Add({-6.0f, 0.0f, 0.0f});
  ASSERT_TRUE(crowd_->SetDestination(agent, {6.0f, 0.0f, 0.0f}));
  Run(0.5f);
  ASSERT_TRUE(crowd_->SetStopped(agent, true));
  const glm::vec3 where = crowd_->GetPosition(agent);

  ASSERT_TRUE(crowd_->SetEnabled(agent, false));
  EXPECT_FALSE(crowd_->IsEnabled(agent));
  EXPECT_FALSE(crowd_->IsOnMesh(agent));
  EXPECT_FALSE(crowd_->GetMotion(agent).has_value()) << "no motion out of the crowd";
  EXPECT_FALSE(crowd_->HasPath(agent));
  EXPECT_EQ(crowd_->GetPosition(agent), where);
  EXPECT_FALSE(crowd_->SetDestination(agent, {6.0f, 0.0f, 0.0f}));
  Run(0.2f);
  EXPECT_EQ(crowd_->GetPosition(agent), where);

  EXPECT_TRUE(crowd_->Warp(agent, {3.0f, 0.0f, 3.0f}));  // the point is on the mesh
  EXPECT_FALSE(crowd_->IsOnMesh(agent));                 // but the agent stays out until enabled
  ASSERT_TRUE(crowd_->SetEnabled(agent, true));
  EXPECT_TRUE(crowd_->IsOnMesh(agent));
  EXPECT_LT(glm::distance(crowd_->GetPosition(agent), glm::vec3(3.0f, 0.0f, 3.0f)), 0.1f);
  EXPECT_TRUE(crowd_->IsStopped(agent));
}

// ResetPath stops the agent where it is; MovePosition pushes it over the mesh, stopping at the
// rim, and keeps its path.
TEST_F(NavCrowdTest, ResetPathAndMovePosition) {
  const NavAgentId agent = Add({-6.0f, 0.0f, 5.0f});
  ASSERT_TRUE(crowd_->SetDestination(agent, {6.0f, 0.0f, 5.0f}));
  Run(0.5f);
  ASSERT_TRUE(crowd_->MovePosition(agent, {-5.0f, 0.0f, 20.0f}));
  const glm::vec3 pushed = crowd_->GetPosition(agent);
  EXPECT_LE(std::hypot(pushed.x, pushed.z), navtest::kArenaRadius - 0.4f);
  EXPECT_GT(pushed.z, 6.5f);
  EXPECT_TRUE(crowd_->HasPath(agent));

  ASSERT_TRUE(crowd_->ResetPath(agent));
  EXPECT_FALSE(crowd_->HasPath(agent));
  EXPECT_EQ(crowd_->GetVelocity(agent), glm::vec3(0.0f));
  const glm::vec3 halted = crowd_->GetPosition(agent);
  Run(0.5f);
  EXPECT_LT(glm::distance(crowd_->GetPosition(agent), halted), 1e-4f);
}

// Off-mesh agents, destinations off the mesh, bad numbers and stale ids: nothing crashes, requests
// fail, queries answer defaults, and updates carry on.
TEST_F(NavCrowdTest, InvalidRequestsFailQuietly) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const NavAgentId offMesh = Add({0.0f, 0.0f, 40.0f});
  EXPECT_FALSE(crowd_->IsOnMesh(offMesh));
  EXPECT_FALSE(crowd_->SetDestination(offMesh, {3.0f, 0.0f, 0.0f}));

  const NavAgentId walker = Add({-6.0f, 0.0f, 5.0f});
  ASSERT_TRUE(crowd_->SetDestination(walker, {6.0f, 0.0f, 5.0f}));
  crowd_->Update(kStep);
  EXPECT_FALSE(crowd_->SetDestination(walker, {0.0f, 0.0f, 40.0f}));  // in the water
  EXPECT_FALSE(crowd_->SetDestination(walker, {nan, 0.0f, 0.0f}));
  EXPECT_FALSE(crowd_->Warp(walker, {nan, 0.0f, 0.0f}));
  ASSERT_TRUE(crowd_->GetDestination(walker).has_value());
  EXPECT_NEAR(crowd_->GetDestination(walker)->x, 6.0f, 0.05f);  // the old destination stands

  const glm::vec3 before = crowd_->GetPosition(walker);
  for (float dt : {0.0f, -1.0f, nan, std::numeric_limits<float>::infinity()}) crowd_->Update(dt);
  EXPECT_EQ(crowd_->GetPosition(walker), before);
  Run(1.0f);
  EXPECT_EQ(crowd_->GetPosition(offMesh), glm::vec3(0.0f, 0.0f, 40.0f));
  EXPECT_GT(glm::distance(crowd_->GetPosition(walker), before), 1.0f);

  ASSERT_TRUE(crowd_->RemoveAgent(walker));
  EXPECT_FALSE(crowd_->RemoveAgent(walker));
  EXPECT_FALSE(crowd_->Contains(walker));
  EXPECT_FALSE(crowd_->SetDestination(walker, {6.0f, 0.0f, 5.0f}));
  EXPECT_FALSE(crowd_->SetStopped(walker, true));
  EXPECT_FALSE(crowd_->Warp(walker, {0.0f, 0.0f, 5.0f}));
  EXPECT_FALSE(crowd_->HasPath(walker));
  EXPECT_EQ(crowd_->GetPosition(walker), glm::vec3(0.0f));
  EXPECT_EQ(crowd_->GetRemainingDistance(walker), 0.0f);
  EXPECT_FALSE(crowd_->Contains(NavAgentId{}));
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
    EXPECT_FALSE(crowd_->AddAgent({0.0f, 0.0f, 5.0f}, c.params).IsValid());
    EXPECT_EQ(log.Text().rfind("NavCrowd::AddAgent: ", 0), 0u) << log.Text();
    EXPECT_FALSE(crowd_->SetParams(agent, c.params));
  }
  EXPECT_EQ(crowd_->GetAgentCount(), 1);
  EXPECT_EQ(crowd_->GetParams(agent).radius, NavAgentParams{}.radius);

  // Speeds: negative values are stored as 0; repeated changes are relative to the stored value.
  ASSERT_TRUE(crowd_->SetSpeed(agent, 0.9f * 1.75f));
  ASSERT_TRUE(crowd_->SetSpeed(agent, crowd_->GetSpeed(agent) - 0.2f * 1.75f));
  EXPECT_FLOAT_EQ(crowd_->GetSpeed(agent), 0.7f * 1.75f);
  ASSERT_TRUE(crowd_->SetSpeed(agent, -2.0f));
  EXPECT_EQ(crowd_->GetSpeed(agent), 0.0f);

  // A full crowd refuses more agents.
  NavCrowdSettings small;
  small.maxAgents = 2;
  auto crowd = NavCrowd::Create(sharedMesh_, small);
  ASSERT_NE(crowd, nullptr);
  EXPECT_TRUE(crowd->AddAgent({0.0f, 0.0f, 5.0f}, {}).IsValid());
  EXPECT_TRUE(crowd->AddAgent({0.0f, 0.0f, -5.0f}, {}).IsValid());
  EXPECT_FALSE(crowd->AddAgent({5.0f, 0.0f, 0.0f}, {}).IsValid());
  NavCrowdSettings none;
  none.maxAgents = 0;
  EXPECT_EQ(NavCrowd::Create(sharedMesh_, none), nullptr);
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
    ASSERT_TRUE(crowd_->SetDestination(agents.back(), goals.back()));
  }
  const auto allArrived = [&] {
    for (NavAgentId agent : agents) {
      if (crowd_->HasPath(agent) || crowd_->IsPathPending(agent)) return false;
    }
    return true;
  };
  ASSERT_TRUE(std::isfinite(RunUntil(allArrived, 40.0f)));
  for (std::size_t i = 0; i < agents.size(); ++i)
    EXPECT_LT(glm::distance(crowd_->GetPosition(agents[i]), goals[i]), 0.2f) << i;
}

}  // namespace
}  // namespace engine
