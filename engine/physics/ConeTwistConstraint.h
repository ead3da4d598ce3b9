#pragma once
// ConeTwistConstraint: Bullet's cone-twist joint with a twist limit that holds. Part of the Bullet
// world (engine_physics_world); PhysicsWorld makes every CharacterJoint with it.
//
// Bullet splits the joint's turn into a swing (the shortest turn taking the connected body's twist
// axis b onto this body's twist axis a) and a twist about the axis. Two things let its twist limit
// give way when a dead fighter's limbs hit the floor:
// - Its limit pushes about b alone. Near the cone's centre a and b agree; at a shoulder swung 85
//   degrees b lies nearly across the arm, so the push swings the arm instead of untwisting it and
//   hardly sees the arm's spin about its own length (cheap: a thin limb's inertia about its length
//   is small). Arms spun 15-20 rad/s that way and rolled 30-50 degrees past their stops.
//   The twist changes, for a turn rate w of this body relative to the connected one, at
//   w . (a + b) / (1 + a . b) (about a or b that is the turn rate itself; a pure swing, about
//   a x b, leaves it alone), so that is the limit's row here.
// - Its limits, the swing's and the twist's, start only once past a stop when a step begins, so
//   one blow in that step can carry the joint far past (the hips landing flat turned the spine 20
//   degrees past its stop in one step; a shoulder a few degrees inside its cone swung 21 past it
//   when the arm hit the floor). The turn rate before the step does not tell such a blow is
//   coming. So here each limit also joins every step that starts within kSpeculativeReach of its
//   stop, or that would cross it at its rate, as a row that lets the joint reach the stop within
//   the step and no further (a speculative limit: turning away from the stop it pushes nothing).
//   The swing's row pushes where Bullet's would, along the cone's edge's normal.
// Depth, bias and bounds past a stop stay Bullet's.

#include <BulletDynamics/ConstraintSolver/btConeTwistConstraint.h>

namespace engine::physics_detail {

class ConeTwistConstraint final : public btConeTwistConstraint {
 public:
  using btConeTwistConstraint::btConeTwistConstraint;

  /// The world's step, for telling whether a stop will be reached within it [Units: s] [Limit: > 0].
  void SetStep(btScalar step) { step_ = step; }

  void getInfo1(btConstraintInfo1* info) override;
  void getInfo2(btConstraintInfo2* info) override;

 private:
  // The twist axes of this body (a) and the connected one (b), in the world.
  btVector3 TwistAxisA() const;
  btVector3 TwistAxisB() const;
  // The turn of this body's joint frame relative to the connected one's, and the connected one's.
  btQuaternion RelativeTurn() const;
  btQuaternion FrameTurnB() const;
  // The twist of this body relative to the connected one about the twist axis, in (-pi, pi].
  btScalar SignedTwist() const;
  // For getInfo1, given the bodies' relative turn rate (A's less B's): whether a speculative
  // swing (twist) row joins this step, and if so its axis or side and gap.
  bool PrepareSwingRow(const btVector3& relative);
  bool PrepareTwistRow(const btVector3& relative);
  // The row's axis for the twist's rate: (a + b) / (1 + a . b).
  btVector3 TwistRateAxis() const;

  btScalar step_ = btScalar(1) / 50;
  // Set by getInfo1 for getInfo2: Bullet's own rows this step; a speculative swing row, its axis
  // (a positive impulse closes the swing) and gap to the cone's edge; a speculative twist row, the
  // side of the stop it guards (+1 or -1) and how far the twist is from it [Units: rad].
  int bulletRows_ = 0;
  bool speculativeSwing_ = false;
  btVector3 swingAxis_{0, 0, 0};
  btScalar swingGap_ = 0;
  bool speculativeTwist_ = false;
  btScalar twistSide_ = 1;
  btScalar twistGap_ = 0;
};

}  // namespace engine::physics_detail
