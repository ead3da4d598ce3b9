/*
 * Ties a joint component to its scene's PhysicsSystem: enabling registers it, disabling removes
 * it, and a changed setting asks for a remake. The system_ pointer is null while the joint is
 * unregistered, so setters called then only store their value.
 */
#include "engine/physics/Joint.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

ENGINE_REFLECT(Joint) {
  t.Field("connectedBody", &Joint::connectedBody_);
  t.Field("anchor", &Joint::anchor_);
  t.Field("axis", &Joint::axis_);
  t.Field("enableCollision", &Joint::enableCollision_);
}

void Joint::OnEnable() {
  if (Scene* scene = gameObject().scene()) PhysicsSystem::Of(*scene).AddJoint(*this);
}

void Joint::OnDisable() {
  if (system_ != nullptr) system_->RemoveJoint(*this);
}

void Joint::SettingsChanged() {
  if (system_ != nullptr) system_->RemakeJoint(*this);
}

const PhysicsWorld* Joint::world() const { return system_ != nullptr ? &system_->world() : nullptr; }

bool Joint::isConnected() const {
  const PhysicsWorld* w = world();
  // Being registered is not enough: the id must be set and still name a joint in the world.
  return w != nullptr && id_ && w->JointExists(id_);
}

Rigidbody* Joint::connectedBody() const { return connectedBody_.Get(); }

void Joint::SetConnectedBody(Rigidbody* body) {
  connectedBody_ = body;
  SettingsChanged();
}

void Joint::SetAnchor(const glm::vec3& anchor) {
  anchor_ = anchor;
  SettingsChanged();
}

void Joint::SetAxis(const glm::vec3& axis) {
  axis_ = axis;
  SettingsChanged();
}

void Joint::SetEnableCollision(bool enable) {
  enableCollision_ = enable;
  SettingsChanged();
}

void Joint::SetSolverIterations(int passes) {
  // Negative or unchanged counts are dropped silently. A live joint gets the new count by id,
  // which avoids a remake that would take the current pose as its rest.
  if (passes < 0 || passes == solverIterations_) return;
  solverIterations_ = passes;
  if (system_ != nullptr && isConnected()) system_->world().SetJointSolverIterations(id_, passes);
}

}  // namespace engine
