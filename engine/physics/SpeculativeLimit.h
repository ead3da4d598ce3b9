#pragma once
// SpeculativeLimit: the limit row the ragdoll joints add to a step that starts near a stop
// (HingeConstraint.h, ConeTwistConstraint.h say why). Part of the Bullet world
// (engine_physics_world).

#include <BulletDynamics/ConstraintSolver/btTypedConstraint.h>

namespace engine::physics_detail {

/// How near a stop a step must start for the speculative row to join it, whatever the rate
/// [Units: rad].
inline constexpr btScalar kSpeculativeReach = 0.3f;

/// Whether a step of `step` seconds that starts `gap` short of a stop, closing on it at
/// `closingRate`, takes the row: near the stop, or able to cross it at that rate.
inline bool SpeculativeRowJoins(btScalar gap, btScalar closingRate, btScalar step) {
  return !(gap >= kSpeculativeReach && closingRate * step <= gap);
}

/// Writes the speculative row at `row`: (wA - wB) . axis >= -gap / step, so the joint closes at
/// most `gap` within the step and is never pushed the other way.
inline void WriteSpeculativeRow(btTypedConstraint::btConstraintInfo2* info, int row, const btVector3& axis,
                                btScalar gap) {
  const int at = row * info->rowskip;
  btScalar* j1 = info->m_J1angularAxis + at;
  btScalar* j2 = info->m_J2angularAxis + at;
  for (int i = 0; i < 3; ++i) {
    j1[i] = axis[i];
    j2[i] = -axis[i];
  }
  info->m_constraintError[at] = -info->fps * gap;
  info->m_lowerLimit[at] = 0;
  info->m_upperLimit[at] = SIMD_INFINITY;
}

}  // namespace engine::physics_detail
