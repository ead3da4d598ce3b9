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
// - It starts only once the twist is past its stop when a step begins, so one blow in that step
//   can carry the joint far past (the hips landing flat turned the spine 20 degrees past its stop
//   in one step). Here the limit also joins a step that would otherwise cross the stop, as a row
//   that lets the joint reach the stop within the step and no further (a speculative limit).
// Depth, bias and bounds past the stop stay Bullet's. The extra row is there only in the step
// where a stop is about to be hit, the step before Bullet's own would start.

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
  // The twist of this body relative to the connected one about the twist axis, in (-pi, pi].
  btScalar SignedTwist() const;
  // The row's axis for the twist's rate: (a + b) / (1 + a . b).
  btVector3 TwistRateAxis() const;

  btScalar step_ = btScalar(1) / 50;
  // Set by getInfo1 for getInfo2: a speculative twist row this step, the side of the stop it
  // guards (+1 or -1) and how far the twist is from that stop [Units: rad].
  bool speculative_ = false;
  btScalar side_ = 1;
  btScalar gap_ = 0;
};

}  // namespace engine::physics_detail
