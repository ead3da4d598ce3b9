#include "engine/physics/HingeConstraint.h"

namespace engine::physics_detail {

namespace {

// A step that would carry the hinge less than this past a stop is left to Bullet's own limit
// (the next step's): a limb resting on its stop trembles across it by far less. [Units: rad]
constexpr btScalar kSpeculativeSlop = 0.02f;

}  // namespace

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
  if (btFabs(rate) * step_ <= kSpeculativeSlop) return;  // cannot pass a stop by more in this step
  const btScalar angle = getHingeAngle(a.getCenterOfMassTransform(), b.getCenterOfMassTransform());
  const btScalar next = angle + rate * step_;
  btScalar side = 0;  // +1: about to cross the upper stop; -1: the lower one
  if (next > getUpperLimit() + kSpeculativeSlop) side = 1;
  if (next < getLowerLimit() - kSpeculativeSlop) side = -1;
  if (side == 0) return;
  speculative_ = true;
  // Towards the upper stop the angle must not rise by more than the gap, so the row's velocity,
  // (wA - wB) . axis_, is minus the rate; towards the lower one, plus.
  axis_ = axis * side;
  gap_ = side > 0 ? getUpperLimit() - angle : angle - getLowerLimit();
  info->m_numConstraintRows++;
  info->nub--;
}

void HingeConstraint::getInfo2(btConstraintInfo2* info) {
  btHingeConstraint::getInfo2(info);
  if (!speculative_) return;
  const int srow = 5 * info->rowskip;  // after the ball joint's three rows and the hinge's two
  btScalar* j1 = info->m_J1angularAxis + srow;
  btScalar* j2 = info->m_J2angularAxis + srow;
  for (int i = 0; i < 3; ++i) {
    j1[i] = axis_[i];
    j2[i] = -axis_[i];
  }
  info->m_constraintError[srow] = -info->fps * gap_;
  info->m_lowerLimit[srow] = 0;
  info->m_upperLimit[srow] = SIMD_INFINITY;
}

}  // namespace engine::physics_detail
