#pragma once
// HingeConstraint: Bullet's hinge with a speculative limit. Part of the Bullet world
// (engine_physics_world); PhysicsWorld makes every HingeJoint with it.
//
// Bullet's hinge limit starts only once the angle is past a stop when a step begins, so one blow
// in that step can carry the joint far past: a dead fighter's elbow 0.1 degrees short of straight,
// turning at 3 rad/s, took a blow from the floor in the next step (the forearm 26 rad/s) and opened
// 29 degrees past straight. The turn rate before the step does not tell such a blow is coming. So
// here the limit also joins every step that starts within kSpeculativeReach of a stop, or that
// would cross one at its rate, as a row that lets the hinge reach the stop within the step and no
// further (a speculative limit: turning away from the stop it pushes nothing). Past a stop
// everything stays Bullet's.

#include <BulletDynamics/ConstraintSolver/btHingeConstraint.h>

namespace engine::physics_detail {

class HingeConstraint final : public btHingeConstraint {
 public:
  using btHingeConstraint::btHingeConstraint;

  /// The world's step, for telling whether a stop will be reached within it [Units: s] [Limit: > 0].
  void SetStep(btScalar step) { step_ = step; }

  void getInfo1(btConstraintInfo1* info) override;
  void getInfo2(btConstraintInfo2* info) override;

 private:
  btScalar step_ = btScalar(1) / 50;
  // Set by getInfo1 for getInfo2: a speculative limit row this step, its axis (the row holds
  // (wA - wB) . axis_ at or above -gap_ / step, so the angle closes at most the gap) and the gap
  // to the stop [Units: rad].
  bool speculative_ = false;
  btVector3 axis_{0, 0, 0};
  btScalar gap_ = 0;
};

}  // namespace engine::physics_detail
