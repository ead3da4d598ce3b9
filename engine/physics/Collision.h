#pragma once
// Collision: what OnCollisionEnter/Stay/Exit receive (declared in engine/core/Component.h).
//
// A Collision is a copy made for one delivery, seen from the receiving side: "other" is the
// collider that was touched, normals point from the other collider towards this one, and the
// relative velocity is the other's minus this one's. The record is valid for the callback only;
// its references are weak handles, so they read as empty if the callback (or an earlier one)
// destroyed what they name.

#include <array>
#include <cstdint>
#include <span>

#include <glm/vec3.hpp>

#include "engine/core/Handle.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct Collision {
  /// The other collider.
  Handle<Collider> collider;
  /// The rigid body the other collider belongs to; empty when it is static.
  Handle<Rigidbody> rigidbody;
  /// The other collider's object.
  Handle<GameObject> gameObject;
  /// The receiving side's own collider (useful on a body with several).
  Handle<Collider> thisCollider;
  /// Velocity of the other body minus this body's, measured before the step resolved the contact
  /// (static colliders count as still). A ball falling onto a still floor sees it pointing up.
  /// On Exit it is the last value seen while touching. [Units: m/s]
  glm::vec3 relativeVelocity{0.0f};
  /// Number of valid entries of `contacts`: 1..kMaxContactPointsPerEvent, 0 on Exit.
  std::uint32_t contactCount = 0;
  /// World points where the two touch; normals point from the other collider towards this one.
  std::array<ContactPoint, kMaxContactPointsPerEvent> contacts{};

  /// Contact `index` [Limit: 0..contactCount-1].
  const ContactPoint& GetContact(std::uint32_t index) const { return contacts[index]; }
  std::span<const ContactPoint> Contacts() const { return {contacts.data(), contactCount}; }
  /// The other rigid body's transform, or the other collider's when it is static; null when gone.
  Transform* transform() const;
};

}  // namespace engine
