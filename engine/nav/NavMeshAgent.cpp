/*
 * Ties a scene object to one agent in a surface's crowd: settings are kept here and copied into
 * the crowd, and positions come back from the crowd to the object's transform. Joining picks a
 * crowd and records its surface, serial and agent id. Requests and queries go through Crowd(),
 * which checks those three and gives null when they no longer match, so each call then has a
 * neutral answer. Leave has to come before a new Join, which overwrites the id without removing
 * the old agent.
 */
#include "engine/nav/NavMeshAgent.h"

#include <limits>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavCrowd.h"
#include "engine/nav/NavMeshData.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/NavigationSystem.h"

namespace engine {

namespace {

NavMeshAgent::PlacedHook& PlacedHookSlot() {
  // One slot shared by all agents. Being local to the function, it is initialised on first use, so
  // a hook may be set during another file's static initialisation.
  static NavMeshAgent::PlacedHook hook = nullptr;
  return hook;
}

}  // namespace

ENGINE_REFLECT(NavMeshAgent) {
  t.Field("speed", &NavMeshAgent::speed_);
  t.Field("acceleration", &NavMeshAgent::acceleration_);
  t.Field("angularSpeed", &NavMeshAgent::angularSpeed_);
  t.Field("stoppingDistance", &NavMeshAgent::stoppingDistance_);
  t.Field("radius", &NavMeshAgent::radius_);
  t.Field("height", &NavMeshAgent::height_);
  t.Field("autoBraking", &NavMeshAgent::autoBraking_);
  t.Field("baseOffset", &NavMeshAgent::baseOffset_);
  t.Field("updatePosition", &NavMeshAgent::updatePosition_);
  t.Operation("ResetPath", &NavMeshAgent::ResetPath);
}

// [SECTION] Settings

void NavMeshAgent::SetSpeed(float speed) {
  // Stored even without a crowd; MakeParams hands it over at the next Join.
  speed_ = speed;
  if (NavCrowd* crowd = Crowd()) crowd->SetSpeed(id_, speed);
}

void NavMeshAgent::SetAcceleration(float acceleration) {
  acceleration_ = acceleration;
  PushParams();
}

void NavMeshAgent::SetStoppingDistance(float distance) {
  stoppingDistance_ = distance;
  PushParams();
}

void NavMeshAgent::SetRadius(float radius) {
  radius_ = radius;
  PushParams();
}

void NavMeshAgent::SetHeight(float height) {
  height_ = height;
  PushParams();
}

void NavMeshAgent::SetIsStopped(bool stopped) {
  isStopped_ = stopped;
  if (NavCrowd* crowd = Crowd()) crowd->SetStopped(id_, stopped);
}

// [SECTION] State

bool NavMeshAgent::isOnNavMesh() const {
  const NavCrowd* crowd = Crowd();
  return crowd && crowd->IsOnMesh(id_);
}

bool NavMeshAgent::pathPending() const {
  const NavCrowd* crowd = Crowd();
  return crowd && crowd->IsPathPending(id_);
}

bool NavMeshAgent::hasPath() const {
  const NavCrowd* crowd = Crowd();
  return crowd && crowd->HasPath(id_);
}

NavPathStatus NavMeshAgent::pathStatus() const {
  const NavCrowd* crowd = Crowd();
  return crowd ? crowd->GetPathStatus(id_) : NavPathStatus::Invalid;
}

float NavMeshAgent::remainingDistance() const {
  const NavCrowd* crowd = Crowd();
  // Zero also means having no crowd or no path, so it does not prove arrival by itself; a pending
  // path gives infinity.
  return crowd ? crowd->GetRemainingDistance(id_) : 0.0f;
}

glm::vec3 NavMeshAgent::velocity() const {
  const NavCrowd* crowd = Crowd();
  return crowd ? crowd->GetVelocity(id_) : glm::vec3(0.0f);
}

glm::vec3 NavMeshAgent::steeringTarget() const {
  const NavCrowd* crowd = Crowd();
  return crowd && crowd->IsOnMesh(id_) ? crowd->GetSteeringTarget(id_) : nextPosition();
}

std::optional<glm::vec3> NavMeshAgent::destination() const {
  const NavCrowd* crowd = Crowd();
  return crowd ? crowd->GetDestination(id_) : std::nullopt;
}

glm::vec3 NavMeshAgent::nextPosition() const {
  const NavCrowd* crowd = Crowd();
  return crowd && crowd->IsOnMesh(id_) ? crowd->GetPosition(id_) : ObjectFootPosition();
}

// Asks Crowd() first, so a surface whose crowd is gone or was replaced is not reported.
NavMeshSurface* NavMeshAgent::navMeshSurface() const { return Crowd() ? surface_.Get() : nullptr; }

// [SECTION] Requests

bool NavMeshAgent::SetDestination(glm::vec3 destination) {
  NavCrowd* crowd = Crowd();
  return crowd && crowd->SetDestination(id_, destination);
}

bool NavMeshAgent::SetPath(const NavPath& path) {
  NavCrowd* crowd = Crowd();
  return crowd && crowd->SetPath(id_, path);
}

bool NavMeshAgent::CalculatePath(glm::vec3 target, NavPath& path) const {
  // Cleared before the checks, so a failed call does not leave the caller with old corners.
  path = NavPath{};
  const NavCrowd* crowd = Crowd();
  if (!crowd || !crowd->IsOnMesh(id_)) return false;
  path = crowd->GetMesh().CalculatePath(crowd->GetPosition(id_), target);
  // A Partial path counts as success; callers that need to reach the target itself must check the
  // status.
  return path.status != NavPathStatus::Invalid;
}

void NavMeshAgent::ResetPath() {
  if (NavCrowd* crowd = Crowd()) crowd->ResetPath(id_);
}

bool NavMeshAgent::Warp(glm::vec3 position) {
  if (!registered_) return false;
  const bool wasOnMesh = isOnNavMesh();
  // Read before Leave: afterwards there is no crowd to ask, and nextPosition would fall back to
  // the object's transform.
  const glm::vec3 before = nextPosition();
  Leave();
  if (Join(position)) return true;
  // Puts the agent back where it stood, as a new crowd agent without its former path. An agent
  // that was on no mesh stays out of every crowd.
  if (wasOnMesh) Join(before);
  return false;
}

bool NavMeshAgent::Move(glm::vec3 offset) {
  NavCrowd* crowd = Crowd();
  // The offset starts from the crowd's position, not the transform's, since the two can differ
  // while updatePosition_ is off.
  if (!crowd || !crowd->MovePosition(id_, crowd->GetPosition(id_) + offset)) return false;
  MoveObject();
  return true;
}

// [SECTION] Lifecycle

void NavMeshAgent::OnEnable() {
  NavigationSystem* system = System();
  if (!system) return;
  system->AddAgent(*this);
  // Set whether or not Join succeeds, so an agent that found no mesh here can still be placed
  // later by Warp.
  registered_ = true;
  Join(ObjectFootPosition());
}

void NavMeshAgent::OnDisable() {
  Leave();
  if (registered_) {
    if (NavigationSystem* system = System()) system->RemoveAgent(*this);
    registered_ = false;
  }
}

// Harmless after OnDisable: Leave has already cleared the id, so there is nothing left to remove.
void NavMeshAgent::OnDestroy() { Leave(); }

// [SECTION] Internals

NavAgentParams NavMeshAgent::MakeParams() const {
  NavAgentParams params;
  params.radius = radius_;
  params.height = height_;
  params.speed = speed_;
  params.acceleration = acceleration_;
  params.stoppingDistance = stoppingDistance_;
  return params;
}

NavCrowd* NavMeshAgent::Crowd() const {
  const NavMeshSurface* surface = surface_.Get();
  // Ids start at 1 in every crowd, so an id from an earlier crowd could name a different agent in
  // its successor. Comparing the serial recorded at Join rules that out.
  if (!surface || !id_.IsValid() || surface->crowdSerial() != crowdSerial_) return nullptr;
  return surface->crowd();
}

NavigationSystem* NavMeshAgent::System() const {
  Scene* scene = gameObject().scene();
  return scene ? &scene->GetOrAddSystem<NavigationSystem>() : nullptr;
}

bool NavMeshAgent::Join(glm::vec3 position) {
  NavigationSystem* system = System();
  if (!system) return false;
  // Try every running crowd and keep the one that places the agent nearest to `position`.
  const NavAgentParams params = MakeParams();
  NavMeshSurface* best = nullptr;
  NavAgentId bestId;
  float bestDistance = std::numeric_limits<float>::infinity();
  for (NavMeshSurface* surface : system->GetSurfaces()) {
    NavCrowd* crowd = surface->crowd();
    // Each candidate crowd briefly holds a trial agent. One that is full or refuses the parameters
    // returns an invalid id and is skipped.
    const NavAgentId id = crowd ? crowd->AddAgent(position, params) : NavAgentId{};
    if (!id.IsValid()) continue;
    const float distance =
        crowd->IsOnMesh(id) ? glm::distance(crowd->GetPosition(id), position) : std::numeric_limits<float>::infinity();
    // An agent off the mesh has infinite distance, which is never below bestDistance, so it is
    // removed again. With distances 0.5, 0.2 and 0.3, the second replaces the first, whose trial
    // agent is removed, and the third is dropped, leaving one agent.
    if (distance < bestDistance) {
      if (best) best->crowd()->RemoveAgent(bestId);
      best = surface;
      bestId = id;
      bestDistance = distance;
    } else {
      crowd->RemoveAgent(id);
    }
  }
  if (!best) return false;
  // These three must be set before MoveObject, which finds the crowd through them.
  surface_ = best;
  crowdSerial_ = best->crowdSerial();
  id_ = bestId;
  // A new crowd agent starts unhalted, so the halt kept in the component is applied again.
  best->crowd()->SetStopped(id_, isStopped_);
  MoveObject();
  return true;
}

void NavMeshAgent::Leave() {
  if (NavCrowd* crowd = Crowd()) crowd->RemoveAgent(id_);
  surface_.Reset();
  crowdSerial_ = 0;
  id_ = {};
}

glm::vec3 NavMeshAgent::ObjectFootPosition() const {
  // Inverse of the offset in MoveObject: with baseOffset_ 0.5, a foot at height 2 puts the object
  // at 2.5, and this gives 2 again.
  return transform().position() - glm::vec3(0.0f, baseOffset_, 0.0f);
}

void NavMeshAgent::MoveObject() {
  if (!updatePosition_) return;
  const NavCrowd* crowd = Crowd();
  const std::optional<NavCrowd::Motion> motion = crowd ? crowd->GetMotion(id_) : std::nullopt;
  if (!motion) return;
  const glm::vec3 target = motion->position + glm::vec3(0.0f, baseOffset_, 0.0f);
  Transform& objectTransform = transform();
  // Unchanged positions are not written: systems that watch transforms for moves by code (physics)
  // should not see a resting agent as moved.
  if (objectTransform.position() != target) objectTransform.SetPosition(target);
  // Runs even when the transform was not written, so a resting agent still reports its velocity.
  if (PlacedHook hook = PlacedHookSlot()) hook(*this, motion->velocity);
}

void NavMeshAgent::SetPlacedHook(PlacedHook hook) { PlacedHookSlot() = hook; }

void NavMeshAgent::PushParams() {
  // The whole set is replaced at once; if one value is outside its limits, the crowd keeps its
  // previous set.
  if (NavCrowd* crowd = Crowd()) crowd->SetParams(id_, MakeParams());
}

}  // namespace engine
