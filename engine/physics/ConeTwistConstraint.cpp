#include "engine/physics/ConeTwistConstraint.h"

#include <algorithm>

#include "engine/physics/SpeculativeLimit.h"

namespace engine::physics_detail {

namespace {

// Below this, 1 + a . b (the twist axes nearly opposite: a swing of about 170 degrees or more) is
// held here, where the split into swing and twist has lost its meaning anyway.
constexpr btScalar kMinAxesSum = 0.03f;

// Below this the swing has no direction to speak of [Units: rad].
constexpr btScalar kMinSwing = 1e-4f;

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

btQuaternion ConeTwistConstraint::RelativeTurn() const {
  // As Bullet splits it: the turn of A's frame relative to B's is swing * twist.
  const btQuaternion qA = getRigidBodyA().getCenterOfMassTransform().getRotation() * getAFrame().getRotation();
  return FrameTurnB().inverse() * qA;
}

btQuaternion ConeTwistConstraint::FrameTurnB() const {
  return getRigidBodyB().getCenterOfMassTransform().getRotation() * getBFrame().getRotation();
}

btScalar ConeTwistConstraint::SignedTwist() const {
  const btQuaternion qAB = RelativeTurn();
  const btVector3 x(1, 0, 0);
  const btQuaternion swing = shortestArcQuat(x, quatRotate(qAB, x).normalized()).normalized();
  btQuaternion twist = (swing.inverse() * qAB).normalized();
  if (twist.w() < 0) twist = -twist;
  return 2 * btAtan2(twist.x(), twist.w());
}

bool ConeTwistConstraint::PrepareSwingRow(const btVector3& relative) {
  if (getSwingSpan1() < getFixThresh() || getSwingSpan2() < getFixThresh()) return false;  // Bullet fixes it
  // The swing is the angle between the twist axes. It turns no faster than the bodies relative to
  // each other, which rules most steps out before the cone's edge is needed.
  const btScalar swing = btAcos(btClamped(TwistAxisA().dot(TwistAxisB()), btScalar(-1), btScalar(1)));
  const btScalar reach = std::min(getSwingSpan1(), getSwingSpan2()) - kSpeculativeReach - swing;
  if (reach > 0 && relative.length2() * (step_ * step_) <= reach * reach) return false;
  const btQuaternion qAB = RelativeTurn();
  const btVector3 x(1, 0, 0);
  const btQuaternion cone = shortestArcQuat(x, quatRotate(qAB, x).normalized()).normalized();
  btScalar angle = 0;
  btScalar limit = 0;
  btVector3 axis(0, 0, 1);
  computeConeLimitInfo(cone, angle, axis, limit);
  if (!(angle > kMinSwing)) return false;
  const btScalar gap = limit - angle;  // > 0: Bullet's own limit starts past the edge
  // Towards the edge as Bullet pushes back from it: along the ellipse's normal there.
  adjustSwingAxisToUseEllipseNormal(axis);
  const btVector3 back = quatRotate(FrameTurnB(), -axis);  // a turn of A about it closes the swing
  const btScalar closing = -relative.dot(back);
  if (!SpeculativeRowJoins(gap, closing, step_)) return false;
  swingAxis_ = back;
  swingGap_ = gap;
  return true;
}

bool ConeTwistConstraint::PrepareTwistRow(const btVector3& relative) {
  if (getTwistSpan() <= 0) return false;
  // Bullet's getInfo1 has just measured the twist's size; most steps no stop is in reach. The
  // twist turns at most twice as fast as the bodies relative to each other while the swing stays
  // within 120 degrees, which rules most steps out before the axes are needed.
  const btScalar reach = getTwistSpan() - kSpeculativeReach - getTwistAngle();
  if (reach > 0 && relative.length2() * (4 * step_ * step_) <= reach * reach) return false;
  const btScalar rate = relative.dot(TwistRateAxis());
  const btScalar twist = SignedTwist();
  const btScalar side = twist != 0 ? (twist > 0 ? 1 : -1) : (rate >= 0 ? 1 : -1);
  const btScalar gap = getTwistSpan() - twist * side;
  if (!SpeculativeRowJoins(gap, rate * side, step_)) return false;
  twistSide_ = side;
  twistGap_ = gap;
  return true;
}

void ConeTwistConstraint::getInfo1(btConstraintInfo1* info) {
  btConeTwistConstraint::getInfo1(info);
  speculativeSwing_ = false;
  speculativeTwist_ = false;
  bulletRows_ = info->m_numConstraintRows;
  if (info->m_numConstraintRows == 0) return;
  const btVector3 relative = getRigidBodyA().getAngularVelocity() - getRigidBodyB().getAngularVelocity();
  speculativeSwing_ = !getSolveSwingLimit() && PrepareSwingRow(relative);
  speculativeTwist_ = !getSolveTwistLimit() && PrepareTwistRow(relative);
  const int extra = (speculativeSwing_ ? 1 : 0) + (speculativeTwist_ ? 1 : 0);
  info->m_numConstraintRows += extra;
  info->nub -= extra;
}

void ConeTwistConstraint::getInfo2(btConstraintInfo2* info) {
  btConeTwistConstraint::getInfo2(info);
  if (getSolveTwistLimit()) {
    // Bullet's row is -b, signed so that a positive impulse untwists; keep its sign and depth:
    // only the row's axis changes.
    const int at = TwistRow(*this) * info->rowskip;
    btScalar* j1 = info->m_J1angularAxis + at;
    btScalar* j2 = info->m_J2angularAxis + at;
    const btVector3 axis = TwistRateAxis() * btVector3(j1[0], j1[1], j1[2]).dot(TwistAxisB());
    for (int i = 0; i < 3; ++i) {
      j1[i] = axis[i];
      j2[i] = -axis[i];
    }
  }
  int row = bulletRows_;
  if (speculativeSwing_) WriteSpeculativeRow(info, row++, swingAxis_, swingGap_);
  // Short of the stop by the gap: the twist may close it within the step, no more.
  if (speculativeTwist_) WriteSpeculativeRow(info, row, TwistRateAxis() * -twistSide_, twistGap_);
}

}  // namespace engine::physics_detail
