#pragma once
// The physics world: rigid bodies, colliders, joints, queries and contact events on Bullet's
// discrete dynamics world. It works with plain ids, glm vectors and quaternions, so the
// components (Rigidbody, BoxCollider, SphereCollider, CapsuleCollider, MeshCollider) stay thin
// wrappers: each component owns one id and forwards its properties.
//
// Index:
//   [SECTION] The rules (ownership, stepping, contacts)
//   [SECTION] World settings
//   [SECTION] Bodies
//   [SECTION] Colliders
//   [SECTION] Joints
//   [SECTION] Queries
//   [SECTION] Step and events
//
// [SECTION] The rules
// - Ownership. The world owns everything it creates. Create* returns an id (none on failure, with
//   a log line saying why); Destroy* ends it at once. Ids are slot, generation and world
//   (PhysicsTypes.h): an id of something destroyed, or of another world, is refused with a log
//   line by every call and reads as false from *Exists. Bodies, colliders and joints can be created
//   and destroyed at any time except during Step (which never calls out, so that only happens from
//   another thread, and is refused with a log line).
// - Bodies and colliders. A body has no shape of its own: its colliders (solid and trigger alike)
//   make it up, each with its pose relative to the body. The centre of mass and inertia are
//   computed from the solid colliders (mass shared by volume) whenever colliders are added,
//   removed, enabled, disabled, reshaped or change trigger flag; moving a collider within its
//   body keeps them, so animated colliders cost nothing extra. Body poses are those of the
//   body's frame (its object's transform); body velocities are those of its centre of mass.
//   A collider with no body is static; triangle meshes are static only.
//   Destroying a body turns its colliders into static colliders where they stand (the component
//   layer re-attaches them to the next body up, or destroys them) and destroys its joints.
// - Which pairs meet. Two colliders are paired when their layers collide (LayerCollisionMatrix),
//   they are not on the same body, at least one of them is on a body, and, when neither is a
//   trigger, at least one is on a dynamic (non-kinematic) body. So two static colliders never
//   report, a trigger on a kinematic body sees static colliders, and kinematic bodies pass through
//   static geometry and each other.
// - Stepping. Step(dt) advances exactly one step of dt (no substeps: the engine's fixed step is
//   authoritative). Forces in the Force and Acceleration modes act during the next step;
//   Impulse and VelocityChange change the velocity at once. Kinematic moves
//   (MovePosition, MoveRotation) requested between steps take effect in the next step: the body
//   arrives exactly at the requested pose by the end of it and pushes dynamic bodies in its way.
//   A kinematic body with no enabled solid collider and no joint to a dynamic body (a ragdoll bone
//   while its ragdoll is off) has nothing to touch or push, so it is kept out of Bullet's world
//   and costs no broadphase work; its pose, velocity and joints read as for any kinematic body.
//   When such a parked body has no enabled trigger either, Step only notes its move (where it
//   stood, where it went, the step length) and leaves its Bullet body as it was; the first call
//   that reads or changes the body, or brings it back into Bullet's world, first replays the moves
//   noted since: the body takes the last pose and the velocity Bullet would have derived from the
//   last step's move, exactly (the same calls on the same values). So an animated ragdoll bone
//   costs a few copies a step until something asks about it. (Hence even the const readers may
//   write to a parked body: like every call here, they are for one thread at a time.)
//   The body's owner can go further and not move it at all (MarkStale): Step then leaves the
//   body alone, and the first call that reads or changes it (a move request included) asks the
//   world's StaleBodySource where the body is now and how fast it goes, and places it there as a
//   teleport with those velocities. A stale body costs a step nothing; Step never asks the source.
// - Contacts. After each step the world compares the set of touching collider pairs with the
//   previous step's and fills TriggerEvents() and CollisionEvents() with copied records; they stay
//   valid until the next Step. Nothing is ever called from inside Bullet. A pair counts as
//   touching when a contact point is within kContactOffset (solid pairs) or overlapping (pairs with
//   a trigger). Disabling or destroying a collider drops its contacts silently: no exit event is
//   sent to either side, and no later event names it. Re-enabling it starts afresh with Enter.
//   Pairs of sleeping bodies keep reporting Stay.
//   The event lists are not changed by destroying things while they are being delivered, so the
//   deliverer must check ColliderExists (or its own weak handles) before each delivery.
// - Drag. Linear and angular drag follow the usual rigid-body definition: each step, velocity is
//   multiplied by clamp(1 - drag * dt, 0, 1). Bullet's damping d scales velocity by (1 - d)^dt,
//   so the world sets d = 1 - clamp(1 - drag * dt, 0, 1)^(1 / dt) for the step length in use
//   (recomputed if the step length changes). Damping applies before the step's forces.
// - Bullet globals. Per-part layer filtering inside a body uses Bullet's global
//   gCompoundChildShapePairCallback and gCompoundCompoundChildShapePairCallback, which every
//   world sets to the same stateless function. Nothing else may set them.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/physics/Bounds.h"
#include "engine/physics/ContactTracker.h"
#include "engine/physics/LayerCollisionMatrix.h"
#include "engine/physics/PhysicsSlotTable.h"
#include "engine/physics/PhysicsTypes.h"

class btBroadphaseInterface;
class btCollisionDispatcher;
class btCollisionObject;
class btCollisionShape;
class btRigidBody;
class btDefaultCollisionConfiguration;
class btDiscreteDynamicsWorld;
class btSequentialImpulseConstraintSolver;
class btTransform;

namespace engine {

namespace physics_detail {
class FlatPlateContacts;
}

class PhysicsWorld {
 public:
  /// Solid pairs closer than this count as touching (resting contacts hover around 0).
  static constexpr float kContactOffset = 0.01f;  // [Units: metres]
  /// Rays longer than this are cut to it.
  static constexpr float kMaxRayDistance = 10000.0f;  // [Units: metres]
  /// Gravity of a new world.
  static constexpr glm::vec3 kDefaultGravity{0.0f, -9.81f, 0.0f};  // [Units: m/s^2]

  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // [SECTION] World settings

  void SetGravity(glm::vec3 gravity);  ///< [Units: m/s^2]
  glm::vec3 GetGravity() const;

  /// Replaces the layer matrix. Pairs that no longer collide end with exit events in the next step.
  void SetLayerCollisionMatrix(const LayerCollisionMatrix& matrix);
  const LayerCollisionMatrix& GetLayerCollisionMatrix() const { return layerMatrix_; }

  // [SECTION] Bodies

  /// Creates a body with no colliders yet. Fails (returns none) for a mass <= 0 or negative drag.
  BodyId CreateBody(const RigidbodyDesc& desc);
  /// Destroys the body and its joints; its colliders become static where they stand.
  void DestroyBody(BodyId body);
  bool BodyExists(BodyId body) const;

  /// The world pose of the body's frame.
  Pose GetBodyPose(BodyId body) const;
  /// The world position of the body's frame: GetBodyPose(body).position to the bit, without
  /// turning the rotation into a quaternion (fighters read their position several times a step).
  glm::vec3 GetBodyPosition(BodyId body) const;
  /// GetBodyPose for a body that is awake; none while it sleeps (IsSleeping).
  std::optional<Pose> AwakeBodyPose(BodyId body) const;
  /// Teleports the body: no velocity is derived from the jump, for kinematic bodies either.
  void SetBodyPose(BodyId body, const Pose& pose);
  /// World position of the centre of mass. [Units: metres]
  glm::vec3 GetCenterOfMass(BodyId body) const;

  /// Asks a kinematic body to be at `position` at the end of the next step, moving there with
  /// contact response. A dynamic body is teleported at the start of the next step instead.
  /// A later request before the step replaces an earlier one.
  void MovePosition(BodyId body, glm::vec3 position);
  /// As MovePosition, for the orientation.
  void MoveRotation(BodyId body, glm::quat rotation);
  /// MovePosition and MoveRotation in one call.
  void MoveTo(BodyId body, const Pose& pose);

  float GetMass(BodyId body) const;
  void SetMass(BodyId body, float mass);  ///< [Units: kg] [Limit: > 0]
  float GetDrag(BodyId body) const;
  void SetDrag(BodyId body, float drag);  ///< [Units: 1/s] [Limit: >= 0]; see "Drag" above
  float GetAngularDrag(BodyId body) const;
  void SetAngularDrag(BodyId body, float angularDrag);  ///< [Units: 1/s] [Limit: >= 0]
  /// RigidbodyDesc::rollingFriction; it applies to the contacts the next steps make.
  float GetRollingFriction(BodyId body) const;
  void SetRollingFriction(BodyId body, float rollingFriction);  ///< [Units: m] [Limit: >= 0]
  bool IsKinematic(BodyId body) const;
  void SetKinematic(BodyId body, bool kinematic);
  bool UsesGravity(BodyId body) const;
  void SetUseGravity(BodyId body, bool useGravity);
  RigidbodyConstraints GetConstraints(BodyId body) const;
  /// Frozen velocity components are zeroed at once.
  void SetConstraints(BodyId body, RigidbodyConstraints constraints);

  /// Linear velocity of the centre of mass. [Units: m/s]
  glm::vec3 GetVelocity(BodyId body) const;
  void SetVelocity(BodyId body, glm::vec3 velocity);
  /// [Units: rad/s], world axes.
  glm::vec3 GetAngularVelocity(BodyId body) const;
  void SetAngularVelocity(BodyId body, glm::vec3 angularVelocity);

  /// Pushes the body through its centre of mass, in world axes. Ignored by kinematic bodies.
  /// Force and Acceleration act over the next step; Impulse and VelocityChange change the
  /// velocity at once (GetVelocity shows it before the step).
  void AddForce(BodyId body, glm::vec3 force, ForceMode mode = ForceMode::Force);
  /// AddForce with the force given in the body's own axes.
  void AddRelativeForce(BodyId body, glm::vec3 force, ForceMode mode = ForceMode::Force);
  /// AddForce applied at a world point, which also turns the body.
  void AddForceAtPosition(BodyId body, glm::vec3 force, glm::vec3 position, ForceMode mode = ForceMode::Force);
  /// Turns the body, world axes. Acceleration acts over the next step; Force likewise; Impulse
  /// and VelocityChange change the angular velocity at once.
  void AddTorque(BodyId body, glm::vec3 torque, ForceMode mode = ForceMode::Force);
  /// AddTorque with the torque given in the body's own axes.
  void AddRelativeTorque(BodyId body, glm::vec3 torque, ForceMode mode = ForceMode::Force);

  /// How a body went over the last step, from where the step before left it to where the last
  /// one did: teleports and moves by code included, unlike the velocity Bullet integrates.
  struct BodyMotion {
    glm::vec3 centre{0.0f};           ///< centre of mass at the end of the last step [Units: metres]
    glm::vec3 velocity{0.0f};         ///< of the centre [Units: m/s]
    glm::vec3 angularVelocity{0.0f};  ///< [Units: rad/s], world axes
  };
  /// The body's motion over the last step (zero before its second step). For a body that was
  /// stale until the step's end, the motion its owner gave it (see StaleBodyState).
  BodyMotion GetStepMotion(BodyId body) const;

  /// What the owner of a stale body says of it when the world needs it (see "Stepping").
  struct StaleBodyState {
    Pose pose;
    glm::vec3 velocity{0.0f};         ///< of the body's frame [Units: m/s]
    glm::vec3 angularVelocity{0.0f};  ///< [Units: rad/s], world axes
  };
  /// Answers for a stale body from the key given to MarkStale; nothing: the body stays as it was.
  /// The body is no longer stale once asked. The source may call the world's readers (on other
  /// bodies) but must change nothing.
  using StaleBodySource = std::function<std::optional<StaleBodyState>(std::uint64_t key)>;
  void SetStaleBodySource(StaleBodySource source);
  /// Leaves a parked body's pose to its owner until the next call that reads or changes it (see
  /// "Stepping"). Only a body whose moves Step could note qualifies, with no move requested: for
  /// any other body this returns false and changes nothing. Moves the world noted itself are
  /// replayed first. Marking a stale body again only replaces the key.
  bool MarkStale(BodyId body, std::uint64_t key);

  /// Bodies at rest for a while sleep (no simulation cost) until something touches or moves them.
  bool IsSleeping(BodyId body) const;
  void WakeUp(BodyId body);

  // [SECTION] Colliders

  /// Creates a collider, static or on `desc.body`. Fails (returns none) for an unknown body, a
  /// layer outside 0..31, non-positive sizes, a mesh without triangles or a mesh on a body.
  ColliderId CreateCollider(const ColliderDesc& desc);
  /// Destroys the collider. Its contacts end silently (see the rules above).
  void DestroyCollider(ColliderId collider);
  bool ColliderExists(ColliderId collider) const;

  bool IsColliderEnabled(ColliderId collider) const;
  /// Disabling ends the collider's contacts silently; enabling starts them afresh.
  void SetColliderEnabled(ColliderId collider, bool enabled);
  bool IsColliderTrigger(ColliderId collider) const;
  void SetColliderTrigger(ColliderId collider, bool isTrigger);
  int GetColliderLayer(ColliderId collider) const;
  void SetColliderLayer(ColliderId collider, int layer);  ///< [Limit: 0..31]
  /// World pose for a static collider, pose relative to its body otherwise.
  void SetColliderPose(ColliderId collider, const Pose& pose);
  Pose GetColliderPose(ColliderId collider) const;
  /// Replaces the geometry and the object's scale.
  void SetColliderShape(ColliderId collider, const ColliderShape& shape, glm::vec3 scale);
  /// Moves the collider to another body (or none: static) with its new pose relative to it.
  void SetColliderBody(ColliderId collider, BodyId body, const Pose& pose);
  BodyId GetColliderBody(ColliderId collider) const;
  std::uint64_t GetColliderUserValue(ColliderId collider) const;

  /// The collider's world-space bounding box (also for a disabled collider).
  ColliderBounds GetColliderBounds(ColliderId collider) const;
  /// The point of the collider's world bounding box nearest `point` (`point` itself if inside).
  glm::vec3 ClosestPointOnBounds(ColliderId collider, glm::vec3 point) const;

  // [SECTION] Joints

  /// Hinge between two bodies (or a body and the world). Fails for unknown bodies, the same body
  /// twice, a zero axis or minAngle > maxAngle.
  JointId CreateHingeJoint(const HingeJointDesc& desc);
  /// Cone-twist joint between two bodies (or a body and the world).
  JointId CreateConeTwistJoint(const ConeTwistJointDesc& desc);
  /// Solver passes over the joint each step from the next step on; 0 is the default for joints
  /// (40) [Limit: >= 0]. Bullet solves each joint's rows as many times as it asks (its island's
  /// batch iterates as often as its most demanding joint), contacts the world's 10 times.
  void SetJointSolverIterations(JointId joint, int passes);
  void DestroyJoint(JointId joint);
  bool JointExists(JointId joint) const;
  /// Rotation of body B (or the world) relative to body A about the hinge axis, right-handed,
  /// 0 when the joint was made. [Units: degrees]; 0 for a joint that is not a hinge.
  float GetHingeAngle(JointId joint) const;

  // [SECTION] Queries

  /// The closest hit of the ray from `origin` along `direction` (need not be unit length) within
  /// `maxDistance` [Units: metres] (cut at kMaxRayDistance), on the colliders `filter` lets through.
  /// A ray starting inside a collider does not hit that collider. Nothing for a zero direction or
  /// a distance <= 0.
  /// Rays whose filter lets through only a few static colliders (the floor probes of the fighters,
  /// blood drops against "Ground") skip Bullet's broadphase walk over every limb in the arena and
  /// test those colliders directly (RayShortlist below); the answer is the same either way.
  std::optional<RaycastHit> Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance = kUnlimitedRayDistance,
                                    const QueryFilter& filter = {}) const;
  /// Whether Raycast with the same arguments would hit anything, found without working out the
  /// hit (a floor probe only asks whether there is ground): stops at the first collider hit.
  bool RaycastHits(glm::vec3 origin, glm::vec3 direction, float maxDistance = kUnlimitedRayDistance,
                   const QueryFilter& filter = {}) const;
  /// For a caster of many short rays under one filter (a particle system's drops): when the
  /// colliders `filter` lets through are few and static, fills `boxes` with their world boxes (as
  /// Raycast tests them, slack included) and returns true. A ray whose segment lies in no box
  /// then hits nothing, so it need not be cast. False (and `boxes` empty) when Raycast walks the
  /// broadphase for this filter: every ray must then be cast.
  bool RayTargetBoxes(const QueryFilter& filter, std::vector<Bounds>& boxes) const;
  /// Every collider the ray hits (its nearest hit each), nearest first.
  std::vector<RaycastHit> RaycastAll(glm::vec3 origin, glm::vec3 direction, float maxDistance = kUnlimitedRayDistance,
                                     const QueryFilter& filter = {}) const;
  /// Colliders `filter` lets through whose shape touches or lies inside the sphere
  /// [Units: metres], in id order.
  std::vector<ColliderId> OverlapSphere(glm::vec3 centre, float radius, const QueryFilter& filter = {}) const;

  // [SECTION] Step and events

  /// Advances the world by exactly one step of `dt` seconds [Limit: > 0] (0.02 in the game),
  /// then refreshes the event lists.
  void Step(float dt);

  /// Trigger enter/stay/exit events of the last step, in pair order. Valid until the next Step.
  const std::vector<TriggerEvent>& TriggerEvents() const { return contacts_.TriggerEvents(); }
  /// Collision enter/stay/exit events of the last step, in pair order. Valid until the next Step.
  const std::vector<CollisionEvent>& CollisionEvents() const { return contacts_.CollisionEvents(); }

  /// Wall-clock time spent in Step since the world was made [Units: s]: what the game's own
  /// benchmark sets against the whole frame (two clock reads a step, nothing else).
  double stepWallSeconds() const { return stepWallSeconds_; }

  std::size_t BodyCount() const { return bodies_.size(); }
  std::size_t ColliderCount() const { return colliders_.size(); }
  std::size_t JointCount() const { return joints_.size(); }

 private:
  struct BodyRecord;
  struct ColliderRecord;
  struct JointRecord;
  struct ObjectTag;
  class PairFilter;
  struct RayCollector;

  /// The record with its Bullet body up to date (see CatchUp).
  BodyRecord* FindBody(BodyId body, const char* caller) const;
  /// The record as it is: for calls that only note a request (MovePosition, MoveRotation).
  BodyRecord* FindBodyAsIs(BodyId body, const char* caller) const;
  ColliderRecord* FindCollider(ColliderId collider, const char* caller) const;
  JointRecord* FindJoint(JointId joint, const char* caller) const;
  bool RefuseDuringStep(const char* caller) const;

  // Bodies
  btTransform BodyTransform(const BodyRecord& body) const;
  void SetBodyTransform(BodyRecord& body, const btTransform& bodyFrame, bool teleport);
  void ComputeMassProperties(BodyRecord& body);
  void ApplyMassAndFlags(BodyRecord& body);
  void ApplyGravity(BodyRecord& body);
  void ApplyDamping(BodyRecord& body);
  void ApplyFactors(BodyRecord& body);
  void RebuildBody(BodyRecord& body);
  static bool NeedsBulletWorld(const BodyRecord& body);
  void PlaceInBulletWorld(BodyRecord& body);
  void SyncAttachedTriggers(BodyRecord& body);
  void UpdateBodyAabbs(BodyRecord& body);
  void WakeBodiesInBounds(const ColliderBounds& bounds);
  static bool WakingChanges(const btRigidBody& rigidBody);
  ColliderBounds BodyBounds(const BodyRecord& body) const;
  void PrepareForStep(BodyRecord& body, float dt);
  /// Keeps where the step left the body, for GetStepMotion.
  static void NoteStepEnd(BodyRecord& body, float dt);
  static bool CanDeferMoves(const BodyRecord& body);
  void DeferMoves(BodyRecord& body, float dt);
  /// Replays the moves Step only noted for a parked body (see "Stepping"); nothing when there are
  /// none. Const: it changes when the work is done, not what any reading returns.
  void CatchUp(const BodyRecord& body) const;
  /// Places a stale body where its owner says it is now (see MarkStale).
  void Refresh(const BodyRecord& body) const;

  // Colliders
  static bool ChildShapesMayCollide(const btCollisionShape* shape0, const btCollisionShape* shape1);
  static bool ValidateShape(const ColliderShape& shape, bool onBody, const char* caller);
  void BuildShape(ColliderRecord& collider, const ColliderShape& shape, glm::vec3 scale);
  /// The collider's pose in its body's frame (in the world for a static one), shape centre
  /// included: kept in the record (RefreshLocalTransform) whenever pose, scale or shape change.
  static const btTransform& ColliderLocalTransform(const ColliderRecord& collider);
  static void RefreshLocalTransform(ColliderRecord& collider);
  static void SetColliderRecordPose(ColliderRecord& collider, const Pose& pose);
  btTransform ColliderWorldTransform(const ColliderRecord& collider) const;
  ColliderBounds BoundsOf(const ColliderRecord& collider) const;
  void Detach(ColliderRecord& collider);
  void Attach(ColliderRecord& collider);
  template <typename Change>
  void Reconfigure(ColliderRecord& collider, Change&& change);
  void UpdateLayerMasks(ColliderRecord& collider);
  ColliderRecord* ColliderOfContact(const btCollisionObject* object, int childIndex) const;
  bool SphereTouches(const ColliderRecord& collider, glm::vec3 centre, float radius) const;

  // Queries: the objects a ray filter lets through, when they are few and all static, so that
  // Raycast can test them one by one instead of walking the broadphase (see Raycast in the .cpp).
  struct RayShortlist {
    std::uint32_t layerMask = 0;
    bool hitTriggers = false;
    bool usable = false;  // false: too many objects, or one that moves; walk the broadphase
    std::vector<const btCollisionObject*> objects;
  };
  const RayShortlist& RayShortlistFor(const QueryFilter& filter) const;
  /// Casts the collector's segment on what `filter` lets through (Raycast and RaycastHits).
  void CastRay(RayCollector& collector, const QueryFilter& filter) const;

  // Joints
  JointId AddJoint(std::unique_ptr<JointRecord> joint);
  void UpdateJointFrames(JointRecord& joint);
  void DestroyJointRecord(JointRecord& joint);

  // Step
  void CollectContacts();

  std::unique_ptr<btDefaultCollisionConfiguration> configuration_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<physics_detail::FlatPlateContacts> plateContacts_;  // registered in dispatcher_
  std::unique_ptr<btBroadphaseInterface> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<PairFilter> pairFilter_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;

  LayerCollisionMatrix layerMatrix_;
  ContactTracker contacts_;
  StaleBodySource staleSource_;
  float dampingStep_ = 0.02f;  // the step length the bodies' Bullet damping was computed for
  bool inStep_ = false;
  double stepWallSeconds_ = 0;
  std::uint32_t serial_;  // this world's number, stamped into its ids; unique in the process

  PhysicsSlotTable<BodyRecord, BodyId> bodies_;
  PhysicsSlotTable<ColliderRecord, ColliderId> colliders_;
  PhysicsSlotTable<JointRecord, JointId> joints_;
  std::vector<BodyRecord*> bodyOrder_;  // creation order, so each step walks bodies the same way
  // Dynamic bodies the last step left asleep or on their way to sleep: the only ones a wake-up
  // can change until the next step (see WakeBodiesInBounds).
  std::vector<BodyRecord*> drowsyBodies_;

  // Built on demand; all dropped when an object enters or leaves Bullet's world, which is when
  // the broadphase makes a proxy (its proxy counter moves) or the number of objects changes.
  mutable std::vector<RayShortlist> rayShortlists_;
  mutable int rayShortlistProxyCounter_ = -1;
  mutable int rayShortlistObjectCount_ = -1;
};

}  // namespace engine
