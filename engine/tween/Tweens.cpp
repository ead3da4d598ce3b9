/*
 * Forwards each one-line helper to the tween manager of the scene its target lives in, so that
 * game code needs no scene at hand. The handle or count the manager returns comes back unchanged.
 * Nothing is stored here, so start order, timing and stopping follow the manager's rules alone.
 */
#include "engine/tween/Tweens.h"

#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace engine {

Tween TweenMove(Transform& target, const glm::vec3& to, float duration) {
  return TweenManager::For(target).Move(target, to, duration);
}

Tween TweenLocalMove(Transform& target, const glm::vec3& to, float duration) {
  return TweenManager::For(target).LocalMove(target, to, duration);
}

Tween TweenJump(Transform& target, const glm::vec3& to, float jumpPower, int jumps, float duration) {
  return TweenManager::For(target).Jump(target, to, jumpPower, jumps, duration);
}

Tween TweenRotate(Transform& target, const glm::quat& to, float duration) {
  return TweenManager::For(target).Rotate(target, to, duration);
}

Tween TweenLocalRotate(Transform& target, const glm::quat& to, float duration) {
  return TweenManager::For(target).LocalRotate(target, to, duration);
}

Tween TweenScale(Transform& target, const glm::vec3& to, float duration) {
  return TweenManager::For(target).Scale(target, to, duration);
}

Tween TweenValue(Object& target, float from, float to, float duration, std::function<void(float)> setter) {
  return TweenManager::For(target).Value(target, from, to, duration, std::move(setter));
}

// With no target to find a scene by, the sequence goes to the manager of whichever scene is active
// at the call.
Sequence TweenSequence() { return TweenManager::Of(Scene::Active()).CreateSequence(); }

int KillTweens(const Object& target, bool complete) { return TweenManager::For(target).Kill(target, complete); }

}  // namespace engine
