/*
 * Forwards static calls to the active scene's PhysicsSystem, or to the world inside it.
 * ActiveSystem looks the scene up afresh on each call and logs under the caller's name when there
 * is none. Hits carry ids, so they are resolved against the scene active at that moment, not the
 * one the query ran in.
 */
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

std::optional<RaycastHit> Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                           const QueryFilter& filter) {
  PhysicsSystem* system = ActiveSystem("Physics::Raycast");
  if (system == nullptr) return std::nullopt;
  return system->Raycast(origin, direction, maxDistance, filter);
}

bool Physics::RaycastHits(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                          const QueryFilter& filter) {
  PhysicsSystem* system = ActiveSystem("Physics::RaycastHits");
  // Without a system the && stops before the world is reached, and the answer is no hit.
  return system != nullptr && system->world().RaycastHits(origin, direction, maxDistance, filter);
}

std::vector<RaycastHit> Physics::RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                            const QueryFilter& filter) {
  PhysicsSystem* system = ActiveSystem("Physics::RaycastAll");
  if (system == nullptr) return {};
  return system->RaycastAll(origin, direction, maxDistance, filter);
}

std::vector<Collider*> Physics::OverlapSphere(const glm::vec3& centre, float radius, const QueryFilter& filter) {
  PhysicsSystem* system = ActiveSystem("Physics::OverlapSphere");
  if (system == nullptr) return {};
  return system->OverlapSphere(centre, radius, filter);
}

Collider* Physics::ColliderOf(const RaycastHit& hit) {
  PhysicsSystem* system = ActiveSystem("Physics::ColliderOf");
  return system != nullptr ? system->ColliderOf(hit) : nullptr;
}

Rigidbody* Physics::RigidbodyOf(const RaycastHit& hit) {
  PhysicsSystem* system = ActiveSystem("Physics::RigidbodyOf");
  return system != nullptr ? system->RigidbodyOf(hit) : nullptr;
}

Transform* Physics::TransformOf(const RaycastHit& hit) {
  PhysicsSystem* system = ActiveSystem("Physics::TransformOf");
  if (system == nullptr) return nullptr;
  // The body is tried first because a collider can belong to a Rigidbody on an object above it,
  // and then the body's transform stands for the whole. A static collider has no body, so its own
  // is used.
  if (Rigidbody* body = system->RigidbodyOf(hit)) return &body->transform();
  if (Collider* collider = system->ColliderOf(hit)) return &collider->transform();
  return nullptr;
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
  PhysicsSystem* system = ActiveSystem("Physics::IgnoreLayerCollision");
  if (system == nullptr) return;
  // Edits a copy and hands the whole matrix back through the world's setter. If a layer is out of
  // range the copy stays as it was, and setting it changes no pair.
  LayerCollisionMatrix matrix = system->world().GetLayerCollisionMatrix();
  matrix.SetCollides(a, b, !ignore);  // logs out-of-range layers
  system->world().SetLayerCollisionMatrix(matrix);
}

bool Physics::GetIgnoreLayerCollision(int a, int b) {
  PhysicsSystem* system = ActiveSystem("Physics::GetIgnoreLayerCollision");
  // Collides is false for an out-of-range layer, so layer 32 reads as ignored here; with no active
  // scene the answer is false.
  return system != nullptr && !system->world().GetLayerCollisionMatrix().Collides(a, b);
}

glm::vec3 Physics::gravity() {
  PhysicsSystem* system = ActiveSystem("Physics::gravity");
  // The fallback is the world's default gravity, not zero.
  return system != nullptr ? system->world().GetGravity() : PhysicsWorld::kDefaultGravity;
}

void Physics::SetGravity(const glm::vec3& gravity) {
  if (PhysicsSystem* system = ActiveSystem("Physics::SetGravity")) {
    system->world().SetGravity(gravity);
  }
}

void Physics::SyncTransforms() {
  if (PhysicsSystem* system = ActiveSystem("Physics::SyncTransforms")) system->SyncTransforms();
}

// The contact record's shortcut to the transform that stands for what was touched.

Transform* Collision::transform() const {
  // A handle reads null once its component is destroyed, so a record whose body is gone falls
  // through to the collider, and then to null.
  if (Rigidbody* body = rigidbody.Get()) return &body->transform();
  if (Collider* other = collider.Get()) return &other->transform();
  return nullptr;
}

}  // namespace engine
