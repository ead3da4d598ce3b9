/*
 * Carries out the component side of a simulated body: settings and start velocities are kept here,
 * while the physics world holds the live state, reached through an id and a system pointer.
 * Enabling hands the component to the scene's PhysicsSystem, and disabling takes it out again.
 * Setting changes are stored locally first and then passed on if the body is in the world, so they
 * also work before it joins. State getters ask the world when they can and otherwise fall back on
 * the start velocities or the transform. Kinematic-style moves are only recorded here as pending
 * requests.
 */
#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

#include <spdlog/spdlog.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsSystem.h"

namespace engine {

ENGINE_REFLECT(Rigidbody) {
  t.Field("mass", &Rigidbody::mass_);
  t.Field("drag", &Rigidbody::drag_);
  t.Field("angularDrag", &Rigidbody::angularDrag_);
  t.Field("rollingFriction", &Rigidbody::rollingFriction_);
  t.Field("useGravity", &Rigidbody::useGravity_);
  t.Field("isKinematic", &Rigidbody::isKinematic_);
  t.Field("freezePositionX", &Rigidbody::freezePositionX_);
  t.Field("freezePositionY", &Rigidbody::freezePositionY_);
  t.Field("freezePositionZ", &Rigidbody::freezePositionZ_);
  t.Field("freezeRotationX", &Rigidbody::freezeRotationX_);
  t.Field("freezeRotationY", &Rigidbody::freezeRotationY_);
  t.Field("freezeRotationZ", &Rigidbody::freezeRotationZ_);
}

void Rigidbody::OnEnable() {
  // An object outside a scene has no system to join, so the component stays a plain holder of
  // settings.
  if (Scene* scene = gameObject().scene()) PhysicsSystem::Of(*scene).AddBody(*this);
}

void Rigidbody::OnDisable() {
  // Tests the raw pointer rather than system(), so removal is still requested when `id_` is empty.
  if (system_ != nullptr) system_->RemoveBody(*this);
}

// Needs both a valid id and a pointer; null tells the callers below to use local state or do
// nothing.
PhysicsSystem* Rigidbody::system() const { return id_ ? system_ : nullptr; }

// Gathers the stored settings and start velocities into one description. It carries no pose, and
// the velocities are the stored start values, not the world's current ones.
RigidbodyDesc Rigidbody::Describe() const {
  RigidbodyDesc desc;
  desc.mass = mass_;
  desc.drag = drag_;
  desc.angularDrag = angularDrag_;
  desc.rollingFriction = rollingFriction_;
  desc.isKinematic = isKinematic_;
  desc.useGravity = useGravity_;
  desc.constraints = constraints();
  desc.velocity = startVelocity_;
  desc.angularVelocity = startAngularVelocity_;
  return desc;
}

// [SECTION] Settings

void Rigidbody::SetMass(float mass) {
  // The negated comparison also catches NaN, for which `mass > 0` is false; infinity passes that
  // test and needs isfinite. A rejected value leaves the old mass in place.
  if (!(mass > 0.0f) || !std::isfinite(mass)) {
    spdlog::error("Rigidbody::SetMass: mass of '{}' must be > 0 kg, got {}", name(), mass);
    return;
  }
  mass_ = mass;
  if (PhysicsSystem* s = system()) s->world().SetMass(id_, mass);
}

void Rigidbody::SetDrag(float drag) {
  // Negative input becomes zero: -0.5 is stored as 0, and the stored value, not the argument, goes
  // to the world.
  drag_ = std::max(drag, 0.0f);
  if (PhysicsSystem* s = system()) s->world().SetDrag(id_, drag_);
}

void Rigidbody::SetAngularDrag(float angularDrag) {
  angularDrag_ = std::max(angularDrag, 0.0f);
  if (PhysicsSystem* s = system()) s->world().SetAngularDrag(id_, angularDrag_);
}

void Rigidbody::SetRollingFriction(float rollingFriction) {
  rollingFriction_ = std::max(rollingFriction, 0.0f);
  if (PhysicsSystem* s = system()) s->world().SetRollingFriction(id_, rollingFriction_);
}

void Rigidbody::SetIsKinematic(bool isKinematic) {
  isKinematic_ = isKinematic;
  if (PhysicsSystem* s = system()) s->world().SetKinematic(id_, isKinematic);
}

void Rigidbody::SetUseGravity(bool useGravity) {
  useGravity_ = useGravity;
  if (PhysicsSystem* s = system()) s->world().SetUseGravity(id_, useGravity);
}

RigidbodyConstraints Rigidbody::constraints() const {
  using RC = RigidbodyConstraints;
  // Builds the mask from the separate bools: with only freezePositionX_ and freezeRotationZ_ set,
  // the result is FreezePositionX | FreezeRotationZ.
  RC c = RC::None;
  if (freezePositionX_) c = c | RC::FreezePositionX;
  if (freezePositionY_) c = c | RC::FreezePositionY;
  if (freezePositionZ_) c = c | RC::FreezePositionZ;
  if (freezeRotationX_) c = c | RC::FreezeRotationX;
  if (freezeRotationY_) c = c | RC::FreezeRotationY;
  if (freezeRotationZ_) c = c | RC::FreezeRotationZ;
  return c;
}

void Rigidbody::SetConstraints(RigidbodyConstraints constraints) {
  using RC = RigidbodyConstraints;
  // Replaces the whole set rather than adding to it: passing only FreezeRotationX clears the other
  // five flags.
  freezePositionX_ = HasConstraint(constraints, RC::FreezePositionX);
  freezePositionY_ = HasConstraint(constraints, RC::FreezePositionY);
  freezePositionZ_ = HasConstraint(constraints, RC::FreezePositionZ);
  freezeRotationX_ = HasConstraint(constraints, RC::FreezeRotationX);
  freezeRotationY_ = HasConstraint(constraints, RC::FreezeRotationY);
  freezeRotationZ_ = HasConstraint(constraints, RC::FreezeRotationZ);
  if (PhysicsSystem* s = system()) s->world().SetConstraints(id_, constraints);
}

// [SECTION] State

glm::vec3 Rigidbody::velocity() const {
  if (PhysicsSystem* s = system()) return s->world().GetVelocity(id_);
  return startVelocity_;
}

void Rigidbody::SetVelocity(const glm::vec3& velocity) {
  if (PhysicsSystem* s = system()) {
    // `startVelocity_` is left untouched here, so it does not follow the live velocity.
    s->world().SetVelocity(id_, velocity);
  } else {
    startVelocity_ = velocity;
  }
}

glm::vec3 Rigidbody::angularVelocity() const {
  if (PhysicsSystem* s = system()) return s->world().GetAngularVelocity(id_);
  return startAngularVelocity_;
}

void Rigidbody::SetAngularVelocity(const glm::vec3& angularVelocity) {
  if (PhysicsSystem* s = system()) {
    s->world().SetAngularVelocity(id_, angularVelocity);
  } else {
    startAngularVelocity_ = angularVelocity;
  }
}

glm::vec3 Rigidbody::position() const {
  if (PhysicsSystem* s = system()) return s->world().GetBodyPosition(id_);
  return transform().position();
}

void Rigidbody::SetPosition(const glm::vec3& position) {
  // The transform must change first, because TeleportBody receives only the component and no pose.
  transform().SetPosition(position);
  // Drops an earlier MovePosition request, which would otherwise still be waiting after the
  // teleport. A pending rotation is kept.
  pendingPosition_.reset();
  if (PhysicsSystem* s = system()) s->TeleportBody(*this);
}

glm::quat Rigidbody::rotation() const {
  if (PhysicsSystem* s = system()) return s->world().GetBodyPose(id_).rotation;
  return transform().rotation();
}

void Rigidbody::SetRotation(const glm::quat& rotation) {
  transform().SetRotation(rotation);
  pendingRotation_.reset();
  if (PhysicsSystem* s = system()) s->TeleportBody(*this);
}

glm::vec3 Rigidbody::worldCenterOfMass() const {
  if (PhysicsSystem* s = system()) return s->world().GetCenterOfMass(id_);
  // Without a world body there is no computed centre of mass, so the object's origin stands in.
  return transform().position();
}

void Rigidbody::MovePosition(const glm::vec3& position) {
  if (system() == nullptr) {
    transform().SetPosition(position);  // nothing to simulate: just go there
    return;
  }
  // Only stored: position() keeps returning the world's pose until the request is carried out.
  pendingPosition_ = position;
}

void Rigidbody::MoveRotation(const glm::quat& rotation) {
  if (system() == nullptr) {
    transform().SetRotation(rotation);
    return;
  }
  // Scales the request to unit length, so (w 2, x 0, y 0, z 0) is kept as (1, 0, 0, 0).
  pendingRotation_ = glm::normalize(rotation);
}

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
  // Outside the world the force is dropped, not saved for later, unlike a velocity given to
  // SetVelocity. The other force and torque methods do the same.
  if (PhysicsSystem* s = system()) s->world().AddForce(id_, force, mode);
}

void Rigidbody::AddRelativeForce(const glm::vec3& force, ForceMode mode) {
  if (PhysicsSystem* s = system()) s->world().AddRelativeForce(id_, force, mode);
}

void Rigidbody::AddForceAtPosition(const glm::vec3& force, const glm::vec3& position, ForceMode mode) {
  if (PhysicsSystem* s = system()) s->world().AddForceAtPosition(id_, force, position, mode);
}

void Rigidbody::AddTorque(const glm::vec3& torque, ForceMode mode) {
  if (PhysicsSystem* s = system()) s->world().AddTorque(id_, torque, mode);
}

void Rigidbody::AddRelativeTorque(const glm::vec3& torque, ForceMode mode) {
  if (PhysicsSystem* s = system()) s->world().AddRelativeTorque(id_, torque, mode);
}

bool Rigidbody::IsSleeping() const {
  PhysicsSystem* s = system();
  // A body outside the world counts as not sleeping; the null test must come first.
  return s != nullptr && s->world().IsSleeping(id_);
}

void Rigidbody::WakeUp() {
  if (PhysicsSystem* s = system()) s->world().WakeUp(id_);
}

}  // namespace engine
