#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include <glm/vec3.hpp>

#include "engine/nav/NavAgentId.h"
#include "engine/nav/NavAgentParams.h"
#include "engine/nav/NavCrowdSettings.h"
#include "engine/nav/NavPath.h"

class dtCrowd;
struct dtCrowdAgent;

namespace engine {

class NavMeshData;

/// Agents walking on one navigation mesh, steered by DetourCrowd: each follows its path, keeps to
/// the mesh, and avoids the other agents of the crowd. The crowd owns the agents' positions: they
/// change in Update (and Warp, MovePosition), and whoever shows an agent in the world reads them
/// back after every Update.
///
/// Agent states, as the game sees them:
/// - enabled / disabled (SetEnabled): a disabled agent takes no part in the crowd, has no path,
///   and keeps the position it had (Warp may change it). Enabling places it on the mesh again.
/// - on the mesh or not (IsOnMesh): an enabled agent is on the mesh when its position was found
///   within the mesh's query box (NavMeshData::GetQueryHalfExtents) when it was added, enabled or
///   warped. An agent off the mesh stays where it is, and every movement request on it fails
///   (returns false) until a Warp or SetEnabled(true) places it on the mesh.
/// - path: none; pending (a destination was set, the crowd plans the path during the next
///   Update); or a path to follow. A path ends at the destination (Complete) or, when that cannot
///   be reached, at the reachable point nearest to it (Partial). Once the remaining distance along
///   the path is at most max(stoppingDistance, arrivalTolerance) the agent stops at once, its
///   velocity becomes zero and the path is dropped (HasPath false).
/// - stopped (SetStopped): a halted agent keeps its path and destination but does not move; its
///   velocity is zeroed at once. Releasing the halt resumes the path.
///
/// Calls with an id the crowd does not hold (never added, removed) do nothing: setters and
/// requests return false, queries return zero, false or empty. Non-finite positions are refused
/// the same way. Nothing here throws, and Update never fails, whatever the agents' state.
///
/// One crowd per mesh; the crowd shares ownership of the mesh, so the mesh outlives it. Main thread
/// only.
class NavCrowd {
 public:
  /// A crowd on `mesh`, or null (with an error line starting with "NavCrowd::Create:") when the
  /// mesh is null, a setting is outside its limits or DetourCrowd cannot be set up.
  static std::unique_ptr<NavCrowd> Create(std::shared_ptr<NavMeshData> mesh, const NavCrowdSettings& settings = {});
  ~NavCrowd();
  NavCrowd(const NavCrowd&) = delete;
  NavCrowd& operator=(const NavCrowd&) = delete;

  // [SECTION] Agents

  /// Adds an enabled agent at `position`, placed on the mesh when the mesh is near enough (see
  /// the class comment; IsOnMesh tells). Returns an invalid id, with a log line, when the
  /// parameters are outside their limits, the position is not finite or the crowd is full.
  NavAgentId AddAgent(glm::vec3 position, const NavAgentParams& params);
  /// Removes the agent; its id becomes stale. False when the crowd does not hold it.
  bool RemoveAgent(NavAgentId id);
  bool Contains(NavAgentId id) const;
  /// Agents held, enabled or not.
  int GetAgentCount() const { return static_cast<int>(agents_.size()); }

  /// Replaces all parameters (limits in NavAgentParams). False, changing nothing, when one is
  /// outside its limits.
  bool SetParams(NavAgentId id, const NavAgentParams& params);
  NavAgentParams GetParams(NavAgentId id) const;
  /// Top speed; negative values are stored as 0. [Units: m/s]
  bool SetSpeed(NavAgentId id, float speed);
  float GetSpeed(NavAgentId id) const;

  /// Disabling takes the agent out of the crowd (dropping its path); enabling puts it back at its
  /// last position, on the mesh if it is near enough. The halt flag is kept either way.
  bool SetEnabled(NavAgentId id, bool enabled);
  bool IsEnabled(NavAgentId id) const;

  /// Halts (true) or releases (false) the agent; see the class comment.
  bool SetStopped(NavAgentId id, bool stopped);
  bool IsStopped(NavAgentId id) const;

  // [SECTION] Movement requests

  /// Heads for `destination`, placed on the mesh (within the mesh's query box). The path is
  /// planned during the next Update (IsPathPending until then). False, keeping the current
  /// path, when the agent is disabled or off the mesh or the destination cannot be placed.
  bool SetDestination(NavAgentId id, glm::vec3 destination);
  /// Follows a path computed by NavMeshData::CalculatePath. The crowd does not take the corners
  /// as they are: it heads for the path's last corner and plans its own corridor there over the
  /// same mesh, which for a path computed from the agent's position is the same route. This keeps
  /// DetourCrowd's corridor, replanning and avoidance in charge of the walk. Pending until the
  /// next Update, like SetDestination. False for an Invalid or empty path, and as SetDestination.
  bool SetPath(NavAgentId id, const NavPath& path);
  /// Drops the path and destination; the agent stops at once (zero velocity). False when the
  /// crowd does not hold the agent.
  bool ResetPath(NavAgentId id);
  /// Teleports the agent to `position` placed on the mesh, dropping its path and velocity; the
  /// halt flag is kept. True when the agent is now on the mesh. On a disabled agent, sets the
  /// position it will be enabled at, and tells whether that position is on the mesh.
  bool Warp(NavAgentId id, glm::vec3 position);
  /// Slides the agent towards `position` over the mesh surface, keeping its path (a nudge that
  /// stays on the mesh; NavMeshAgent.h says how knock-backs that leave it work). Walls stop the
  /// move, so the agent ends at the reachable point nearest to `position`. False when disabled or
  /// off the mesh.
  bool MovePosition(NavAgentId id, glm::vec3 position);

  // [SECTION] Queries

  /// Enabled and placed on the mesh.
  bool IsOnMesh(NavAgentId id) const;
  /// A path exists and is being followed (also while the crowd replans it on its own).
  bool HasPath(NavAgentId id) const;
  /// A destination or path was requested and the crowd has not planned it yet.
  bool IsPathPending(NavAgentId id) const;
  /// Complete or Partial while the agent has a path, Invalid otherwise.
  NavPathStatus GetPathStatus(NavAgentId id) const;
  /// The requested destination placed on the mesh, while a path is pending or followed.
  std::optional<glm::vec3> GetDestination(NavAgentId id) const;

  /// Position on the mesh; for an agent out of the crowd, the last position it had or was given.
  /// [Units: m]
  glm::vec3 GetPosition(NavAgentId id) const;
  /// Current velocity; zero out of the crowd. [Units: m/s]
  glm::vec3 GetVelocity(NavAgentId id) const;
  /// GetPosition and GetVelocity of an agent on the mesh at one look-up (an agent's object follows
  /// it every step); none when it is not on the mesh (IsOnMesh). [Units: m, m/s]
  struct Motion {
    glm::vec3 position;
    glm::vec3 velocity;
  };
  std::optional<Motion> GetMotion(NavAgentId id) const;
  /// The next corner of the path, where the agent is heading now; its own position when it has
  /// no path. [Units: m]
  glm::vec3 GetSteeringTarget(NavAgentId id) const;
  /// Distance left along the path's corners to its end; 0 without a path; +infinity while the
  /// path is pending (not known yet). [Units: m]
  float GetRemainingDistance(NavAgentId id) const;

  // [SECTION] Simulation

  /// Advances every agent by `dt` seconds of game clock: plans requested paths, steers, avoids,
  /// moves, then stops agents that arrived. Values of `dt` that are not > 0 and finite do
  /// nothing. Called once per fixed step. [Units: s]
  void Update(float dt);
  /// Wall-clock time spent in Update since the crowd was made [Units: s], for benchmarks.
  double updateWallSeconds() const { return updateWallSeconds_; }

  const NavMeshData& GetMesh() const { return *mesh_; }
  const NavCrowdSettings& GetSettings() const { return settings_; }

 private:
  struct Agent {
    NavAgentParams params;
    bool enabled = true;
    bool stopped = false;
    int crowdIndex = -1;       // slot in dtCrowd while the agent is in it (enabled, on the mesh)
    glm::vec3 position{0.0f};  // kept while out of the crowd
    // The remaining distance Update measured, while nothing has changed since (see revision_).
    float measuredRemaining = 0.0f;
    std::uint64_t measuredAt = 0;
  };

  struct CrowdDeleter {
    void operator()(dtCrowd* crowd) const;
  };

  NavCrowd(std::shared_ptr<NavMeshData> mesh, const NavCrowdSettings& settings, dtCrowd* crowd);

  Agent* Find(NavAgentId id);
  const Agent* Find(NavAgentId id) const;
  const dtCrowdAgent* CrowdAgent(const Agent& agent) const;
  dtCrowdAgent* EditableCrowdAgent(const Agent& agent);
  std::string CheckParams(const NavAgentParams& params) const;
  // Puts the agent into the crowd at `position` if the mesh is near; else leaves it out.
  void Place(Agent& agent, glm::vec3 position);
  void TakeOutOfCrowd(Agent& agent);
  void PushParams(const Agent& agent);
  // Drops the move target and zeroes the agent's velocity.
  void ClearMove(const Agent& agent);
  bool RequestMove(Agent& agent, glm::vec3 target, const char* caller);
  float RemainingDistance(const Agent& agent) const;

  std::shared_ptr<NavMeshData> mesh_;
  NavCrowdSettings settings_;
  std::unique_ptr<dtCrowd, CrowdDeleter> crowd_;
  std::unordered_map<std::uint32_t, Agent> agents_;
  std::uint32_t nextId_ = 1;
  double updateWallSeconds_ = 0;
  // Moves on with every update and every change to an agent (each goes through the writable
  // Find), so a value measured at one revision holds while it stands.
  std::uint64_t revision_ = 1;
};

}  // namespace engine
