#pragma once
// Physics: static helpers on the active scene's physics (PhysicsSystem.h): ray casts, sphere
// overlaps, the layer collision matrix and gravity. Queries see the world as of the last physics
// step (or Physics::SyncTransforms()), and hit triggers unless queriesHitTriggers is off.
// With no active scene they log an error and find nothing.

#include <cstdint>
#include <limits>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/physics/RaycastHit.h"

namespace engine {

class Collider;

class Physics {
 public:
  /// Every layer.
  static constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;
  /// Every layer but 2, "Ignore Raycast": the default mask of ray casts.
  static constexpr std::uint32_t kDefaultRaycastLayers = ~(1u << 2);
  /// A ray with no length limit (cut at PhysicsWorld::kMaxRayDistance).
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();

  /// The closest hit of the ray from `origin` along `direction` (need not be unit length) within
  /// `maxDistance` [Units: metres], on colliders whose layer is in `layerMask`. A ray that starts
  /// inside a collider does not hit it. Fills `hit` and returns true on a hit.
  static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, std::uint32_t layerMask,
                      RaycastHit& hit);
  /// The same, with the hit first and the limits last.
  static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                      float maxDistance = kInfinity, std::uint32_t layerMask = kDefaultRaycastLayers);
  /// Whether the ray hits anything.
  static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance = kInfinity,
                      std::uint32_t layerMask = kDefaultRaycastLayers);
  /// Every collider the ray hits (its nearest hit each), nearest first.
  static std::vector<RaycastHit> RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                            float maxDistance = kInfinity,
                                            std::uint32_t layerMask = kDefaultRaycastLayers);
  /// Colliders whose shape touches or lies inside the sphere [Units: metres], in the order they
  /// joined the world. The pointers are for immediate use.
  static std::vector<Collider*> OverlapSphere(const glm::vec3& centre, float radius,
                                              std::uint32_t layerMask = kAllLayers);

  /// Makes layers a and b pass through each other (or collide again), both ways; triggers
  /// between them stop too. Pairs already touching end with exit callbacks at the next step.
  /// [Limit: 0..31]
  static void IgnoreLayerCollision(int a, int b, bool ignore = true);
  static bool GetIgnoreLayerCollision(int a, int b);

  /// [Units: m/s^2]; (0, -9.81, 0) in a new scene.
  static glm::vec3 gravity();
  static void SetGravity(const glm::vec3& gravity);

  static bool queriesHitTriggers();
  static void SetQueriesHitTriggers(bool hit);

  /// Brings the world up to the transforms now (otherwise done at the start of every step).
  static void SyncTransforms();
};

}  // namespace engine
