#include "game/characters/RagdollRest.h"

#include <glm/geometric.hpp>

#include "engine/physics/Rigidbody.h"

RagdollRest::RagdollRest(const std::vector<engine::Rigidbody*>& bones, const Rule& rule) : _rule(rule) {
  _bones.reserve(bones.size());
  for (engine::Rigidbody* bone : bones) _bones.emplace_back(bone);
}

bool RagdollRest::Step(float dt) {
  _elapsed += dt;
  bool still = true;
  for (const engine::Handle<engine::Rigidbody>& handle : _bones) {
    const engine::Rigidbody* bone = handle.Get();
    if (!bone) continue;
    // Squared lengths: no square root for each of the eleven bones every step.
    const glm::vec3 v = bone->velocity(), w = bone->angularVelocity();
    if (glm::dot(v, v) >= _rule.linearSpeed * _rule.linearSpeed ||
        glm::dot(w, w) >= _rule.angularSpeed * _rule.angularSpeed) {
      still = false;
      break;
    }
  }
  _quiet = still ? _quiet + dt : 0;
  return still && _elapsed >= _rule.minTime && _quiet >= _rule.quietTime;
}
