/*
 * Turns the bones' speeds into two decisions per physics step: how many solver passes the joints
 * get, and whether the body is at rest. The constructor collects bones and joints as handles, Step
 * judges the fastest motion against the rule, and Stop ends the watch.
 */
#include "game/characters/RagdollRest.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"

RagdollRest::RagdollRest(const std::vector<engine::Rigidbody*>& bones, const Rule& rule) : _rule(rule) {
  _bones.reserve(bones.size());
  for (engine::Rigidbody* bone : bones) {
    _bones.emplace_back(bone);
    if (engine::Joint* joint = bone->GetComponent<engine::Joint>()) _joints.emplace_back(joint);
  }
}

void RagdollRest::Stop() {
  // Must come before the lists are cleared, since SetCalm walks _joints to give them back the
  // world's passes (a count of 0).
  SetCalm(false);
  _bones.clear();
  _joints.clear();
}

void RagdollRest::SetCalm(bool calm) {
  if (calm == _calm) return;
  _calm = calm;
  for (const engine::Handle<engine::Joint>& handle : _joints)
    if (engine::Joint* joint = handle.Get()) joint->SetSolverIterations(calm ? _rule.calmSolverIterations : 0);
}

bool RagdollRest::Step(float dt) {
  _elapsed += dt;
  // The fastest bone, in squared speeds: no square root for each of the bones every step.
  float linear = 0, angular = 0;
  for (const engine::Handle<engine::Rigidbody>& handle : _bones) {
    if (const engine::Rigidbody* bone = handle.Get()) {
      const glm::vec3 v = bone->velocity(), w = bone->angularVelocity();
      linear = std::max(linear, glm::dot(v, v));
      angular = std::max(angular, glm::dot(w, w));
    }
  }
  // The comparison is strict, so a limit of 0 is not met even by a motionless body; this is how a
  // zero calm limit turns calm off.
  auto below = [](float squared, float limit) { return squared < limit * limit; };
  SetCalm(below(linear, _rule.calmLinearSpeed) && below(angular, _rule.calmAngularSpeed));
  const bool still = below(linear, _rule.linearSpeed) && below(angular, _rule.angularSpeed);
  // A single fast step restarts the count from 0, so the quiet time has to be unbroken.
  _quiet = still ? _quiet + dt : 0;
  return still && _elapsed >= _rule.minTime && _quiet >= _rule.quietTime;
}
