#include "engine/physics/SolverRows.h"

#include <emmintrin.h>

namespace engine::physics_detail {

namespace {

inline __m128 Load(const btVector3& v) { return _mm_loadu_ps(v.m_floats); }

// The four dot products a row needs, each summed x + y then + z like btVector3::dot:
// (n1 . dvA, r1 . dwA, n2 . dvB, r2 . dwB).
inline __m128 RowDots(const btSolverBody& a, const btSolverBody& b, const btSolverConstraint& row) {
  __m128 p0 = _mm_mul_ps(Load(row.m_contactNormal1), Load(a.m_deltaLinearVelocity));
  __m128 p1 = _mm_mul_ps(Load(row.m_relpos1CrossNormal), Load(a.m_deltaAngularVelocity));
  __m128 p2 = _mm_mul_ps(Load(row.m_contactNormal2), Load(b.m_deltaLinearVelocity));
  __m128 p3 = _mm_mul_ps(Load(row.m_relpos2CrossNormal), Load(b.m_deltaAngularVelocity));
  _MM_TRANSPOSE4_PS(p0, p1, p2, p3);  // p0: the x products, p1: the y products, p2: the z products
  return _mm_add_ps(_mm_add_ps(p0, p1), p2);
}

// The lanes' w is not part of a vector: updates leave it as it was.
inline __m128 XyzOnly(__m128 v) {
  const __m128 mask = _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1));
  return _mm_and_ps(v, mask);
}

// btSolverBody::internalApplyImpulse, lane by lane.
inline void ApplyImpulse(btSolverBody& body, const btVector3& normal, const btVector3& angular, float impulse) {
  if (body.m_originalBody == nullptr) return;
  const __m128 magnitude = _mm_set1_ps(impulse);
  const __m128 linear =
      _mm_mul_ps(_mm_mul_ps(_mm_mul_ps(Load(normal), Load(body.m_invMass)), magnitude), Load(body.m_linearFactor));
  const __m128 turn = _mm_mul_ps(Load(angular), _mm_mul_ps(magnitude, Load(body.m_angularFactor)));
  _mm_storeu_ps(body.m_deltaLinearVelocity.m_floats, _mm_add_ps(Load(body.m_deltaLinearVelocity), XyzOnly(linear)));
  _mm_storeu_ps(body.m_deltaAngularVelocity.m_floats, _mm_add_ps(Load(body.m_deltaAngularVelocity), XyzOnly(turn)));
}

// The impulse change the row asks for before its limits, as Bullet's scalar rows compute it.
inline float UnclampedDelta(const btSolverBody& a, const btSolverBody& b, const btSolverConstraint& row) {
  alignas(16) float dots[4];
  _mm_store_ps(dots, RowDots(a, b, row));
  const float velocityA = dots[0] + dots[1];
  const float velocityB = dots[2] + dots[3];
  float delta = row.m_rhs - row.m_appliedImpulse * row.m_cfm;
  delta -= velocityA * row.m_jacDiagABInv;
  delta -= velocityB * row.m_jacDiagABInv;
  return delta;
}

// One row: the impulse change it asks for, clamped to its bounds (the upper one only when
// `bothWays`), applied to both bodies; the change in the row's own units, for the residual.
template <bool bothWays>
inline btScalar SolveRow(btSolverBody& bodyA, btSolverBody& bodyB, const btSolverConstraint& row) {
  float delta = UnclampedDelta(bodyA, bodyB, row);
  const float sum = row.m_appliedImpulse + delta;
  if (sum < row.m_lowerLimit) {
    delta = row.m_lowerLimit - row.m_appliedImpulse;
    row.m_appliedImpulse = row.m_lowerLimit;
  } else if (bothWays && sum > row.m_upperLimit) {
    delta = row.m_upperLimit - row.m_appliedImpulse;
    row.m_appliedImpulse = row.m_upperLimit;
  } else {
    row.m_appliedImpulse = sum;
  }
  ApplyImpulse(bodyA, row.m_contactNormal1, row.m_angularComponentA, delta);
  ApplyImpulse(bodyB, row.m_contactNormal2, row.m_angularComponentB, delta);
  return delta * (1. / row.m_jacDiagABInv);
}

}  // namespace

btScalar SolveRowSse(btSolverBody& bodyA, btSolverBody& bodyB, const btSolverConstraint& row) {
  return SolveRow<true>(bodyA, bodyB, row);
}

btScalar SolveRowLowerLimitSse(btSolverBody& bodyA, btSolverBody& bodyB, const btSolverConstraint& row) {
  return SolveRow<false>(bodyA, bodyB, row);
}

btScalar SseRowSolver::solveGroupCacheFriendlySetup(btCollisionObject** bodies, int numBodies,
                                                    btPersistentManifold** manifolds, int numManifolds,
                                                    btTypedConstraint** constraints, int numConstraints,
                                                    const btContactSolverInfo& info, btIDebugDraw* debugDrawer) {
  const btScalar result = btSequentialImpulseConstraintSolver::solveGroupCacheFriendlySetup(
      bodies, numBodies, manifolds, numManifolds, constraints, numConstraints, info, debugDrawer);
  setConstraintRowSolverGeneric(&SolveRowSse);
  setConstraintRowSolverLowerLimit(&SolveRowLowerLimitSse);
  return result;
}

}  // namespace engine::physics_detail
