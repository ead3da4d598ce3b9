#pragma once
// Physics: static helpers on the active scene's physics (PhysicsSystem.h), for game code. Every
// query here is the same call as on PhysicsWorld and PhysicsSystem, with the same two types from
// PhysicsTypes.h:
//   QueryFilter  which colliders count: `layerMask` (bit n = layer n; kAllLayers by default) and
//                `hitTriggers` (true by default);
//   RaycastHit   one hit: point, normal, distance, and the ids of the collider and body hit.
// The components a hit names come from ColliderOf / RigidbodyOf / TransformOf.
//
//   // The floor below, on "Ground" only, ignoring trigger volumes:
//   const QueryFilter ground{.layerMask = Layers::GetMask({"Ground"}), .hitTriggers = false};
//   if (std::optional<RaycastHit> hit = Physics::Raycast(position, {0, -1, 0}, 0.45f, ground)) {
//     Collider* floor = Physics::ColliderOf(*hit);
//   }
//
// Queries see the world as of the last physics step (or Physics::SyncTransforms()). With no
// active scene every helper logs an error and finds nothing.

#include <optional>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/physics/PhysicsTypes.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;

class Physics {
 public:
  /// The closest hit of the ray from `origin` along `direction` (need not be unit length) within
  /// `maxDistance` [Units: metres], on the colliders `filter` lets through. A ray that starts
  /// inside a collider does not hit it.
  static std::optional<RaycastHit> Raycast(const glm::vec3& origin, const glm::vec3& direction,
                                           float maxDistance = kUnlimitedRayDistance, const QueryFilter& filter = {});
  /// Raycast(...).has_value(), for less: the hit is not worked out.
  static bool RaycastHits(const glm::vec3& origin, const glm::vec3& direction,
                          float maxDistance = kUnlimitedRayDistance, const QueryFilter& filter = {});
  /// Every collider the ray hits (its nearest hit each), nearest first.
  static std::vector<RaycastHit> RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                            float maxDistance = kUnlimitedRayDistance, const QueryFilter& filter = {});
  /// Colliders `filter` lets through whose shape touches or lies inside the sphere
  /// [Units: metres], in id order. The pointers are for immediate use.
  static std::vector<Collider*> OverlapSphere(const glm::vec3& centre, float radius, const QueryFilter& filter = {});

  /// The collider component a hit names; null once it is gone (or for a hit made on another
  /// scene's world).
  static Collider* ColliderOf(const RaycastHit& hit);
  /// The rigid body the hit collider belongs to; null for a static collider.
  static Rigidbody* RigidbodyOf(const RaycastHit& hit);
  /// The hit rigid body's transform, or the collider's when it is static; null when gone.
  static Transform* TransformOf(const RaycastHit& hit);

  /// Makes layers a and b pass through each other (or collide again), both ways; triggers
  /// between them stop too. Pairs already touching end with exit callbacks at the next step.
  /// [Limit: 0..31]
  static void IgnoreLayerCollision(int a, int b, bool ignore = true);
  static bool GetIgnoreLayerCollision(int a, int b);

  /// [Units: m/s^2]; (0, -9.81, 0) in a new scene.
  static glm::vec3 gravity();
  static void SetGravity(const glm::vec3& gravity);

  /// Brings the world up to the transforms now (otherwise done at the start of every step).
  static void SyncTransforms();
};

}  // namespace engine
