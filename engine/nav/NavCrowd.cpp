/*
 * Steers agents over a navigation mesh with DetourCrowd and keeps a record of each one that
 * outlives its slot in that crowd. An agent that is disabled or has no mesh beneath it has
 * crowdIndex -1: its parameters and position stay in the record, while move requests fail and path
 * queries give defaults. Calls that change an agent look it up by id, edit the record and pass the
 * result on to the crowd. Update steps the crowd, copies positions back and ends the paths of
 * agents that have arrived. A revision counter tells whether the remaining distance measured there
 * still holds.
 */
#include "engine/nav/NavCrowd.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <limits>
#include <string>

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <spdlog/spdlog.h>
#include <glm/geometric.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/nav/NavMeshData.h"

namespace engine {

namespace {

constexpr int kMaxCrowdAgents = 256;
// Corners of the straight path used to measure the remaining distance beyond the crowd's own
// look-ahead of a few corners.
constexpr int kMaxRemainingCorners = 256;
// Steering behaviours of every agent: smooth turns at corners, shortcuts along visible stretches of
// the path, corridor repairs and avoidance of the other agents. No separation: it pushes agents
// apart within their whole collision range, so that agents never settle at destinations close to
// one another.
constexpr unsigned char kUpdateFlags =
    DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_OBSTACLE_AVOIDANCE;
// The one avoidance slot in use: Create tunes it and ToDetourParams assigns it to every agent.
constexpr unsigned char kAvoidanceType = 0;
constexpr float kSeparationWeight = 2.0f;

bool IsFinite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

glm::vec3 ToVec3(const float* p) { return {p[0], p[1], p[2]}; }

void SetZero(float* v) { v[0] = v[1] = v[2] = 0.0f; }

// Covers the states a target passes through between being requested and becoming valid or failed.
bool IsRequestInFlight(const dtCrowdAgent& agent) {
  return agent.targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
         agent.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
         agent.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

// HasPath and IsPathPending for an agent already looked up (none: off the mesh, or unknown).
bool HasPathOf(const dtCrowdAgent* agent) {
  // DetourCrowd replans on its own now and then; the agent keeps walking its path meanwhile.
  return agent != nullptr &&
         (agent->targetState == DT_CROWDAGENT_TARGET_VALID || (IsRequestInFlight(*agent) && agent->targetReplan));
}
// The counterpart of HasPathOf: a request in flight counts as pending unless it is a replan, so
// the two are never true together.
bool IsPathPendingOf(const dtCrowdAgent* agent) {
  return agent != nullptr && IsRequestInFlight(*agent) && !agent->targetReplan;
}

// The polygon and mesh point for `point`, searched in the mesh's query box; ref 0 when none.
dtPolyRef FindOnMesh(const NavMeshData& mesh, glm::vec3 point, glm::vec3& placed) {
  const glm::vec3 extents = mesh.GetQueryHalfExtents();
  dtPolyRef ref = 0;
  float nearest[3];
  mesh.GetDetourQuery()->findNearestPoly(glm::value_ptr(point), glm::value_ptr(extents), mesh.GetDetourFilter(), &ref,
                                         nearest);
  // `placed` is left untouched when no polygon was found, so callers must test the ref before
  // using it.
  if (ref != 0) placed = ToVec3(nearest);
  return ref;
}

// Corners are packed as x, y, z triples. From (0,0,0) through (3,0,0) and (3,0,4) the length is 3
// + 4 = 7; with no corners it is 0.
float PathLength(glm::vec3 from, const float* corners, int count) {
  float length = 0.0f;
  glm::vec3 previous = from;
  for (int i = 0; i < count; ++i) {
    const glm::vec3 corner = ToVec3(&corners[3 * i]);
    length += glm::distance(previous, corner);
    previous = corner;
  }
  return length;
}

dtCrowdAgentParams ToDetourParams(const NavAgentParams& agent, bool stopped) {
  dtCrowdAgentParams params{};
  params.radius = agent.radius;
  params.height = agent.height;
  params.maxAcceleration = agent.acceleration;
  // A halted agent keeps its path but is given no speed to follow it with.
  params.maxSpeed = stopped ? 0.0f : agent.speed;
  // Both ranges grow with the agent: a radius of 0.5 m looks 6 m around for neighbours and
  // optimizes the path up to 15 m ahead.
  params.collisionQueryRange = agent.radius * 12.0f;
  params.pathOptimizationRange = agent.radius * 30.0f;
  params.separationWeight = kSeparationWeight;
  params.updateFlags = kUpdateFlags;
  params.obstacleAvoidanceType = kAvoidanceType;
  // Filter 0 of the crowd, the same one MovePosition passes when it moves a corridor.
  params.queryFilterType = 0;
  params.userData = nullptr;
  return params;
}

}  // namespace

// The crowd comes from dtAllocCrowd and has to go back through Detour's own free function rather
// than delete.
void NavCrowd::CrowdDeleter::operator()(dtCrowd* crowd) const { dtFreeCrowd(crowd); }

std::unique_ptr<NavCrowd> NavCrowd::Create(std::shared_ptr<NavMeshData> mesh, const NavCrowdSettings& settings) {
  if (!mesh) {
    spdlog::error("NavCrowd::Create: no navigation mesh was given");
    return nullptr;
  }
  if (settings.maxAgents < 1 || settings.maxAgents > kMaxCrowdAgents) {
    spdlog::error("NavCrowd::Create: maxAgents is {}; it must be in 1..{}", settings.maxAgents, kMaxCrowdAgents);
    return nullptr;
  }
  // Written as a negated comparison so that NaN, for which every comparison is false, is refused
  // as well; isfinite then catches infinity.
  if (!(settings.maxAgentRadius > 0.0f) || !std::isfinite(settings.maxAgentRadius)) {
    spdlog::error("NavCrowd::Create: maxAgentRadius is {}; it must be > 0 m", settings.maxAgentRadius);
    return nullptr;
  }
  if (!(settings.arrivalTolerance >= 0.0f) || !std::isfinite(settings.arrivalTolerance)) {
    spdlog::error("NavCrowd::Create: arrivalTolerance is {}; it must be >= 0 m", settings.arrivalTolerance);
    return nullptr;
  }

  dtCrowd* crowd = dtAllocCrowd();
  if (!crowd || !crowd->init(settings.maxAgents, settings.maxAgentRadius, mesh->GetDetourNavMesh())) {
    // dtFreeCrowd accepts null, so this branch serves both a failed allocation and a failed init.
    dtFreeCrowd(crowd);
    spdlog::error("NavCrowd::Create: DetourCrowd could not be set up for {} agents", settings.maxAgents);
    return nullptr;
  }
  // Avoidance sampling: 7 directions, 2 rings, 3 refinements, DetourCrowd's "good" quality,
  // cheaper than its default 5 refinements and not visibly worse for a handful of agents.
  dtObstacleAvoidanceParams avoidance = *crowd->getObstacleAvoidanceParams(kAvoidanceType);
  avoidance.velBias = 0.5f;
  avoidance.adaptiveDivs = 7;
  avoidance.adaptiveRings = 2;
  avoidance.adaptiveDepth = 3;
  crowd->setObstacleAvoidanceParams(kAvoidanceType, &avoidance);

  return std::unique_ptr<NavCrowd>(new NavCrowd(std::move(mesh), settings, crowd));
}

// DetourCrowd holds a plain pointer to the mesh; the shared pointer kept here makes sure the mesh
// stays alive along with this object.
NavCrowd::NavCrowd(std::shared_ptr<NavMeshData> mesh, const NavCrowdSettings& settings, dtCrowd* crowd)
    : mesh_(std::move(mesh)), settings_(settings), crowd_(crowd) {}

NavCrowd::~NavCrowd() = default;

// [SECTION] Agents

NavAgentId NavCrowd::AddAgent(glm::vec3 position, const NavAgentParams& params) {
  // Disabled and off-mesh agents count too, so each of them has a slot waiting when it is placed
  // on the mesh again.
  if (static_cast<int>(agents_.size()) >= settings_.maxAgents) {
    spdlog::error("NavCrowd::AddAgent: the crowd is full ({} agents); raise NavCrowdSettings::maxAgents",
                  settings_.maxAgents);
    return {};
  }
  if (std::string problem = CheckParams(params); !problem.empty()) {
    spdlog::error("NavCrowd::AddAgent: {}", problem);
    return {};
  }
  if (!IsFinite(position)) {
    spdlog::error("NavCrowd::AddAgent: the position is not finite");
    return {};
  }
  // There is no lookup here to raise the revision, so it is done by hand.
  ++revision_;
  Agent agent;
  agent.params = params;
  agent.params.speed = std::max(params.speed, 0.0f);
  // May leave the agent off the mesh. It still gets a valid id, and IsOnMesh tells the difference.
  Place(agent, position);
  const NavAgentId id{nextId_++};
  agents_.emplace(id.value, agent);
  return id;
}

bool NavCrowd::RemoveAgent(NavAgentId id) {
  Agent* agent = Find(id);
  if (!agent) return false;
  // The slot has to be freed first: erasing the record would lose the index that names it.
  TakeOutOfCrowd(*agent);
  agents_.erase(id.value);
  return true;
}

bool NavCrowd::Contains(NavAgentId id) const { return Find(id) != nullptr; }

bool NavCrowd::SetParams(NavAgentId id, const NavAgentParams& params) {
  Agent* agent = Find(id);
  if (!agent) return false;
  // Checked before anything is stored, so refused parameters leave the old ones in force.
  if (std::string problem = CheckParams(params); !problem.empty()) {
    spdlog::error("NavCrowd::SetParams: {}", problem);
    return false;
  }
  agent->params = params;
  agent->params.speed = std::max(params.speed, 0.0f);
  PushParams(*agent);
  return true;
}

NavAgentParams NavCrowd::GetParams(NavAgentId id) const {
  const Agent* agent = Find(id);
  return agent ? agent->params : NavAgentParams{};
}

bool NavCrowd::SetSpeed(NavAgentId id, float speed) {
  Agent* agent = Find(id);
  if (!agent || !std::isfinite(speed)) return false;
  agent->params.speed = std::max(speed, 0.0f);
  PushParams(*agent);
  return true;
}

float NavCrowd::GetSpeed(NavAgentId id) const {
  const Agent* agent = Find(id);
  return agent ? agent->params.speed : 0.0f;
}

bool NavCrowd::SetEnabled(NavAgentId id, bool enabled) {
  Agent* agent = Find(id);
  if (!agent) return false;
  // Returning early matters for an agent that is walking: placing it again would cost it its path.
  // It also means that enabling an enabled agent that is off the mesh does not retry; Warp does.
  if (agent->enabled == enabled) return true;
  // Disabling gives up the crowd slot and the path with it. Parameters and the stopped flag live
  // in the record and survive, but after enabling the agent needs a new destination.
  agent->enabled = enabled;
  if (enabled)
    Place(*agent, agent->position);
  else
    TakeOutOfCrowd(*agent);
  return true;
}

bool NavCrowd::IsEnabled(NavAgentId id) const {
  const Agent* agent = Find(id);
  return agent && agent->enabled;
}

bool NavCrowd::SetStopped(NavAgentId id, bool stopped) {
  Agent* agent = Find(id);
  if (!agent) return false;
  // Stored even when the agent is off the mesh; Place reads it when the agent gets a slot again.
  agent->stopped = stopped;
  PushParams(*agent);
  if (dtCrowdAgent* crowdAgent = EditableCrowdAgent(*agent); crowdAgent && stopped) {
    // A top speed of 0 alone would let the agent brake at its acceleration. Clearing the actual,
    // the avoidance-adjusted and the desired velocity halts it at once.
    SetZero(crowdAgent->vel);
    SetZero(crowdAgent->nvel);
    SetZero(crowdAgent->dvel);
  }
  return true;
}

bool NavCrowd::IsStopped(NavAgentId id) const {
  const Agent* agent = Find(id);
  return agent && agent->stopped;
}

// [SECTION] Movement requests

bool NavCrowd::SetDestination(NavAgentId id, glm::vec3 destination) {
  Agent* agent = Find(id);
  return agent && RequestMove(*agent, destination, "NavCrowd::SetDestination");
}

bool NavCrowd::SetPath(NavAgentId id, const NavPath& path) {
  Agent* agent = Find(id);
  if (!agent || path.status == NavPathStatus::Invalid || path.corners.empty()) return false;
  // Only the last corner is used. The crowd plans its own route there, which may differ from the
  // corners given.
  return RequestMove(*agent, path.corners.back(), "NavCrowd::SetPath");
}

bool NavCrowd::ResetPath(NavAgentId id) {
  const Agent* agent = Find(id);
  if (!agent) return false;
  ClearMove(*agent);
  return true;
}

bool NavCrowd::Warp(NavAgentId id, glm::vec3 position) {
  Agent* agent = Find(id);
  if (!agent || !IsFinite(position)) return false;
  if (!agent->enabled) {
    // A disabled agent just remembers the spot and is placed there when enabled; the result tells
    // whether there is mesh at that point now.
    agent->position = position;
    glm::vec3 placed;
    return FindOnMesh(*mesh_, position, placed) != 0;
  }
  // Leaving and re-entering the crowd drops the path and the velocity. If there is no mesh at the
  // new position, the agent stays there off the mesh and the call returns false.
  TakeOutOfCrowd(*agent);
  Place(*agent, position);
  return agent->crowdIndex >= 0;
}

bool NavCrowd::MovePosition(NavAgentId id, glm::vec3 position) {
  Agent* agent = Find(id);
  if (!agent || !IsFinite(position)) return false;
  dtCrowdAgent* crowdAgent = EditableCrowdAgent(*agent);
  if (!crowdAgent) return false;
  // Slides the agent along the mesh surface towards the position and keeps its path. It can stop
  // short, at a mesh border for example, so the point reached is read back from the corridor.
  if (!crowdAgent->corridor.movePosition(glm::value_ptr(position), mesh_->GetDetourQuery(), crowd_->getFilter(0)))
    return false;
  const float* moved = crowdAgent->corridor.getPos();
  // The crowd steers from npos, which therefore has to agree with the start of the corridor.
  std::copy(moved, moved + 3, crowdAgent->npos);
  agent->position = ToVec3(moved);
  return true;
}

// [SECTION] Queries

bool NavCrowd::IsOnMesh(NavAgentId id) const {
  const Agent* agent = Find(id);
  return agent && agent->crowdIndex >= 0;
}

bool NavCrowd::HasPath(NavAgentId id) const {
  const Agent* agent = Find(id);
  return HasPathOf(agent ? CrowdAgent(*agent) : nullptr);
}

bool NavCrowd::IsPathPending(NavAgentId id) const {
  const Agent* agent = Find(id);
  return IsPathPendingOf(agent ? CrowdAgent(*agent) : nullptr);
}

NavPathStatus NavCrowd::GetPathStatus(NavAgentId id) const {
  if (!HasPath(id)) return NavPathStatus::Invalid;
  const dtCrowdAgent* crowdAgent = CrowdAgent(*Find(id));
  // When the target cannot be reached, the corridor ends at another polygon than the target's, and
  // the path is partial. HasPath above guarantees that both lookups succeed.
  return crowdAgent->corridor.getLastPoly() == crowdAgent->targetRef ? NavPathStatus::Complete : NavPathStatus::Partial;
}

std::optional<glm::vec3> NavCrowd::GetDestination(NavAgentId id) const {
  if (!HasPath(id) && !IsPathPending(id)) return std::nullopt;
  // This is the destination as snapped to the mesh by RequestMove, which can differ slightly from
  // the point the caller asked for.
  return ToVec3(CrowdAgent(*Find(id))->targetPos);
}

glm::vec3 NavCrowd::GetPosition(NavAgentId id) const {
  const Agent* agent = Find(id);
  if (!agent) return glm::vec3(0.0f);
  const dtCrowdAgent* crowdAgent = CrowdAgent(*agent);
  return crowdAgent ? ToVec3(crowdAgent->npos) : agent->position;
}

glm::vec3 NavCrowd::GetVelocity(NavAgentId id) const {
  const Agent* agent = Find(id);
  const dtCrowdAgent* crowdAgent = agent ? CrowdAgent(*agent) : nullptr;
  return crowdAgent ? ToVec3(crowdAgent->vel) : glm::vec3(0.0f);
}

std::optional<NavCrowd::Motion> NavCrowd::GetMotion(NavAgentId id) const {
  const Agent* agent = Find(id);
  const dtCrowdAgent* crowdAgent = agent ? CrowdAgent(*agent) : nullptr;
  // An empty result keeps an agent off the mesh distinct from one that is standing still.
  if (!crowdAgent) return std::nullopt;
  return Motion{ToVec3(crowdAgent->npos), ToVec3(crowdAgent->vel)};
}

// The bots ask these two every step: the agent is looked up once.
glm::vec3 NavCrowd::GetSteeringTarget(NavAgentId id) const {
  const Agent* agent = Find(id);
  if (!agent) return glm::vec3(0.0f);
  const dtCrowdAgent* crowdAgent = CrowdAgent(*agent);
  // The first look-ahead corner is the next point to walk to. Without a path the agent's own
  // position is returned, which gives the caller no direction to move in.
  if (HasPathOf(crowdAgent) && crowdAgent->ncorners > 0) return ToVec3(crowdAgent->cornerVerts);
  return crowdAgent ? ToVec3(crowdAgent->npos) : agent->position;  // GetPosition
}

float NavCrowd::GetRemainingDistance(NavAgentId id) const {
  const Agent* agent = Find(id);
  const dtCrowdAgent* crowdAgent = agent ? CrowdAgent(*agent) : nullptr;
  // Infinity while the first plan is outstanding, so that a test such as "remaining < 1" does not
  // take a fresh request for an arrival.
  if (IsPathPendingOf(crowdAgent)) return std::numeric_limits<float>::infinity();
  if (!HasPathOf(crowdAgent)) return 0.0f;
  // If Update raises the revision to 8 and measures 4.2 m, queries return 4.2 while it stays 8. A
  // SetSpeed call on any agent makes it 9, and the next query measures again.
  return agent->measuredAt == revision_ ? agent->measuredRemaining : RemainingDistance(*agent);
}

// [SECTION] Simulation

void NavCrowd::Update(float dt) {
  // Also refuses NaN. A zero step, as in a paused game, leaves the agents and the measured
  // distances as they are.
  if (!(dt > 0.0f) || !std::isfinite(dt)) return;
  const auto started = std::chrono::steady_clock::now();
  crowd_->update(dt, nullptr);
  // Raised after the step and before the loop, so distances measured below carry the new number
  // and older ones expire.
  ++revision_;

  for (auto& [key, agent] : agents_) {
    dtCrowdAgent* crowdAgent = EditableCrowdAgent(agent);
    if (!crowdAgent) continue;
    if (crowdAgent->state == DT_CROWDAGENT_STATE_INVALID) {
      // DetourCrowd lost the agent's polygon: treat it as off the mesh from now on.
      TakeOutOfCrowd(agent);
      continue;
    }
    agent.position = ToVec3(crowdAgent->npos);
    // Arrival is judged only on a settled path; an agent that is waiting for a plan or replanning
    // is left alone this step.
    if (crowdAgent->targetState != DT_CROWDAGENT_TARGET_VALID) continue;
    // The larger value wins: with a stopping distance of 0 and a tolerance of 0.1 m, the agent
    // arrives at 0.1 m instead of having to hit the point exactly.
    const float arrival = std::max(agent.params.stoppingDistance, settings_.arrivalTolerance);
    const float remaining = RemainingDistance(agent);
    if (remaining <= arrival) {
      ClearMove(agent);
    } else {
      agent.measuredRemaining = remaining;  // what the agent's walkers ask for next
      agent.measuredAt = revision_;
    }
  }
  updateWallSeconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

// [SECTION] Internals

NavCrowd::Agent* NavCrowd::Find(NavAgentId id) {
  // Non-const methods come through here even if they keep the result as a pointer to const, as
  // ResetPath does; const queries use the overload below and leave the measured distances valid.
  // An unknown id raises the number too, which costs no more than a new measurement.
  ++revision_;  // the caller is about to change the agent
  const auto it = agents_.find(id.value);
  return it == agents_.end() ? nullptr : &it->second;
}

const NavCrowd::Agent* NavCrowd::Find(NavAgentId id) const {
  const auto it = agents_.find(id.value);
  return it == agents_.end() ? nullptr : &it->second;
}

const dtCrowdAgent* NavCrowd::CrowdAgent(const Agent& agent) const {
  return agent.crowdIndex >= 0 ? crowd_->getAgent(agent.crowdIndex) : nullptr;
}

dtCrowdAgent* NavCrowd::EditableCrowdAgent(const Agent& agent) {
  return agent.crowdIndex >= 0 ? crowd_->getEditableAgent(agent.crowdIndex) : nullptr;
}

std::string NavCrowd::CheckParams(const NavAgentParams& params) const {
  // Returns the first problem found, or an empty string when there is none. NaN fails the
  // comparison, and infinity exceeds the finite maximum that Create insisted on.
  if (!(params.radius > 0.0f && params.radius <= settings_.maxAgentRadius))
    return fmt::format("radius is {}; it must be > 0 m and at most the crowd's maxAgentRadius of {} m", params.radius,
                       settings_.maxAgentRadius);
  if (!(params.height > 0.0f) || !std::isfinite(params.height))
    return fmt::format("height is {}; it must be > 0 m", params.height);
  // A negative speed passes on purpose: AddAgent and SetParams store it as 0.
  if (!std::isfinite(params.speed)) return "speed is not finite";
  if (!(params.acceleration >= 0.0f) || !std::isfinite(params.acceleration))
    return fmt::format("acceleration is {}; it must be >= 0 m/s²", params.acceleration);
  if (!(params.stoppingDistance >= 0.0f) || !std::isfinite(params.stoppingDistance))
    return fmt::format("stoppingDistance is {}; it must be >= 0 m", params.stoppingDistance);
  return {};
}

void NavCrowd::Place(Agent& agent, glm::vec3 position) {
  // The agent must not hold a slot when this is called, because the index is overwritten. Position
  // and index are first set to the off-mesh state, so each early return below leaves a consistent
  // record.
  agent.position = position;
  agent.crowdIndex = -1;
  glm::vec3 placed;
  if (FindOnMesh(*mesh_, position, placed) == 0) return;
  const dtCrowdAgentParams params = ToDetourParams(agent.params, agent.stopped);
  const int index = crowd_->addAgent(glm::value_ptr(placed), &params);
  if (index < 0) return;  // cannot happen: the crowd has a slot for every agent we hold
  agent.crowdIndex = index;
  // addAgent does its own search for the nearest polygon, so the position it settled on is read
  // back.
  agent.position = ToVec3(crowd_->getAgent(index)->npos);
}

void NavCrowd::TakeOutOfCrowd(Agent& agent) {
  if (agent.crowdIndex < 0) return;
  // Read before the removal, so the record keeps the last place the agent stood and SetEnabled can
  // put it back there.
  agent.position = ToVec3(crowd_->getAgent(agent.crowdIndex)->npos);
  crowd_->removeAgent(agent.crowdIndex);
  agent.crowdIndex = -1;
}

void NavCrowd::PushParams(const Agent& agent) {
  // Nothing to update off the mesh; Place builds the parameters from the record later.
  if (agent.crowdIndex < 0) return;
  const dtCrowdAgentParams params = ToDetourParams(agent.params, agent.stopped);
  crowd_->updateAgentParameters(agent.crowdIndex, &params);
}

void NavCrowd::ClearMove(const Agent& agent) {
  dtCrowdAgent* crowdAgent = EditableCrowdAgent(agent);
  if (!crowdAgent) return;
  crowd_->resetMoveTarget(agent.crowdIndex);
  // Resetting the target does not clear the actual velocity, so without these lines the agent
  // would coast on while braking.
  SetZero(crowdAgent->vel);
  SetZero(crowdAgent->nvel);
  SetZero(crowdAgent->dvel);
  crowdAgent->desiredSpeed = 0.0f;
  crowdAgent->ncorners = 0;
}

// All checks come before the request, so a refused target leaves the current path in place. True
// means that the request was accepted; the path is planned during later updates and may turn out
// partial.
bool NavCrowd::RequestMove(Agent& agent, glm::vec3 target, const char* caller) {
  if (!IsFinite(target)) return false;
  if (agent.crowdIndex < 0) {
    spdlog::debug("{}: the agent is disabled or off the navigation mesh", caller);
    return false;
  }
  glm::vec3 placed;
  const dtPolyRef ref = FindOnMesh(*mesh_, target, placed);
  if (ref == 0) {
    spdlog::debug("{}: ({}, {}, {}) is not on the navigation mesh", caller, target.x, target.y, target.z);
    return false;
  }
  return crowd_->requestMoveTarget(agent.crowdIndex, ref, glm::value_ptr(placed));
}

float NavCrowd::RemainingDistance(const Agent& agent) const {
  const dtCrowdAgent* crowdAgent = CrowdAgent(agent);
  if (!crowdAgent) return 0.0f;
  const glm::vec3 position = ToVec3(crowdAgent->npos);
  // The crowd's look-ahead corners usually reach the end already.
  const int count = crowdAgent->ncorners;
  // The end flag on the last look-ahead corner means that those corners cover the rest of the
  // path, which spares the longer query below.
  if (count > 0 && (crowdAgent->cornerFlags[count - 1] & DT_STRAIGHTPATH_END))
    return PathLength(position, crowdAgent->cornerVerts, count);

  std::array<float, 3 * kMaxRemainingCorners> corners{};
  int cornerCount = 0;
  const dtPathCorridor& corridor = crowdAgent->corridor;
  // Straightens the whole corridor from the agent to its target. The first corner returned is the
  // start itself and adds next to nothing to the length; corners beyond the 256th are not counted.
  crowd_->getNavMeshQuery()->findStraightPath(crowdAgent->npos, corridor.getTarget(), corridor.getPath(),
                                              corridor.getPathCount(), corners.data(), nullptr, nullptr, &cornerCount,
                                              kMaxRemainingCorners);
  return PathLength(position, corners.data(), cornerCount);
}

}  // namespace engine
