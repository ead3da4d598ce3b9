#pragma once
// Joint: the base of the joint components (HingeJoint, CharacterJoint), which tie the Rigidbody
// on their own object to `connectedBody` (or to a fixed point in the world when it is empty), as
// ragdolls need.
//
// The rules:
// - The joint exists in the world while the component is enabled on an active object and both
//   bodies are in the world. It is made as soon as they are (at the latest when the next physics
//   step starts) and made again whenever one of the bodies re-enters the world; each time, the
//   connected body's side is taken from where the two bodies stand then, so the joint starts at
//   rest.
// - `anchor` and the axes are in this object's own frame (the anchor scaled by its world scale).
// - Changing a setting remakes the joint from where the bodies stand.
// - Cloning copies the settings; a connectedBody inside the copied tree is remapped to its copy.

#include <cstddef>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {

class PhysicsSystem;
class PhysicsWorld;
class Rigidbody;

class Joint : public Component {
  ENGINE_COMPONENT(Joint, Component)

 public:
  /// The other body; empty joins this body to the world.
  Rigidbody* connectedBody() const;
  void SetConnectedBody(Rigidbody* body);
  /// Where the joint is, in this object's frame. [Units: metres, local]
  const glm::vec3& anchor() const { return anchor_; }
  void SetAnchor(const glm::vec3& anchor);
  /// The main axis in this object's frame (the hinge's axis, a character joint's twist axis);
  /// need not be unit length [Limit: not zero].
  const glm::vec3& axis() const { return axis_; }
  void SetAxis(const glm::vec3& axis);
  /// Whether the two joined bodies still collide with each other.
  bool enableCollision() const { return enableCollision_; }
  void SetEnableCollision(bool enable);
  /// Solver passes over the joint each step; 0: the world's default for joints (40). Not saved
  /// with the object. Changing it keeps the joint as it stands (no remake) [Limit: >= 0].
  int solverIterations() const { return solverIterations_; }
  void SetSolverIterations(int passes);

  /// The world joint; none while it does not exist (see the rules above).
  JointId jointId() const { return id_; }
  /// True while the joint exists in the world.
  bool isConnected() const;

 protected:
  Joint() = default;

  void OnEnable() override;
  void OnDisable() override;

  /// Makes the world joint between `self` and `other` (none: the world). Subclasses fill their
  /// description; `scale` is this object's world scale.
  virtual JointId CreateInWorld(PhysicsWorld& world, BodyId self, BodyId other, const glm::vec3& scale) const = 0;
  /// Call after changing a setting: the joint is made again.
  void SettingsChanged();
  /// The world the joint lives in while it is registered; null otherwise.
  const PhysicsWorld* world() const;

 private:
  friend class PhysicsSystem;

  // Reflected.
  Handle<Rigidbody> connectedBody_;
  glm::vec3 anchor_{0.0f};
  glm::vec3 axis_{1.0f, 0.0f, 0.0f};
  bool enableCollision_ = false;

  int solverIterations_ = 0;

  // Runtime state, kept by PhysicsSystem.
  JointId id_;
  PhysicsSystem* system_ = nullptr;  // while registered
  bool warned_ = false;              // a missing own Rigidbody was reported
  std::size_t listIndex_ = 0;
};

}  // namespace engine
