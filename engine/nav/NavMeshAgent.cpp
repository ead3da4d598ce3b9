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
  static NavMeshAgent::PlacedHook hook = nullptr;
  return hook;
}

}  // namespace

ENGINE_REFLECT(NavMeshAgent) {
  t.Field("speed", &NavMeshAgent::m_speed);
  t.Field("acceleration", &NavMeshAgent::m_acceleration);
  t.Field("angularSpeed", &NavMeshAgent::m_angularSpeed);
  t.Field("stoppingDistance", &NavMeshAgent::m_stoppingDistance);
  t.Field("radius", &NavMeshAgent::m_radius);
  t.Field("height", &NavMeshAgent::m_height);
  t.Field("autoBraking", &NavMeshAgent::m_autoBraking);
  t.Field("baseOffset", &NavMeshAgent::m_baseOffset);
  t.Field("updatePosition", &NavMeshAgent::m_updatePosition);
  t.Operation("ResetPath", &NavMeshAgent::ResetPath);
}

// [SECTION] Settings

void NavMeshAgent::SetSpeed(float speed) {
  m_speed = speed;
  if (NavCrowd* crowd = Crowd()) crowd->SetSpeed(m_id, speed);
}

void NavMeshAgent::SetAcceleration(float acceleration) {
  m_acceleration = acceleration;
  PushParams();
}

void NavMeshAgent::SetStoppingDistance(float distance) {
  m_stoppingDistance = distance;
  PushParams();
}

void NavMeshAgent::SetRadius(float radius) {
  m_radius = radius;
  PushParams();
}

void NavMeshAgent::SetHeight(float height) {
  m_height = height;
  PushParams();
}

void NavMeshAgent::SetIsStopped(bool stopped) {
  m_isStopped = stopped;
  if (NavCrowd* crowd = Crowd()) crowd->SetStopped(m_id, stopped);
}

// [SECTION] State

bool NavMeshAgent::isOnNavMesh() const {
  const NavCrowd* crowd = Crowd();
  return crowd && crowd->IsOnMesh(m_id);
}

bool NavMeshAgent::pathPending() const {
  const NavCrowd* crowd = Crowd();
  return crowd && crowd->IsPathPending(m_id);
}

bool NavMeshAgent::hasPath() const {
  const NavCrowd* crowd = Crowd();
  return crowd && crowd->HasPath(m_id);
}

NavPathStatus NavMeshAgent::pathStatus() const {
  const NavCrowd* crowd = Crowd();
  return crowd ? crowd->GetPathStatus(m_id) : NavPathStatus::Invalid;
}

float NavMeshAgent::remainingDistance() const {
  const NavCrowd* crowd = Crowd();
  return crowd ? crowd->GetRemainingDistance(m_id) : 0.0f;
}

glm::vec3 NavMeshAgent::velocity() const {
  const NavCrowd* crowd = Crowd();
  return crowd ? crowd->GetVelocity(m_id) : glm::vec3(0.0f);
}

glm::vec3 NavMeshAgent::steeringTarget() const {
  const NavCrowd* crowd = Crowd();
  return crowd && crowd->IsOnMesh(m_id) ? crowd->GetSteeringTarget(m_id) : nextPosition();
}

std::optional<glm::vec3> NavMeshAgent::destination() const {
  const NavCrowd* crowd = Crowd();
  return crowd ? crowd->GetDestination(m_id) : std::nullopt;
}

glm::vec3 NavMeshAgent::nextPosition() const {
  const NavCrowd* crowd = Crowd();
  return crowd && crowd->IsOnMesh(m_id) ? crowd->GetPosition(m_id) : ObjectFootPosition();
}

NavMeshSurface* NavMeshAgent::navMeshSurface() const { return Crowd() ? m_surface.Get() : nullptr; }

// [SECTION] Requests

bool NavMeshAgent::SetDestination(glm::vec3 destination) {
  NavCrowd* crowd = Crowd();
  return crowd && crowd->SetDestination(m_id, destination);
}

bool NavMeshAgent::SetPath(const NavPath& path) {
  NavCrowd* crowd = Crowd();
  return crowd && crowd->SetPath(m_id, path);
}

bool NavMeshAgent::CalculatePath(glm::vec3 target, NavPath& path) const {
  path = NavPath{};
  const NavCrowd* crowd = Crowd();
  if (!crowd || !crowd->IsOnMesh(m_id)) return false;
  path = crowd->GetMesh().CalculatePath(crowd->GetPosition(m_id), target);
  return path.status != NavPathStatus::Invalid;
}

void NavMeshAgent::ResetPath() {
  if (NavCrowd* crowd = Crowd()) crowd->ResetPath(m_id);
}

bool NavMeshAgent::Warp(glm::vec3 position) {
  if (!m_registered) return false;
  const bool wasOnMesh = isOnNavMesh();
  const glm::vec3 before = nextPosition();
  Leave();
  if (Join(position)) return true;
  if (wasOnMesh) Join(before);
  return false;
}

bool NavMeshAgent::Move(glm::vec3 offset) {
  NavCrowd* crowd = Crowd();
  if (!crowd || !crowd->MovePosition(m_id, crowd->GetPosition(m_id) + offset)) return false;
  MoveObject();
  return true;
}

// [SECTION] Lifecycle

void NavMeshAgent::OnEnable() {
  NavigationSystem* system = System();
  if (!system) return;
  system->AddAgent(*this);
  m_registered = true;
  Join(ObjectFootPosition());
}

void NavMeshAgent::OnDisable() {
  Leave();
  if (m_registered) {
    if (NavigationSystem* system = System()) system->RemoveAgent(*this);
    m_registered = false;
  }
}

void NavMeshAgent::OnDestroy() { Leave(); }

// [SECTION] Internals

NavAgentParams NavMeshAgent::MakeParams() const {
  NavAgentParams params;
  params.radius = m_radius;
  params.height = m_height;
  params.speed = m_speed;
  params.acceleration = m_acceleration;
  params.stoppingDistance = m_stoppingDistance;
  return params;
}

NavCrowd* NavMeshAgent::Crowd() const {
  const NavMeshSurface* surface = m_surface.Get();
  if (!surface || !m_id.IsValid() || surface->crowdSerial() != m_crowdSerial) return nullptr;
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
    const NavAgentId id = crowd ? crowd->AddAgent(position, params) : NavAgentId{};
    if (!id.IsValid()) continue;
    const float distance =
        crowd->IsOnMesh(id) ? glm::distance(crowd->GetPosition(id), position) : std::numeric_limits<float>::infinity();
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
  m_surface = best;
  m_crowdSerial = best->crowdSerial();
  m_id = bestId;
  best->crowd()->SetStopped(m_id, m_isStopped);
  MoveObject();
  return true;
}

void NavMeshAgent::Leave() {
  if (NavCrowd* crowd = Crowd()) crowd->RemoveAgent(m_id);
  m_surface.Reset();
  m_crowdSerial = 0;
  m_id = {};
}

glm::vec3 NavMeshAgent::ObjectFootPosition() const {
  return transform().position() - glm::vec3(0.0f, m_baseOffset, 0.0f);
}

void NavMeshAgent::MoveObject() {
  if (!m_updatePosition) return;
  const NavCrowd* crowd = Crowd();
  if (!crowd || !crowd->IsOnMesh(m_id)) return;
  const glm::vec3 target = crowd->GetPosition(m_id) + glm::vec3(0.0f, m_baseOffset, 0.0f);
  Transform& objectTransform = transform();
  // Unchanged positions are not written: systems that watch transforms for moves by code (physics)
  // should not see a resting agent as moved.
  if (objectTransform.position() != target) objectTransform.SetPosition(target);
  if (PlacedHook hook = PlacedHookSlot()) hook(*this, crowd->GetVelocity(m_id));
}

void NavMeshAgent::SetPlacedHook(PlacedHook hook) { PlacedHookSlot() = hook; }

void NavMeshAgent::PushParams() {
  if (NavCrowd* crowd = Crowd()) crowd->SetParams(m_id, MakeParams());
}

}  // namespace engine
