#pragma once

// The innermost loop of Bullet's constraint solver, in SSE2.
//
// Bullet solves contacts and joints one row at a time (a row: one direction along which two bodies'
// velocities are constrained), and a step of a ragdoll's fall solves each joint row 40 times:
// the rows are about a sixth of the whole headless game. Bullet as built for Linux has only its
// scalar row solvers; these do the same arithmetic four lanes at a time. Each lane performs
// exactly the scalar solver's operations in the same order (the dot products too, via a
// transpose), so a game gives the same numbers to the last bit either way, and the test holds
// them to that against Bullet's own scalar rows.

#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolver.h>

namespace engine::physics_detail {

/// A row bounded both ways (joints, friction): Bullet's btSingleConstraintRowSolver contract.
btScalar SolveRowSse(btSolverBody& bodyA, btSolverBody& bodyB, const btSolverConstraint& row);

/// A row bounded below only (a contact's push).
btScalar SolveRowLowerLimitSse(btSolverBody& bodyA, btSolverBody& bodyB, const btSolverConstraint& row);

/// Bullet's sequential impulse solver with the two rows above. Bullet picks its own row solvers
/// again whenever a group's setup sees the solver mode change, so they are put back after each.
class SseRowSolver : public btSequentialImpulseConstraintSolver {
 public:
  btScalar solveGroupCacheFriendlySetup(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds,
                                        int numManifolds, btTypedConstraint** constraints, int numConstraints,
                                        const btContactSolverInfo& info, btIDebugDraw* debugDrawer) override;
};

}  // namespace engine::physics_detail
