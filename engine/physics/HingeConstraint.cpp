#include "engine/physics/HingeConstraint.h"

#include "engine/physics/SpeculativeLimit.h"

namespace engine::physics_detail {

void HingeConstraint::getInfo1(btConstraintInfo1* info) {
  btHingeConstraint::getInfo1(info);
  speculative_ = false;
  if (info->m_numConstraintRows == 0 || getSolveLimit() || getEnableAngularMotor() || !hasLimit()) return;
  const btRigidBody& a = getRigidBodyA();
  const btRigidBody& b = getRigidBodyB();
  // The angle is B's turn relative to A about A's hinge axis (PhysicsWorld makes every hinge with
  // A as the reference frame), so it changes at (wB - wA) . axis.
  const btVector3 axis = a.getCenterOfMassTransform().getBasis() * getAFrame().getBasis().getColumn(2);
  const btScalar rate = (b.getAngularVelocity() - a.getAngularVelocity()).dot(axis);
  const btScalar angle = getHingeAngle(a.getCenterOfMassTransform(), b.getCenterOfMassTransform());
  const btScalar toUpper = getUpperLimit() - angle;
  const btScalar toLower = angle - getLowerLimit();
  // The nearer stop (a hinge's range is well under a turn, so only one is ever in reach).
  const btScalar side = toUpper < toLower ? 1 : -1;  // +1: the upper stop; -1: the lower one
  const btScalar gap = side > 0 ? toUpper : toLower;
  if (!SpeculativeRowJoins(gap, rate * side, step_)) return;
  speculative_ = true;
  // Towards the upper stop the angle must not rise by more than the gap, so the row's velocity,
  // (wA - wB) . axis_, is minus the rate; towards the lower one, plus.
  axis_ = axis * side;
  gap_ = gap;
  info->m_numConstraintRows++;
  info->nub--;
}

void HingeConstraint::getInfo2(btConstraintInfo2* info) {
  btHingeConstraint::getInfo2(info);
  if (speculative_) WriteSpeculativeRow(info, 5, axis_, gap_);  // after the ball joint's three rows and the hinge's two
}

}  // namespace engine::physics_detail
