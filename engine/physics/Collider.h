#pragma once
// Collider: the base of the shape components (BoxCollider, SphereCollider, CapsuleCollider,
// MeshCollider). Each one stands for one collider of the scene's PhysicsWorld.
//
// The rules:
// - Body. A collider belongs to the nearest enabled Rigidbody on its object or above it (the
//   body's frame is that object's transform) and moves with it; without one it is static and
//   follows its own transform whenever code moves it. Adding, enabling, disabling or removing a
//   Rigidbody, and reparenting, re-attach the colliders concerned (checked every physics step).
//   Mesh colliders are always static.
// - Shape and scale. The shape is given in the object's own frame (centre and sizes in local
//   units); the object's world scale (lossy scale of the transform chain) applies: a box's size
//   per axis, a sphere's radius by the largest axis, a capsule's radius by the larger of its two
//   cross axes and its height by its own axis.
// - Layer. The collider is on its object's layer; a change is picked up at the next physics step.
// - Lifecycle. The collider joins the world on its first enable and leaves it when destroyed.
//   While disabled (component disabled or object inactive) it takes no part in anything, and
//   disabling it ends its contacts silently: no exit callback on either side, and no later
//   callback names it. Enabling it again starts afresh with Enter.
// - Cloning. Instantiate copies the reflected fields (isTrigger, center and the shape's own); the
//   copy joins the world afresh.
// - Contacts. Trigger and collision callbacks go to every enabled component of the collider's
//   object and, when different, of its rigid body's object (see PhysicsSystem).

#include <cstdint>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/physics/Bounds.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {

class PhysicsSystem;
class Rigidbody;

class Collider : public Component {
  ENGINE_COMPONENT(Collider, Component)

 public:
  /// A trigger detects overlaps (OnTrigger callbacks) and never pushes.
  bool isTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool isTrigger);

  /// Centre of the shape in the object's own frame. [Units: metres, local]; unused by meshes.
  const glm::vec3& center() const { return center_; }
  void SetCenter(const glm::vec3& center);

  /// The rigid body this collider belongs to (see the rules above); null when static.
  Rigidbody* attachedRigidbody() const;

  /// World-space box around the shape, where the collider stands now. A collider that never
  /// joined the world (its object was never active with it enabled) reports an empty box at its
  /// object's position.
  Bounds bounds() const;
  /// The point of bounds() nearest `point` (`point` itself when inside). [Units: metres]
  glm::vec3 ClosestPointOnBounds(const glm::vec3& point) const;

  /// The world collider this component stands for; none before it first joined the world.
  ColliderId colliderId() const { return id_; }

 protected:
  Collider() = default;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  /// The shape in the shape frame (centre at its origin, before scale). Subclasses describe
  /// their geometry here; ShapeChanged() makes the world read it again.
  virtual ColliderShape DescribeShape() const = 0;
  /// Rotation of the shape frame relative to the object (a capsule lying along X or Z).
  virtual glm::quat ShapeRotation() const { return glm::quat(1.0f, 0.0f, 0.0f, 0.0f); }
  /// The object's world scale as seen in the shape frame.
  virtual glm::vec3 ShapeScale(const glm::vec3& lossyScale) const { return lossyScale; }
  /// False for shapes that can only be static (triangle meshes).
  virtual bool CanBelongToBody() const { return true; }
  /// Whether `center` places the shape (false for meshes, placed by their vertices).
  virtual bool UsesCenter() const { return true; }
  /// False while there is nothing to build (a mesh collider waiting for its triangles): the
  /// collider then stays out of the world, quietly, until ShapeChanged().
  virtual bool HasShape() const { return true; }

  /// Call after changing a field that DescribeShape() reads.
  void ShapeChanged();

 private:
  friend class PhysicsSystem;

  // Reflected.
  bool isTrigger_ = false;
  glm::vec3 center_{0.0f};

  // Runtime state, kept by PhysicsSystem; a clone starts without it.
  ColliderId id_;
  PhysicsSystem* system_ = nullptr;  // while id_ is set; the scene outlives its components
  Handle<Rigidbody> body_;           // the body the world collider is on (empty: static)
  std::uint64_t signature_ = 0;      // of the transforms between this object and its body's object
  glm::vec3 appliedScale_{1.0f};     // the scale the world shape was built with
  int appliedLayer_ = 0;
  bool inWorld_ = false;       // enabled in the world (between OnEnable and OnDisable)
  std::size_t listIndex_ = 0;  // position in PhysicsSystem's collider list
};

}  // namespace engine
