#include "engine/physics/Physics.h"

#include <spdlog/spdlog.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {

PhysicsSystem* ActiveSystem(const char* caller) {
  Scene* scene = Scene::ActiveOrNull();
  if (scene == nullptr) {
    spdlog::error("{}: no active scene; create an engine::Scene first", caller);
    return nullptr;
  }
  return &PhysicsSystem::Of(*scene);
}

}  // namespace

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, std::uint32_t layerMask,
                      RaycastHit& hit) {
  PhysicsSystem* system = ActiveSystem("Physics::Raycast");
  return system != nullptr && system->Raycast(origin, direction, maxDistance, layerMask, &hit);
}

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                      std::uint32_t layerMask) {
  return Raycast(origin, direction, maxDistance, layerMask, hit);
}

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, std::uint32_t layerMask) {
  PhysicsSystem* system = ActiveSystem("Physics::Raycast");
  return system != nullptr && system->Raycast(origin, direction, maxDistance, layerMask, nullptr);
}

std::vector<RaycastHit> Physics::RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                            std::uint32_t layerMask) {
  PhysicsSystem* system = ActiveSystem("Physics::RaycastAll");
  if (system == nullptr) return {};
  return system->RaycastAll(origin, direction, maxDistance, layerMask);
}

std::vector<Collider*> Physics::OverlapSphere(const glm::vec3& centre, float radius, std::uint32_t layerMask) {
  PhysicsSystem* system = ActiveSystem("Physics::OverlapSphere");
  if (system == nullptr) return {};
  return system->OverlapSphere(centre, radius, layerMask);
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
  PhysicsSystem* system = ActiveSystem("Physics::IgnoreLayerCollision");
  if (system == nullptr) return;
  LayerCollisionMatrix matrix = system->world().GetLayerCollisionMatrix();
  matrix.SetCollides(a, b, !ignore);  // logs out-of-range layers
  system->world().SetLayerCollisionMatrix(matrix);
}

bool Physics::GetIgnoreLayerCollision(int a, int b) {
  PhysicsSystem* system = ActiveSystem("Physics::GetIgnoreLayerCollision");
  return system != nullptr && !system->world().GetLayerCollisionMatrix().Collides(a, b);
}

glm::vec3 Physics::gravity() {
  PhysicsSystem* system = ActiveSystem("Physics::gravity");
  return system != nullptr ? system->world().GetGravity() : PhysicsWorld::kDefaultGravity;
}

void Physics::SetGravity(const glm::vec3& gravity) {
  if (PhysicsSystem* system = ActiveSystem("Physics::SetGravity")) {
    system->world().SetGravity(gravity);
  }
}

bool Physics::queriesHitTriggers() {
  PhysicsSystem* system = ActiveSystem("Physics::queriesHitTriggers");
  return system == nullptr || system->queriesHitTriggers();
}

void Physics::SetQueriesHitTriggers(bool hit) {
  if (PhysicsSystem* system = ActiveSystem("Physics::SetQueriesHitTriggers")) {
    system->SetQueriesHitTriggers(hit);
  }
}

void Physics::SyncTransforms() {
  if (PhysicsSystem* system = ActiveSystem("Physics::SyncTransforms")) system->SyncTransforms();
}

// The records' shortcuts to the transform that stands for what was touched.

Transform* Collision::transform() const {
  if (Rigidbody* body = rigidbody.Get()) return &body->transform();
  if (Collider* other = collider.Get()) return &other->transform();
  return nullptr;
}

Transform* RaycastHit::transform() const {
  if (Rigidbody* body = rigidbody.Get()) return &body->transform();
  if (Collider* hitCollider = collider.Get()) return &hitCollider->transform();
  return nullptr;
}

}  // namespace engine
