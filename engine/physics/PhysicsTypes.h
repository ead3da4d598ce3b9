#pragma once
// Plain data shared by the physics world and its callers: handles, descriptions of bodies,
// colliders and joints, query results and contact events. Nothing here touches Bullet, so the
// component layer (Rigidbody, BoxCollider, ...) can include it freely.
//
// Conventions, stated once for the whole physics layer: right-handed, Y up, metres, kilograms,
// seconds. Angles that a designer types (joint limits) are degrees; angular velocities are radians
// per second, as rigid-body APIs usually give them. Quaternions are glm::quat (w, x, y, z).
//
// Index:
//   [SECTION] Handles
//   [SECTION] Layers
//   [SECTION] Rigid bodies
//   [SECTION] Colliders
//   [SECTION] Joints
//   [SECTION] Queries
//   [SECTION] Contact events

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine {

// [SECTION] Handles

/// An opaque id naming one body, collider or joint of a PhysicsWorld. It is made like the engine's
/// object handles (engine/core/Handle.h): the slot its record occupies in the world's table, the
/// generation of that slot, and the world that made it. A slot's generation changes whenever the
/// slot is freed, so a stale id (its thing destroyed, the slot perhaps reused since) never names
/// the slot's next occupant; the world number refuses an id made by another world. Checking an id
/// is an array index and two compares, no hash lookup (`BodyExists`, `ColliderExists`,
/// `JointExists`). A default id (generation 0) means "none".
///
/// Ids order by slot (then generation, then world). Slots are reused, so that order is
/// deterministic for a replayed game but is not creation order.
template <typename Tag>
struct PhysicsHandle {
  std::uint32_t slot = 0;        ///< index in the world's table of this kind
  std::uint32_t generation = 0;  ///< of the slot when the id was made; 0: none
  std::uint32_t world = 0;       ///< the serial number of the world that made it

  constexpr bool IsValid() const { return generation != 0; }
  constexpr explicit operator bool() const { return IsValid(); }
  friend constexpr bool operator==(PhysicsHandle, PhysicsHandle) = default;
  friend constexpr auto operator<=>(PhysicsHandle, PhysicsHandle) = default;
};

using BodyId = PhysicsHandle<struct PhysicsBodyTag>;
using ColliderId = PhysicsHandle<struct PhysicsColliderTag>;
using JointId = PhysicsHandle<struct PhysicsJointTag>;

/// A position and orientation. Poses of bodies and static colliders are in world space; poses of
/// colliders attached to a body are relative to the body's frame (its object's transform).
struct Pose {
  glm::vec3 position{0.0f};                    ///< [Units: metres]
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};  ///< unit quaternion (w, x, y, z)
};

// [SECTION] Layers

/// Colliders live on one of 32 layers; which pairs of layers meet is a LayerCollisionMatrix.
inline constexpr int kPhysicsLayerCount = 32;
/// A layer mask is one bit per layer (bit n = layer n). This is the one "every layer" mask of the
/// engine: queries, particle collisions and the collision matrix all start from it.
inline constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;

/// The mask holding only `layer` [Limit: 0..31].
constexpr std::uint32_t LayerBit(int layer) { return 1u << static_cast<unsigned>(layer); }

// [SECTION] Rigid bodies

/// How AddForce and AddTorque interpret their amount. With a body of mass m over one step dt:
///   Force:          velocity changes by F * dt / m   (newtons; newton-metres for torque)
///   Impulse:        velocity changes by I / m        (newton-seconds)
///   Acceleration:   velocity changes by a * dt       (metres per second squared), mass ignored
///   VelocityChange: velocity changes by dv           (metres per second), mass ignored
/// For torque, m is the inertia tensor and the velocity is the angular velocity (radians per
/// second).
enum class ForceMode : std::uint8_t { Force, Impulse, Acceleration, VelocityChange };

/// Degrees of freedom a body may not use, about or along the WORLD axes. Frozen velocity
/// components stay zero whatever forces, contacts or velocity setters do. Bit values follow the
/// usual rigid-body component convention so serialised masks carry over.
enum class RigidbodyConstraints : std::uint32_t {
  None = 0,
  FreezePositionX = 1u << 1,
  FreezePositionY = 1u << 2,
  FreezePositionZ = 1u << 3,
  FreezeRotationX = 1u << 4,
  FreezeRotationY = 1u << 5,
  FreezeRotationZ = 1u << 6,
  FreezePosition = (1u << 1) | (1u << 2) | (1u << 3),
  FreezeRotation = (1u << 4) | (1u << 5) | (1u << 6),
  FreezeAll = (1u << 1) | (1u << 2) | (1u << 3) | (1u << 4) | (1u << 5) | (1u << 6),
};

constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
/// True when every bit of `flags` is set in `constraints`.
constexpr bool HasConstraint(RigidbodyConstraints constraints, RigidbodyConstraints flags) {
  return (static_cast<std::uint32_t>(constraints) & static_cast<std::uint32_t>(flags)) ==
         static_cast<std::uint32_t>(flags);
}

/// Everything needed to create a body. No reference to the description is retained.
/// A body has no shape of its own: colliders attached to it (CreateCollider with `body` set) make
/// it up, and its centre of mass and inertia follow from them.
struct RigidbodyDesc {
  Pose pose;                  ///< world pose of the body's frame (its object's transform)
  float mass = 1.0f;          ///< [Units: kg] [Limit: > 0]
  float drag = 0.0f;          ///< linear drag [Units: 1/s] [Limit: >= 0]; see PhysicsWorld::SetDrag
  float angularDrag = 0.05f;  ///< angular drag [Units: 1/s] [Limit: >= 0]
  /// Resistance to rolling on what the body touches (Bullet's rolling friction, as
  /// each contact combines it with the other side's friction): a limb lying on a flat floor stops
  /// instead of rolling about its long axis [Units: m] [Limit: >= 0]
  float rollingFriction = 0.0f;
  bool isKinematic = false;  ///< moved only by MovePosition/MoveRotation/SetBodyPose; pushes others
  bool useGravity = true;
  RigidbodyConstraints constraints = RigidbodyConstraints::None;
  glm::vec3 velocity{0.0f};         ///< initial linear velocity [Units: m/s]
  glm::vec3 angularVelocity{0.0f};  ///< initial angular velocity [Units: rad/s]
};

// [SECTION] Colliders

enum class ShapeType : std::uint8_t { Box, Sphere, Capsule, Mesh };

/// Triangles for a mesh collider, in the collider's own frame. Three indices per triangle.
struct TriangleMesh {
  std::vector<glm::vec3> vertices;  ///< [Units: metres]
  std::vector<std::uint32_t> indices;
};

/// The geometry of one collider, before the object's scale is applied. Only the fields of its
/// `type` are read. Scale (ColliderDesc::scale) applies the usual way: a box's size and centre
/// scale per axis, a sphere's radius by the largest absolute axis, a capsule's radius by the
/// larger of |x| and |z| and its height by |y|.
struct ColliderShape {
  ShapeType type = ShapeType::Box;
  glm::vec3 center{0.0f};  ///< offset of the shape in the collider's frame [Units: metres]; not for meshes
  glm::vec3 size{1.0f};    ///< box: full extents [Units: metres] [Limit: > 0]
  float radius = 0.5f;     ///< sphere, capsule [Units: metres] [Limit: > 0]
  float height =
      2.0f;  ///< capsule: total height along Y, caps included [Units: metres]; below 2 * radius it is a sphere
  std::shared_ptr<const TriangleMesh> mesh;  ///< mesh: read once when the collider is built

  static ColliderShape Box(glm::vec3 size, glm::vec3 center = glm::vec3(0.0f));
  static ColliderShape Sphere(float radius, glm::vec3 center = glm::vec3(0.0f));
  static ColliderShape Capsule(float radius, float height, glm::vec3 center = glm::vec3(0.0f));
  static ColliderShape Mesh(std::shared_ptr<const TriangleMesh> mesh);
};

inline ColliderShape ColliderShape::Box(glm::vec3 size, glm::vec3 center) {
  ColliderShape shape;
  shape.type = ShapeType::Box;
  shape.size = size;
  shape.center = center;
  return shape;
}

inline ColliderShape ColliderShape::Sphere(float radius, glm::vec3 center) {
  ColliderShape shape;
  shape.type = ShapeType::Sphere;
  shape.radius = radius;
  shape.center = center;
  return shape;
}

inline ColliderShape ColliderShape::Capsule(float radius, float height, glm::vec3 center) {
  ColliderShape shape;
  shape.type = ShapeType::Capsule;
  shape.radius = radius;
  shape.height = height;
  shape.center = center;
  return shape;
}

inline ColliderShape ColliderShape::Mesh(std::shared_ptr<const TriangleMesh> mesh) {
  ColliderShape shape;
  shape.type = ShapeType::Mesh;
  shape.mesh = std::move(mesh);
  return shape;
}

/// Everything needed to create a collider. No reference to the description is retained (a mesh's
/// triangles are copied).
struct ColliderDesc {
  ColliderShape shape;
  /// The body this collider belongs to; none makes a static collider. Triangle meshes are static
  /// only. A collider on a child object belongs to the nearest body above it: `pose` is then the
  /// collider's pose relative to that body's frame.
  BodyId body;
  Pose pose;                    ///< world pose when static, pose relative to `body` otherwise
  glm::vec3 scale{1.0f};        ///< the collider object's (lossy) world scale
  int layer = 0;                ///< [Limit: 0..31]
  bool isTrigger = false;       ///< detects overlaps, never pushes
  bool enabled = true;          ///< a disabled collider takes no part in anything
  std::uint64_t userValue = 0;  ///< copied into every hit and event naming this collider
};

/// A world-space axis-aligned box.
struct ColliderBounds {
  glm::vec3 min{0.0f};  ///< [Units: metres]
  glm::vec3 max{0.0f};  ///< [Units: metres]
};

// [SECTION] Joints

/// A hinge between two bodies (ragdoll knees and elbows). The anchor and axis are given in body
/// A's frame; body B's side is taken from where the two bodies stand when the joint is made, so
/// the hinge angle starts at 0. No reference to the description is retained.
struct HingeJointDesc {
  BodyId bodyA;
  BodyId bodyB;                      ///< none: hinge body A to the world
  glm::vec3 anchor{0.0f};            ///< in A's frame [Units: metres]
  glm::vec3 axis{0.0f, 0.0f, 1.0f};  ///< in A's frame; need not be unit length
  bool useLimits = false;
  float minAngle = 0.0f;         ///< [Units: degrees] [Limit: -180..maxAngle]
  float maxAngle = 0.0f;         ///< [Units: degrees] [Limit: minAngle..180]
  bool enableCollision = false;  ///< whether the two bodies still collide with each other
  /// Solver passes over the joint each step; 0: the world's default for joints (see
  /// PhysicsWorld::SetJointSolverIterations) [Limit: >= 0].
  int solverIterations = 0;
};

/// A ball joint with a cone-shaped swing limit and a twist limit (ragdoll shoulders, hips,
/// neck). Axes are in body A's frame; B's side is taken from the current poses. Swing 1 turns
/// the twist axis about the swing axis; swing 2 about the axis perpendicular to both; the cone
/// is fixed in B and centred on the twist axis as it stands when the joint is made. The twist is
/// A's rotation relative to B about the twist axis (right-handed, 0 when the joint is made),
/// held within lowTwistLimit..highTwistLimit.
struct ConeTwistJointDesc {
  BodyId bodyA;
  BodyId bodyB;                           ///< none: joint body A to the world
  glm::vec3 anchor{0.0f};                 ///< in A's frame [Units: metres]
  glm::vec3 twistAxis{1.0f, 0.0f, 0.0f};  ///< in A's frame, usually along the limb
  glm::vec3 swingAxis{0.0f, 0.0f, 1.0f};  ///< in A's frame, made perpendicular to twistAxis
  float swing1Limit = 45.0f;              ///< [Units: degrees] [Limit: 0..180]
  float swing2Limit = 45.0f;              ///< [Units: degrees] [Limit: 0..180]
  float lowTwistLimit = -20.0f;           ///< [Units: degrees] [Limit: -180..highTwistLimit]
  float highTwistLimit = 20.0f;           ///< [Units: degrees] [Limit: lowTwistLimit..180]
  bool enableCollision = false;
  int solverIterations = 0;  ///< as HingeJointDesc::solverIterations
};

// [SECTION] Queries

/// Which colliders a query (ray cast, sphere overlap) sees. The same filter is taken by
/// PhysicsWorld, PhysicsSystem and the Physics helpers, so a query reads the same at every level:
///   world.Raycast(origin, down, 10.0f, {.layerMask = LayerBit(ground), .hitTriggers = false});
/// A default filter sees everything, triggers included.
struct QueryFilter {
  std::uint32_t layerMask = kAllLayers;  ///< colliders on a layer whose bit is set are seen
  bool hitTriggers = true;               ///< whether trigger colliders count as hits
};

/// A ray with no length limit (PhysicsWorld cuts it at kMaxRayDistance). [Units: metres]
inline constexpr float kUnlimitedRayDistance = std::numeric_limits<float>::infinity();

/// One hit of a ray cast: the one hit type of the engine, from PhysicsWorld::Raycast up to
/// Physics::Raycast. Copied data: it stays valid after the collider is gone. In a scene, the
/// components hit come from Physics::ColliderOf(hit) and Physics::RigidbodyOf(hit) (Physics.h).
struct RaycastHit {
  glm::vec3 point{0.0f};        ///< world point hit [Units: metres]
  glm::vec3 normal{0.0f};       ///< unit surface normal at the hit, facing the ray's origin side
  float distance = 0.0f;        ///< from the ray's origin to `point` [Units: metres]
  ColliderId collider;          ///< the collider hit
  BodyId body;                  ///< the collider's body; none for a static collider
  std::uint64_t userValue = 0;  ///< the collider's user value (ColliderDesc::userValue)
};

// [SECTION] Contact events

enum class ContactPhase : std::uint8_t { Enter, Stay, Exit };

/// One point where two colliders touch, in world space.
struct ContactPoint {
  glm::vec3 point{0.0f};    ///< midway between the two surfaces [Units: metres]
  glm::vec3 normal{0.0f};   ///< unit normal pointing from collider b towards collider a
  float separation = 0.0f;  ///< distance between the surfaces, negative when they overlap [Units: metres]
};

inline constexpr std::size_t kMaxContactPointsPerEvent = 4;

/// A pair of colliders of which at least one is a trigger started, kept or stopped overlapping.
/// Deliver it to both sides. Collider a has the smaller id.
struct TriggerEvent {
  ContactPhase phase = ContactPhase::Enter;
  ColliderId a;
  ColliderId b;
  std::uint64_t userA = 0;
  std::uint64_t userB = 0;
  BodyId bodyA;  ///< none when a is static
  BodyId bodyB;  ///< none when b is static
};

/// Two solid colliders started, kept or stopped touching. Collider a has the smaller id. Normals
/// point from b towards a and the relative velocity is a's minus b's, so a handler on b's side
/// negates both.
struct CollisionEvent {
  ContactPhase phase = ContactPhase::Enter;
  ColliderId a;
  ColliderId b;
  std::uint64_t userA = 0;
  std::uint64_t userB = 0;
  BodyId bodyA;
  BodyId bodyB;
  /// Velocity of a's body minus b's body, measured before the step resolved the contact (a static
  /// collider counts as still). On Exit it is the last value seen while touching. [Units: m/s]
  glm::vec3 relativeVelocity{0.0f};
  std::uint32_t contactCount = 0;  ///< 0 on Exit
  std::array<ContactPoint, kMaxContactPointsPerEvent> contacts{};

  std::span<const ContactPoint> Contacts() const { return {contacts.data(), contactCount}; }
};

}  // namespace engine

template <typename Tag>
struct std::hash<engine::PhysicsHandle<Tag>> {
  std::size_t operator()(engine::PhysicsHandle<Tag> handle) const noexcept {
    const std::uint64_t slotAndGeneration = (static_cast<std::uint64_t>(handle.slot) << 32) | handle.generation;
    return std::hash<std::uint64_t>{}(slotAndGeneration) ^ (std::hash<std::uint32_t>{}(handle.world) << 1);
  }
};
