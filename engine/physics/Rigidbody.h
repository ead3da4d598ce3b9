#pragma once
// Rigidbody: puts its object under the physics world's control. Its colliders (Collider.h) are
// those on its object and below it that have no nearer Rigidbody; they make up its shape, and its
// centre of mass and inertia follow from them (mass shared by volume).
//
// The rules:
// - Dynamic bodies move by gravity, forces and contacts; after every physics step their
//   transform is set from the body. Code that moves the transform (or an ancestor) teleports the
//   body there at the next step, keeping its velocity.
// - Kinematic bodies (isKinematic) move only when told: MovePosition/MoveRotation, or code (a
//   tween, animation, a parent) moving their transform. Either way the body travels to the new
//   pose during the next step, pushing dynamic bodies in its way, and arrives by its end.
// - Forces: Force and Acceleration act over the next step; Impulse and VelocityChange change the
//   velocity at once (see ForceMode in PhysicsTypes.h for the formulas). Kinematic bodies ignore
//   forces and velocity setters.
// - Lifecycle. The body joins the world when the component is enabled on an active object and
//   leaves it when disabled, deactivated or destroyed; its colliders then belong to the next body
//   up, or become static. Runtime state (velocity, pending forces and moves) does not survive
//   leaving the world, and Instantiate copies only the reflected settings below.
// - Between two steps the world sees the poses of the last step (or of the last
//   Physics::SyncTransforms()); queries do not see transforms that code moved since. A parked
//   kinematic body (no enabled collider, no joint to a dynamic body: a ragdoll bone while its
//   ragdoll is off) is the exception: it reads as its transform is when asked, moving as the
//   nearest body above it moved over the last step (PhysicsSystem.h).
//
// A component added to an object that is not in a scene (a template) only keeps its settings.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {

class Collider;
class PhysicsSystem;

class Rigidbody final : public Component {
  ENGINE_COMPONENT(Rigidbody, Component)

 public:
  // [SECTION] Settings (reflected)

  float mass() const { return mass_; }
  void SetMass(float mass);  ///< [Units: kg] [Limit: > 0]
  /// Linear drag: each step keeps clamp(1 - drag * dt, 0, 1) of the velocity. [Units: 1/s] [Limit: >= 0]
  float drag() const { return drag_; }
  void SetDrag(float drag);
  /// Angular drag, as drag for the angular velocity. [Units: 1/s] [Limit: >= 0]
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float angularDrag);
  /// How much the body resists rolling on what it touches (RigidbodyDesc). A ragdoll's
  /// limbs have some, so that a capsule lying on the flat floor does not roll on. [Units: m] [Limit: >= 0]
  float rollingFriction() const { return rollingFriction_; }
  void SetRollingFriction(float rollingFriction);
  bool isKinematic() const { return isKinematic_; }
  /// Turning kinematic stops the body (velocities become zero).
  void SetIsKinematic(bool isKinematic);
  bool useGravity() const { return useGravity_; }
  void SetUseGravity(bool useGravity);
  /// Frozen world axes of motion and rotation. Reflected as six bools: freezePositionX/Y/Z and
  /// freezeRotationX/Y/Z.
  RigidbodyConstraints constraints() const;
  void SetConstraints(RigidbodyConstraints constraints);

  // [SECTION] State

  /// Velocity of the centre of mass. [Units: m/s]. Before the body is in the world, the setter
  /// gives the velocity it starts with.
  glm::vec3 velocity() const;
  void SetVelocity(const glm::vec3& velocity);
  /// [Units: rad/s], world axes.
  glm::vec3 angularVelocity() const;
  void SetAngularVelocity(const glm::vec3& angularVelocity);

  /// World position of the body's frame (its object's transform). [Units: metres]
  glm::vec3 position() const;
  /// Teleports the body and its transform at once (no velocity is derived from the jump).
  void SetPosition(const glm::vec3& position);
  glm::quat rotation() const;
  void SetRotation(const glm::quat& rotation);
  /// World position of the centre of mass. [Units: metres]
  glm::vec3 worldCenterOfMass() const;

  /// Asks the body to be at `position` at the end of the next physics step. A kinematic body
  /// travels there during the step, pushing what is in its way; a dynamic one is teleported when
  /// the step starts. The transform follows after the step. A later request replaces an earlier
  /// one, and wins over code that moved the transform in the meantime.
  void MovePosition(const glm::vec3& position);
  /// As MovePosition, for the orientation.
  void MoveRotation(const glm::quat& rotation);

  /// Pushes the body through its centre of mass, in world axes. [Units: see ForceMode]
  void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
  /// AddForce with the force in the body's own axes.
  void AddRelativeForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
  /// AddForce at a world point, which also turns the body.
  void AddForceAtPosition(const glm::vec3& force, const glm::vec3& position, ForceMode mode = ForceMode::Force);
  /// Turns the body, world axes. [Units: N·m for Force; see ForceMode]
  void AddTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);
  /// AddTorque with the torque in the body's own axes.
  void AddRelativeTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);

  /// Bodies at rest for a while sleep until something touches, pushes or moves them.
  bool IsSleeping() const;
  void WakeUp();

  /// The world body this component stands for; none while it is not in the world.
  BodyId bodyId() const { return id_; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsSystem;

  RigidbodyDesc Describe() const;
  PhysicsSystem* system() const;

  // Reflected.
  float mass_ = 1.0f;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  float rollingFriction_ = 0.0f;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  bool freezePositionX_ = false;
  bool freezePositionY_ = false;
  bool freezePositionZ_ = false;
  bool freezeRotationX_ = false;
  bool freezeRotationY_ = false;
  bool freezeRotationZ_ = false;

  // Runtime state, kept by PhysicsSystem; a clone starts without it.
  BodyId id_;
  PhysicsSystem* system_ = nullptr;  // while in the world; the scene outlives its components
  glm::vec3 startVelocity_{0.0f};
  glm::vec3 startAngularVelocity_{0.0f};
  std::optional<glm::vec3> pendingPosition_;
  std::optional<glm::quat> pendingRotation_;
  bool movedByRequest_ = false;   // a requested move ran this step: the transform follows
  std::uint64_t worldStamp_ = 0;  // Transform::worldStamp() when the body and transform last agreed
  glm::vec3 appliedScale_{1.0f};
  // A parked body the world leaves to PhysicsSystem (see PhysicsSystem::SyncBody) until it is
  // next read: not synced at all meanwhile.
  bool stale_ = false;
  int depth_ = 0;  // ancestors above its object; parents are written back first
  // The colliders on this body (those whose body_ it is), in no order; kept by
  // PhysicsSystem::SetBodyOf, so a change of the body's scale reaches them without a walk over
  // every collider.
  std::vector<Collider*> colliders_;
  std::size_t listIndex_ = 0;  // position in PhysicsSystem's body list
};

}  // namespace engine
