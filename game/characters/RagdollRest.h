#pragma once
// RagdollRest: watches a dead fighter's ragdoll bones, one physics step at a time, and tells when the
// body has come to rest, so that the fighter can turn it to scenery (Character::FreezeRagdoll).
//
// The rule (its values and why are at Character::RAGDOLL_SETTLE_TIME): the body is at rest once
// every bone has moved slower than `linearSpeed` and turned slower than `angularSpeed` through the
// last `quietTime` seconds, and at least `minTime` seconds have passed since the watch began. The
// longest wait is not this class's business: the fighter freezes its corpse at RAGDOLL_SETTLE_TIME
// whatever the bones do.

#include <vector>

#include "engine/core/Handle.h"

namespace engine {
class Rigidbody;
}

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
  };

  RagdollRest() = default;
  /// Starts watching `bones` (no reference to the vector is kept) with `rule`; the clock starts at 0.
  RagdollRest(const std::vector<engine::Rigidbody*>& bones, const Rule& rule);

  /// Whether a watch is on (made with bones and not yet told to stop).
  bool watching() const { return !_bones.empty(); }
  /// Ends the watch: the body was frozen by other means, or came to life again.
  void Stop() { _bones.clear(); }
  /// Seconds since the watch began, and seconds every bone has been quiet [Units: s].
  float elapsed() const { return _elapsed; }
  float quiet() const { return _quiet; }

  /// `dt` more seconds have passed (one physics step); reads the bones' speeds now. Returns true once
  /// the body is at rest by the rule (and keeps returning true). A destroyed bone counts as still.
  bool Step(float dt);

 private:
  std::vector<engine::Handle<engine::Rigidbody>> _bones;
  Rule _rule;
  float _elapsed = 0;
  float _quiet = 0;
};
