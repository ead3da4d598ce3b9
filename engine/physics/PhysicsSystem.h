#pragma once
// PhysicsSystem: the scene system that owns the scene's PhysicsWorld and ties it to the physics
// components (Rigidbody, the colliders, the joints).
//
// Index:
//   [SECTION] The step
//   [SECTION] Contact delivery
//   [SECTION] Queries
//
// [SECTION] The step. Scene::Tick runs every fixed step as: FixedUpdate of all components, then
// the systems' FixedStep in order (navigation 100, physics 200). The physics FixedStep:
//   1. syncs the world from the transforms: a body whose transform (or an ancestor) code moved is
//      teleported there (dynamic) or sent there (kinematic, arriving by the end of the step); a
//      collider whose transforms moved within its body, or a static collider that moved, is
//      placed again; layer changes, scale changes and re-parenting are picked up;
//   2. makes the joints that are due (Joint.h);
//   3. applies the MovePosition/MoveRotation requests made since the last step;
//   4. steps the world once by the fixed step;
//   5. writes the transforms of the dynamic bodies that moved (parents before children) and of
//      the bodies that a request moved;
//   6. delivers the contact callbacks of the step.
// Code moving a transform is noticed through Transform::worldStamp() for a body (it changes
// exactly when a transform on the body's chain, or the chain itself, changed) and through the
// change counts of the transforms between a collider and its body, so an idle step costs a stamp
// read per body and a short walk per collider and nothing more.
// A parked body (PhysicsWorld.h, "Stepping": kinematic, no enabled part, no joint to a dynamic
// body; a ragdoll bone while its ragdoll is off) with no move requested is not synced at all:
// step 1 leaves it stale in the world (PhysicsWorld::MarkStale), and the first call that reads or
// changes it finds it where its transform is at that moment, moving as the nearest body above it
// moved over the last step (PhysicsWorld::GetStepMotion: a bone goes as its fighter went, turning
// included; none above: at rest). So the animated bones of the living fighters cost no transform
// walk and no world call a step.
//
// [SECTION] Contact delivery. For every trigger event of the step, then every collision event,
// in the world's deterministic pair order: the callbacks of side A (the components of A's
// collider's object, then those of A's rigid body's object when it is another object), then side
// B. Trigger callbacks get the other Collider; collision callbacks get a Collision copied for the
// receiving side (Collision.h). Before every single call the system checks that both colliders
// still exist and are enabled and that the receiving component exists and is enabled on an
// active object, so a callback may DestroyImmediate or disable anything, itself or the other side
// included: nothing more is delivered to what it removed. (Destroy waits for the end of the
// frame, so its object still hears the rest of the step.) Components added during delivery hear
// of the events whose delivery to their object has not begun. A disabled or destroyed collider's
// contacts end silently (no exit callbacks). Callbacks must not step the scene.
//
// [SECTION] Queries (Physics.h has the static helpers game code uses). The same calls as
// PhysicsWorld's, with the same QueryFilter and RaycastHit (PhysicsTypes.h), plus the way from a
// hit to the components it names. They see the world as of the last step or SyncTransforms().
//
// Added to a scene on first use: Rigidbody and colliders do it when they join the world, and
// Physics's helpers do it for the active scene.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Handle.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/WorldFrame.h"

namespace engine {

class Collider;
class Component;
class GameObject;
class Joint;
class Rigidbody;
class Transform;
struct Collision;

class PhysicsSystem final : public SceneSystem {
 public:
  static constexpr int kOrder = 200;
  int order() const override { return kOrder; }

  /// The scene's physics system, added on first use.
  static PhysicsSystem& Of(Scene& scene);

  PhysicsSystem();

  PhysicsWorld& world() { return world_; }
  const PhysicsWorld& world() const { return world_; }

  // [SECTION] The step

  /// One physics step of `fixedDeltaTime` seconds (see the steps above). [Limit: > 0]
  void FixedStep(float fixedDeltaTime) override;
  /// Step 1 alone: brings the world up to the transforms now, for queries right after code moved
  /// things.
  void SyncTransforms();

  // [SECTION] Queries

  /// PhysicsWorld::Raycast on this scene's world.
  std::optional<RaycastHit> Raycast(const glm::vec3& origin, const glm::vec3& direction,
                                    float maxDistance = kUnlimitedRayDistance, const QueryFilter& filter = {}) const {
    return world_.Raycast(origin, direction, maxDistance, filter);
  }
  /// PhysicsWorld::RaycastAll on this scene's world.
  std::vector<RaycastHit> RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                     float maxDistance = kUnlimitedRayDistance, const QueryFilter& filter = {}) const {
    return world_.RaycastAll(origin, direction, maxDistance, filter);
  }
  /// The collider components PhysicsWorld::OverlapSphere finds, in its (id) order.
  std::vector<Collider*> OverlapSphere(const glm::vec3& centre, float radius, const QueryFilter& filter = {}) const;

  /// The collider component a world collider stands for; null once it is gone, and for an id of
  /// another world.
  Collider* ColliderOf(ColliderId collider) const;
  /// The collider component a hit of this world names (null as ColliderOf).
  Collider* ColliderOf(const RaycastHit& hit) const { return ColliderOf(hit.collider); }
  /// The rigid body of the collider a hit names; null for a static collider or one that is gone.
  Rigidbody* RigidbodyOf(const RaycastHit& hit) const;

  /// Bodies and colliders in the world (disabled colliders included), for tests and inspectors.
  std::size_t bodyCount() const { return bodies_.size(); }
  std::size_t colliderCount() const { return colliders_.size(); }

 private:
  friend class Collider;
  friend class Rigidbody;
  friend class Joint;

  // Colliders (called by Collider).
  void EnableCollider(Collider& collider);
  void DisableCollider(Collider& collider);
  void DestroyCollider(Collider& collider);
  void RefreshCollider(Collider& collider, bool reshape);
  // Bodies (called by Rigidbody).
  void AddBody(Rigidbody& body);
  void RemoveBody(Rigidbody& body);
  /// The body jumps to where its transform is now (Rigidbody::SetPosition/SetRotation).
  void TeleportBody(Rigidbody& body);
  // Joints (called by Joint).
  void AddJoint(Joint& joint);
  void RemoveJoint(Joint& joint);
  void RemakeJoint(Joint& joint);
  void TryCreateJoint(Joint& joint, bool complain);

  // Sync.
  void SyncBody(Rigidbody& body);
  /// The world's StaleBodySource: the body named by `key` (its registry slot and generation) where
  /// its transform is now, with its carrier's step motion; nothing once it is being destroyed.
  std::optional<PhysicsWorld::StaleBodyState> StaleStateOf(std::uint64_t key);
  void SyncCollider(Collider& collider);
  void PlaceCollider(Collider& collider, bool reshape);
  Rigidbody* BodyFor(const Collider& collider) const;
  /// Sets the body the collider is on, keeping the bodies' lists of their colliders with it.
  static void SetBodyOf(Collider& collider, Rigidbody* body);
  void WarnIfStaticBelowBody(const Collider& collider) const;
  void AttachCollidersBelow(Rigidbody& body);
  void SortBodiesByDepth();
  void WriteBackTransforms();

  // Delivery.
  void DeliverContacts();
  /// Calls the callbacks of `self`'s side about `other`: a trigger contact when `event` is null,
  /// else the collision as `self` sees it (`flip` when self is the event's b side). `self` and
  /// `other` are what the handles resolve to now.
  void DeliverSide(ContactPhase phase, const Handle<Collider>& selfHandle, const Handle<Collider>& otherHandle,
                   Collider* self, Collider* other, const CollisionEvent* event, bool flip);
  /// The components of the collider's object and of its body's object, Transform aside, whose
  /// class overrides a callback of the kind (ContactHook) — the rest would ignore the contact.
  void CollectReceivers(Collider& collider, uint8_t hook, std::vector<Handle<Component>>& out) const;
  /// Both colliders exist and are enabled.
  static bool Touching(const Collider* a, const Collider* b);

  PhysicsWorld world_;
  bool stepping_ = false;  // between the start of FixedStep and the end of delivery
  bool bodyOrderDirty_ = false;
  std::vector<Handle<Rigidbody>> bodies_;     // parents before children when not dirty
  std::vector<Handle<Collider>> colliders_;   // every collider with a world record
  std::vector<Handle<Joint>> joints_;         // enabled joints
  std::vector<Handle<Component>> receivers_;  // scratch of DeliverContacts
  std::uint64_t callbacksMade_ = 0;           // contact callbacks called so far
  std::vector<Collider*> scaledColliders_;    // scratch of SyncBody
};

}  // namespace engine
