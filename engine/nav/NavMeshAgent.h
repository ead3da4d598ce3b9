#pragma once

#include <cstdint>
#include <optional>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/nav/NavAgentId.h"
#include "engine/nav/NavAgentParams.h"
#include "engine/nav/NavPath.h"

namespace engine {

class NavCrowd;
class NavMeshSurface;
class NavigationSystem;

/// A character that walks the navigation mesh: a member of a surface's crowd (NavMeshSurface) that
/// follows paths, avoids the other agents and moves its object.
///
/// Joining. When the agent is enabled (and its object active) it joins the crowd of the surface
/// whose mesh is nearest to its object's position (less baseOffset), searching the mesh's query
/// box around it (NavMeshData::GetQueryHalfExtents: by default 2 * agentRadius + cellSize across
/// and agentHeight up and down), and snaps its object onto the mesh. When no mesh is that close it
/// stays enabled but off the mesh (isOnNavMesh false) until Warp, a re-enable, or a surface's new
/// crowd places it. Disabling, deactivating or destroying it takes it out of the crowd at once.
/// When its surface goes (disabled, RemoveData, destroyed) the agent is off the mesh.
///
/// Moving its object. After every crowd step (in the fixed step, before physics) the agent's object
/// is put at the agent's position plus baseOffset up, when updatePosition is on. The crowd owns the
/// position: moving the object by code while the agent is on the mesh does not move the agent, and
/// the next step puts the object back. Warp is the way to teleport. Rotation is left to the game
/// (angularSpeed is not used).
///
/// Pushing the object with physics (a knock-back: a bomb's blast, a boulder, a bouncer pad, a
/// ragdoll) follows one pattern, which AgentKnockback (engine/physics/AgentKnockback.h) carries
/// out: off the crowd (the agent disabled, the body dynamic), pushed by a force, flying and
/// landing under physics alone, then back on the mesh at the mesh point nearest to where it
/// landed (enable, Warp) and on towards the destination it had. Code moving the body another way
/// (a tween, a climb) does the same by hand: disable the agent first, enable and Warp it where the
/// body ends up.
///
/// A rigid body on the agent's object. The crowd owns the position, so it owns the body's motion
/// too: every time the agent puts its object where the crowd has it, the placed hook
/// (SetPlacedHook; the physics side installs one with RegisterPhysicsNavigation) gives a dynamic
/// body the agent's velocity. Without that a dynamic body would keep the speed gravity gave it in
/// every step and, set back onto the mesh each step a hair above the floor it never touches, fall
/// faster and faster through it.
///
/// Requests and queries behave as NavCrowd's (NavCrowd.h), and fail or answer defaults while the
/// agent is off the mesh or disabled: requests return false, queries return zero, false or the
/// object's own position. Settings are world-space values, not scaled by the object's transform;
/// they may be changed at any time and reach the crowd at once. Cloning (Instantiate) copies the
/// settings; a copy starts without a path and not halted, and joins a crowd when it is enabled.
class NavMeshAgent : public Component {
  ENGINE_COMPONENT(NavMeshAgent, Component)

 public:
  // [SECTION] Settings.

  /// Top speed along the path; negative values act as 0. [Units: m/s]
  float speed() const { return speed_; }
  void SetSpeed(float speed);
  /// Largest change of velocity per second. [Units: m/s²] [Limit: >= 0]
  float acceleration() const { return acceleration_; }
  void SetAcceleration(float acceleration);
  /// Kept for content; the game turns its bodies itself. [Units: degrees/s]
  float angularSpeed() const { return angularSpeed_; }
  void SetAngularSpeed(float degreesPerSecond) { angularSpeed_ = degreesPerSecond; }
  /// The agent stops and drops its path once the remaining distance is at most this. [Units: m]
  /// [Limit: >= 0]
  float stoppingDistance() const { return stoppingDistance_; }
  void SetStoppingDistance(float distance);
  /// Footprint radius for avoiding other agents. [Units: m] [Limit: > 0, <= the surface's
  /// maxAgentRadius]
  float radius() const { return radius_; }
  void SetRadius(float radius);
  /// [Units: m] [Limit: > 0]
  float height() const { return height_; }
  void SetHeight(float height);
  /// Kept for content. The crowd always slows an agent within two radii of its path's end, and
  /// counts it arrived within max(stoppingDistance, 0.1 m) of it.
  bool autoBraking() const { return autoBraking_; }
  void SetAutoBraking(bool autoBraking) { autoBraking_ = autoBraking; }
  /// Height of the object's origin above the agent's position on the mesh. [Units: m]
  float baseOffset() const { return baseOffset_; }
  void SetBaseOffset(float offset) { baseOffset_ = offset; }
  /// Whether the agent moves its object after each crowd step (on by default). When off, read
  /// nextPosition() and move the object yourself.
  bool updatePosition() const { return updatePosition_; }
  void SetUpdatePosition(bool update) { updatePosition_ = update; }

  /// Halt: a stopped agent keeps its path but does not move, and its velocity is zero. Kept while
  /// the agent is disabled or off the mesh. Releasing the halt resumes the path.
  bool isStopped() const { return isStopped_; }
  void SetIsStopped(bool stopped);

  // [SECTION] State.

  /// Enabled and placed on a mesh.
  bool isOnNavMesh() const;
  /// A destination or path was requested and the crowd has not planned it yet (it does at the
  /// next fixed step).
  bool pathPending() const;
  /// A path is being followed. False once the agent arrived (it drops its path).
  bool hasPath() const;
  /// Complete or Partial while the agent has a path, Invalid otherwise.
  NavPathStatus pathStatus() const;
  /// Distance left along the path; 0 without a path; +infinity while it is pending. [Units: m]
  float remainingDistance() const;
  /// [Units: m/s]
  glm::vec3 velocity() const;
  /// The next corner of the path; the agent's own position without a path. [Units: m]
  glm::vec3 steeringTarget() const;
  /// Where the agent is heading (the requested destination placed on the mesh) while a path is
  /// pending or followed; nothing otherwise. [Units: m]
  std::optional<glm::vec3> destination() const;
  /// The agent's position on the mesh (the object is put there plus baseOffset); off the mesh,
  /// the object's position less baseOffset. [Units: m]
  glm::vec3 nextPosition() const;
  /// The surface whose crowd the agent is in, or null.
  NavMeshSurface* navMeshSurface() const;

  // [SECTION] Requests. All return false, changing nothing, while the agent is off the mesh.

  /// Heads for `destination` placed on the mesh (within the mesh's query box); false when it
  /// cannot be placed. Pending until the next fixed step.
  bool SetDestination(glm::vec3 destination);
  /// Follows a path (from CalculatePath): the agent heads for its last corner. False for an
  /// Invalid or empty path.
  bool SetPath(const NavPath& path);
  /// Computes a path from the agent to `target` over its mesh into `path` (Complete, Partial, or
  /// Invalid with no corners). True when a path was found, complete or partial.
  bool CalculatePath(glm::vec3 target, NavPath& path) const;
  /// Drops the path; the agent stops at once.
  void ResetPath();
  /// Teleports the agent, and its object, to `position` placed on the nearest surface's mesh,
  /// dropping its path and velocity (the halt flag is kept). False when no mesh is near
  /// `position` (the agent then stays where it was, without its path) or the agent is disabled
  /// (move the object instead: enabling places the agent at it).
  bool Warp(glm::vec3 position);
  /// Slides the agent by `offset` over the mesh surface, keeping its path; walls stop the slide.
  /// It never leaves the mesh, so it is not a knock-back: pushes that throw the object go through
  /// AgentKnockback (see the class comment). [Units: m]
  bool Move(glm::vec3 offset);

  // [SECTION] The placed hook.

  /// Called with the agent and its velocity [Units: m/s] right after the agent put its object
  /// where the crowd has it (after every crowd step, and on joining, Warp and Move), while it is
  /// on a mesh and updatePosition is on. One hook for the process, set at start-up; null for none.
  using PlacedHook = void (*)(NavMeshAgent& agent, glm::vec3 velocity);
  static void SetPlacedHook(PlacedHook hook);
  /// The hook's memo on this agent: a component of the agent's object the hook found before, so
  /// that it need not search the object's components on every crowd step. Only the hook reads or
  /// writes it; it may name another object's component (a copy made by Instantiate may start
  /// with the original's), so the hook checks whose it is.
  Handle<Component>& placedHookMemo() { return placedHookMemo_; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class NavigationSystem;

  NavAgentParams MakeParams() const;
  NavCrowd* Crowd() const;
  NavigationSystem* System() const;
  // Joins the crowd of the surface whose mesh is nearest to `position`; false when none is near.
  bool Join(glm::vec3 position);
  void Leave();
  // The object's position less baseOffset: where the agent stands when it is not on a mesh.
  glm::vec3 ObjectFootPosition() const;
  // Puts the object at the agent's position (when updatePosition).
  void MoveObject();
  void PushParams();

  float speed_ = 3.5f;
  float acceleration_ = 8.0f;
  float angularSpeed_ = 120.0f;
  float stoppingDistance_ = 0.0f;
  float radius_ = 0.5f;
  float height_ = 2.0f;
  bool autoBraking_ = true;
  float baseOffset_ = 0.0f;
  bool updatePosition_ = true;
  bool isStopped_ = false;

  // Membership: the surface, the crowd it ran when the agent joined, and the agent's id in it.
  Handle<NavMeshSurface> surface_;
  std::uint64_t crowdSerial_ = 0;
  NavAgentId id_;
  bool registered_ = false;  // between OnEnable and OnDisable
  Handle<Component> placedHookMemo_;
};

}  // namespace engine
