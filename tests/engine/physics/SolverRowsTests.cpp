// [Physics][Solver] The SSE rows give Bullet's scalar rows' numbers to the last bit.

#include <cstring>
#include <random>

#include <gtest/gtest.h>

#include "engine/physics/SolverRows.h"

namespace engine {
namespace {

using physics_detail::SolveRowLowerLimitSse;
using physics_detail::SolveRowSse;

// Feeds random solver bodies and constraint rows to Bullet's scalar row solvers and to the SSE
// ones, and demands identical bits in everything they hand back. RandomBody and RandomRow draw
// from one seeded generator. Each trial copies the bodies and the row before either solver runs,
// because both change their arguments in place. The test then compares the returned impulse, the
// impulse stored in the row and the velocity changes of both bodies.
btVector3 RandomVector(std::mt19937& random, float scale) {
  std::uniform_real_distribution<float> d(-scale, scale);
  return btVector3(d(random), d(random), d(random));
}

btSolverBody RandomBody(std::mt19937& random, btRigidBody* original) {
  btSolverBody body;
  // Zeroes the fields not set below, and the padding, so no trial depends on stack contents.
  std::memset(static_cast<void*>(&body), 0, sizeof(body));
  body.m_deltaLinearVelocity = RandomVector(random, 3);
  body.m_deltaAngularVelocity = RandomVector(random, 5);
  body.m_angularFactor = btVector3(1, random() % 2 ? 1.0f : 0.0f, 1);  // a frozen axis now and then
  body.m_linearFactor = btVector3(1, 1, random() % 2 ? 1.0f : 0.0f);
  const float inverseMass = std::uniform_real_distribution<float>(0.05f, 2.0f)(random);
  body.m_invMass = btVector3(inverseMass, inverseMass, inverseMass);
  body.m_originalBody = original;
  return body;
}

btSolverConstraint RandomRow(std::mt19937& random) {
  btSolverConstraint row;
  std::memset(static_cast<void*>(&row), 0, sizeof(row));
  row.m_contactNormal1 = RandomVector(random, 1);
  // The second normal is the exact opposite of the first, so both bodies are pushed along one line
  // in opposite directions.
  row.m_contactNormal2 = -row.m_contactNormal1;
  row.m_relpos1CrossNormal = RandomVector(random, 0.5f);
  row.m_relpos2CrossNormal = RandomVector(random, 0.5f);
  row.m_angularComponentA = RandomVector(random, 4);
  row.m_angularComponentB = RandomVector(random, 4);
  std::uniform_real_distribution<float> d(-2, 2);
  row.m_appliedImpulse = d(random);
  row.m_jacDiagABInv = std::uniform_real_distribution<float>(0.1f, 3.0f)(random);
  row.m_rhs = d(random);
  row.m_cfm = std::uniform_real_distribution<float>(0, 0.1f)(random);
  // Narrow limits half the time, so that both clamps are taken.
  row.m_lowerLimit = random() % 2 ? -0.3f : -SIMD_INFINITY;
  // Drawn apart from the lower limit, so a row may be bounded on both sides, on one or on neither.
  row.m_upperLimit = random() % 2 ? 0.3f : SIMD_INFINITY;
  return row;
}

// Compares x, y and z as raw bytes and leaves out the unused fourth float. Unlike ==, this tells
// 0.0 from -0.0.
bool SameBits(const btVector3& a, const btVector3& b) {
  return std::memcmp(a.m_floats, b.m_floats, 3 * sizeof(float)) == 0;
}

TEST(SolverRows, EachRowMatchesBulletsScalarRowToTheBit) {
  btSequentialImpulseConstraintSolver bullet;
  struct Case {
    const char* name;
    btSingleConstraintRowSolver scalar;
    btScalar (*sse)(btSolverBody&, btSolverBody&, const btSolverConstraint&);
  };
  const Case cases[] = {
      {"bounded both ways", bullet.getScalarConstraintRowSolverGeneric(), &SolveRowSse},
      {"bounded below", bullet.getScalarConstraintRowSolverLowerLimit(), &SolveRowLowerLimitSse},
  };
  // Any non-null pointer marks a moving body; the rows never read it.
  auto* moving = reinterpret_cast<btRigidBody*>(alignof(btRigidBody));
  // The fixed seed repeats the same draws on each run; the second case carries on where the first
  // stopped.
  std::mt19937 random(7);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int clamped = 0;
    for (int trial = 0; trial < 2000; ++trial) {
      btSolverBody a = RandomBody(random, moving);
      btSolverBody b = RandomBody(random, trial % 3 == 0 ? nullptr : moving);  // a fixed body a third of the time
      const btSolverConstraint row = RandomRow(random);
      btSolverBody a2 = a, b2 = b;
      // The row is const, yet its m_appliedImpulse is mutable and gets written, so each solver
      // needs its own copy.
      const btSolverConstraint row2 = row;
      const btScalar expected = c.scalar(a, b, row);
      const btScalar actual = c.sse(a2, b2, row2);
      ASSERT_EQ(std::memcmp(&expected, &actual, sizeof(btScalar)), 0) << "trial " << trial;
      ASSERT_EQ(std::memcmp(&row.m_appliedImpulse, &row2.m_appliedImpulse, sizeof(btScalar)), 0) << "trial " << trial;
      ASSERT_TRUE(SameBits(a.m_deltaLinearVelocity, a2.m_deltaLinearVelocity)) << "trial " << trial;
      ASSERT_TRUE(SameBits(a.m_deltaAngularVelocity, a2.m_deltaAngularVelocity)) << "trial " << trial;
      ASSERT_TRUE(SameBits(b.m_deltaLinearVelocity, b2.m_deltaLinearVelocity)) << "trial " << trial;
      ASSERT_TRUE(SameBits(b.m_deltaAngularVelocity, b2.m_deltaAngularVelocity)) << "trial " << trial;
      // A clamp stores the limit itself, so exact equality detects it.
      clamped += (row.m_appliedImpulse == row.m_lowerLimit || row.m_appliedImpulse == row.m_upperLimit) ? 1 : 0;
    }
    // Without enough clamped rows, the comparison could pass while the limit branches went
    // untested.
    EXPECT_GT(clamped, 100) << "the limits were exercised";
  }
}

}  // namespace
}  // namespace engine
