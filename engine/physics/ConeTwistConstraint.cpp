#include "engine/physics/ConeTwistConstraint.h"

#include <algorithm>

namespace engine::physics_detail {

namespace {

// Below this, 1 + a . b (the twist axes nearly opposite: a swing of about 170 degrees or more) is
// held here, where the split into swing and twist has lost its meaning anyway.
constexpr btScalar kMinAxesSum = 0.03f;

// A step that would carry the twist less than this past a stop is left to Bullet's own limit (the
// next step's): a limb resting on its stop trembles across it by far less. [Units: rad]
constexpr btScalar kSpeculativeSlop = 0.02f;

// Bullet's rows before the twist limit: three for the ball joint, then one for the swing limit
// (two when both spans are below the fixing threshold).
int TwistRow(btConeTwistConstraint& joint) {
  int row = 3;
  if (joint.getSolveSwingLimit())
    row += (joint.getSwingSpan1() < joint.getFixThresh() && joint.getSwingSpan2() < joint.getFixThresh()) ? 2 : 1;
  return row;
}

}  // namespace

btVector3 ConeTwistConstraint::TwistAxisA() const {
  return getRigidBodyA().getCenterOfMassTransform().getBasis() * getAFrame().getBasis().getColumn(0);
}

btVector3 ConeTwistConstraint::TwistAxisB() const {
  return getRigidBodyB().getCenterOfMassTransform().getBasis() * getBFrame().getBasis().getColumn(0);
}

btVector3 ConeTwistConstraint::TwistRateAxis() const {
  const btVector3 a = TwistAxisA();
  const btVector3 b = TwistAxisB();
  return (a + b) / std::max(1 + a.dot(b), kMinAxesSum);
}

btScalar ConeTwistConstraint::SignedTwist() const {
  // As Bullet splits it: the turn of A's frame relative to B's is swing * twist.
  const btQuaternion qA = getRigidBodyA().getCenterOfMassTransform().getRotation() * getAFrame().getRotation();
  const btQuaternion qB = getRigidBodyB().getCenterOfMassTransform().getRotation() * getBFrame().getRotation();
  const btQuaternion qAB = qB.inverse() * qA;
  const btVector3 x(1, 0, 0);
  const btQuaternion swing = shortestArcQuat(x, quatRotate(qAB, x).normalized()).normalized();
  btQuaternion twist = (swing.inverse() * qAB).normalized();
  if (twist.w() < 0) twist = -twist;
  return 2 * btAtan2(twist.x(), twist.w());
}

void ConeTwistConstraint::getInfo1(btConstraintInfo1* info) {
  btConeTwistConstraint::getInfo1(info);
  speculative_ = false;
  if (info->m_numConstraintRows == 0 || getSolveTwistLimit() || getTwistSpan() <= 0) return;
  // Bullet's getInfo1 has just measured the twist's size; most steps no stop is in reach. The
  // twist turns at most twice as fast as the bodies relative to each other while the swing stays
  // within 120 degrees, which rules most steps out before the axes are needed.
  const btVector3 relative = getRigidBodyA().getAngularVelocity() - getRigidBodyB().getAngularVelocity();
  const btScalar reach = getTwistSpan() + kSpeculativeSlop - getTwistAngle();
  if (reach > 0 && relative.length2() * (4 * step_ * step_) <= reach * reach) return;
  const btScalar rate = relative.dot(TwistRateAxis());
  if (btFabs(rate) * step_ <= reach) return;
  const btScalar twist = SignedTwist();
  const btScalar side = twist != 0 ? (twist > 0 ? 1 : -1) : (rate >= 0 ? 1 : -1);
  const btScalar gap = getTwistSpan() - twist * side;
  if (rate * side * step_ <= gap + kSpeculativeSlop) return;  // turning away from the near stop, or short of it
  speculative_ = true;
  side_ = side;
  gap_ = gap;
  info->m_numConstraintRows++;
  info->nub--;
}

void ConeTwistConstraint::getInfo2(btConstraintInfo2* info) {
  btConeTwistConstraint::getInfo2(info);
  const bool limit = getSolveTwistLimit();
  if (!limit && !speculative_) return;
  const int srow = TwistRow(*this) * info->rowskip;
  btScalar* j1 = info->m_J1angularAxis + srow;
  btScalar* j2 = info->m_J2angularAxis + srow;
  btVector3 axis = TwistRateAxis();
  if (limit) {
    // Bullet's row is -b, signed so that a positive impulse untwists; keep its sign and depth.
    axis *= btVector3(j1[0], j1[1], j1[2]).dot(TwistAxisB());
  } else {
    // Short of the stop by gap_: the twist may close the gap within the step, no more.
    axis *= -side_;
    info->m_constraintError[srow] = -info->fps * gap_;
    info->m_lowerLimit[srow] = 0;
    info->m_upperLimit[srow] = SIMD_INFINITY;
  }
  for (int i = 0; i < 3; ++i) {
    j1[i] = axis[i];
    j2[i] = -axis[i];
  }
}

}  // namespace engine::physics_detail
