#include "engine/physics/PhysicsNavigation.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/AgentKnockback.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace engine {

namespace {

// Triggers and moving bodies are not part of the arena's standing geometry.
bool GivesGeometry(const Collider& collider) {
  if (collider.isTrigger()) return false;
  const Rigidbody* body = collider.attachedRigidbody();
  return body == nullptr || body->isKinematic();
}

float YawOf(const glm::vec3& forward) { return glm::degrees(std::atan2(forward.x, forward.z)); }

// A box is upright when its local up stays within about half a degree of the world's.
bool IsUpright(const Transform& transform) { return transform.up().y > 0.99996f; }

void AddBox(const BoxCollider& box, NavMeshSource& source) {
  const Transform& transform = box.transform();
  const glm::vec3 halfExtents = 0.5f * box.size() * glm::abs(transform.lossyScale());
  if (!(halfExtents.x > 0.0f && halfExtents.y > 0.0f && halfExtents.z > 0.0f)) return;
  if (IsUpright(transform)) {
    NavObstacleBox obstacle;
    obstacle.center = transform.TransformPoint(box.center());
    obstacle.halfExtents = halfExtents;
    obstacle.yawDegrees = YawOf(transform.forward());
    source.AddObstacleBox(obstacle);
    return;
  }
  std::vector<glm::vec3> corners = GetBoxCorners(NavObstacleBox{box.center(), 0.5f * box.size(), 0.0f});
  for (glm::vec3& corner : corners) corner = transform.TransformPoint(corner);
  source.AddTriangles(corners, GetBoxTriangleIndices());
}

void AddSphere(const SphereCollider& sphere, NavMeshSource& source) {
  const Transform& transform = sphere.transform();
  const glm::vec3 scale = glm::abs(transform.lossyScale());
  const float radius = sphere.radius() * std::max({scale.x, scale.y, scale.z});
  if (!(radius > 0.0f)) return;
  NavObstacleBox obstacle;
  obstacle.center = transform.TransformPoint(sphere.center());
  obstacle.halfExtents = glm::vec3(radius);
  obstacle.yawDegrees = YawOf(transform.forward());
  source.AddObstacleBox(obstacle);
}

void AddCapsule(const CapsuleCollider& capsule, NavMeshSource& source) {
  const Transform& transform = capsule.transform();
  const glm::vec3 scale = glm::abs(transform.lossyScale());
  // The capsule's own axis and its two cross axes, in the object's frame.
  glm::vec3 axis(0.0f, 1.0f, 0.0f);
  float along = scale.y;
  float across = std::max(scale.x, scale.z);
  if (capsule.direction() == CapsuleDirection::X) {
    axis = glm::vec3(1.0f, 0.0f, 0.0f);
    along = scale.x;
    across = std::max(scale.y, scale.z);
  } else if (capsule.direction() == CapsuleDirection::Z) {
    axis = glm::vec3(0.0f, 0.0f, 1.0f);
    along = scale.z;
    across = std::max(scale.x, scale.y);
  }
  const float radius = capsule.radius() * across;
  const float halfLength = std::max(0.5f * capsule.height() * along, radius);
  if (!(radius > 0.0f)) return;
  // An upright box around it: tall when it stands, long along its heading when it lies.
  const glm::vec3 worldAxis = transform.TransformDirection(axis);
  const float rise = std::abs(worldAxis.y);
  const glm::vec3 flat(worldAxis.x, 0.0f, worldAxis.z);
  NavObstacleBox obstacle;
  obstacle.center = transform.TransformPoint(capsule.center());
  if (glm::length(flat) < 1e-3f) {
    obstacle.halfExtents = glm::vec3(radius, halfLength, radius);
    obstacle.yawDegrees = YawOf(transform.forward());
  } else {
    const float spread = (halfLength - radius) * glm::length(flat);
    obstacle.halfExtents = glm::vec3(radius, radius + (halfLength - radius) * rise, radius + spread);
    obstacle.yawDegrees = YawOf(flat);
  }
  source.AddObstacleBox(obstacle);
}

void AddMesh(const MeshCollider& meshCollider, NavMeshSource& source) {
  const std::shared_ptr<const TriangleMesh> mesh = meshCollider.mesh();
  if (mesh == nullptr || mesh->indices.empty()) return;
  const Transform& transform = meshCollider.transform();
  std::vector<glm::vec3> vertices = mesh->vertices;
  for (glm::vec3& vertex : vertices) vertex = transform.TransformPoint(vertex);
  source.AddTriangles(vertices, mesh->indices);
}

template <class C>
void Register(void (*add)(const C&, NavMeshSource&)) {
  NavMeshSurface::RegisterGeometryCollector(C::StaticType(), [add](Component& component, NavMeshSource& source) {
    const C& collider = static_cast<const C&>(component);
    if (GivesGeometry(collider)) add(collider, source);
  });
}

// The crowd owns where the object is, and so how fast its body moves.
// The object's first rigid body, remembered on the agent: a fighter's object has a dozen
// components, and looking through them every crowd step cost more than the rest of the move.
// Components only join at the end of the list, so the remembered body stays the first one until it
// is destroyed (its handle then reads null and the search runs again).
Rigidbody* BodyOf(NavMeshAgent& agent) {
  Handle<Component>& memo = agent.placedHookMemo();
  auto* body = static_cast<Rigidbody*>(memo.Get());  // only this hook writes it: a Rigidbody or none
  if (body != nullptr && &body->gameObject() == &agent.gameObject()) return body;
  body = agent.gameObject().GetComponent<Rigidbody>();
  memo = body;
  return body;
}

void CarryBody(NavMeshAgent& agent, glm::vec3 velocity) {
  Rigidbody* body = BodyOf(agent);
  if (body != nullptr && !body->isKinematic()) body->SetVelocity(velocity);
}

}  // namespace

void RegisterPhysicsNavigation() {
  Register<BoxCollider>(&AddBox);
  Register<SphereCollider>(&AddSphere);
  Register<CapsuleCollider>(&AddCapsule);
  Register<MeshCollider>(&AddMesh);
  NavMeshAgent::SetPlacedHook(&CarryBody);
  TypeRegistry::Register<AgentKnockback>();
}

}  // namespace engine
