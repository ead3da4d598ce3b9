#pragma once
// RagdollRest: a dead fighter's ragdoll on its way to rest, watched one physics step at a time. It
// tells when the body has come to rest, so that the fighter can turn it to scenery
// (Character::FreezeRagdoll), and meanwhile lets the joints' solver passes down while every bone
// moves slowly.
//
// The rules (the fighter's values and why are at Character::RAGDOLL_SETTLE_TIME):
// - At rest: every bone has moved slower than `linearSpeed` and turned slower than `angularSpeed`
//   through the last `quietTime` seconds, and at least `minTime` seconds have passed since the watch
//   began. The longest wait is not this class's business: the fighter freezes its corpse at
//   RAGDOLL_SETTLE_TIME whatever the bones do.
// - Calm: while every bone moves slower than `calmLinearSpeed` and turns slower than
//   `calmAngularSpeed`, each joint of the bones is solved `calmSolverIterations` times a step;
//   otherwise, and once the watch ends, as many as the physics world gives joints (40). The
//   speeds are read before each step, so a bone struck during a calm step is solved with the
//   calm passes for that one step.

#include <vector>

#include "engine/core/Handle.h"

namespace engine {
class Joint;
class Rigidbody;
}  // namespace engine

class RagdollRest {
 public:
  struct Rule {
    /// Seconds after death before the body may count as at rest [Units: s] [Limit: >= 0].
    float minTime = 0;
    /// Every bone's centre of mass slower than this [Units: m/s] [Limit: > 0].
    float linearSpeed = 0;
    /// And every bone turning slower than this [Units: rad/s] [Limit: > 0].
    float angularSpeed = 0;
    /// For this long without a break [Units: s] [Limit: >= 0].
    float quietTime = 0;
    /// Calm below both [Units: m/s, rad/s] [Limit: >= 0; 0: never calm].
    float calmLinearSpeed = 0;
    float calmAngularSpeed = 0;
    /// Solver passes over each joint in a calm step [Limit: >= 1].
    int calmSolverIterations = 10;
  };

  RagdollRest() = default;
  /// Starts watching `bones` and the joints on them (no reference to the vector is kept) with
  /// `rule`; the clock starts at 0.
  RagdollRest(const std::vector<engine::Rigidbody*>& bones, const Rule& rule);

  /// Whether a watch is on (made with bones and not yet told to stop).
  bool watching() const { return !_bones.empty(); }
  /// Ends the watch: the joints get the world's passes again.
  void Stop();
  /// Seconds since the watch began, and seconds every bone has been quiet [Units: s].
  float elapsed() const { return _elapsed; }
  float quiet() const { return _quiet; }
  /// Whether the last step found the body calm (its joints on the calm passes).
  bool calm() const { return _calm; }

  /// `dt` more seconds have passed (one physics step); reads the bones' speeds now and sets the
  /// joints' passes for the coming step. Returns true once the body is at rest by the rule. A
  /// destroyed bone counts as still.
  bool Step(float dt);

 private:
  void SetCalm(bool calm);

  std::vector<engine::Handle<engine::Rigidbody>> _bones;
  std::vector<engine::Handle<engine::Joint>> _joints;
  Rule _rule;
  float _elapsed = 0;
  float _quiet = 0;
  bool _calm = false;
};
