/*
 * Relays clip changes, triggers and enabling to a fighter's Animator, doing nothing when none was
 * found, and switches the second layer on while a run clip plays.
 */
#include "game/characters/AnimatorManager.h"

#include "engine/anim/AnimationClip.h"
#include "engine/core/GameObject.h"

ENGINE_REFLECT(AnimatorManager) {}

void AnimatorManager::Awake() {
  VDBehaviour::Awake();
  _animator = GetComponent<engine::Animator>();
  // An Animator on the object itself wins over one below it.
  if (!_animator) _animator = GetComponentInChildren<engine::Animator>(true);
}

engine::Animator* AnimatorManager::animator() const { return _animator.Get(); }

std::shared_ptr<const engine::AnimationClip> AnimatorManager::GetCurrentClip() const {
  engine::Animator* a = animator();
  return a ? a->GetCurrentClip(0) : nullptr;
}

void AnimatorManager::ChangeClip(const std::string& name, std::shared_ptr<const engine::AnimationClip> clip) {
  if (engine::Animator* a = animator()) a->SetOverride(name, std::move(clip));
}

void AnimatorManager::PlayTrigger(int triggerId) {
  if (engine::Animator* a = animator()) a->SetTrigger(triggerId);
}

void AnimatorManager::EnableAnimator(bool enable) {
  if (engine::Animator* a = animator()) a->SetEnabled(enable);
}

void AnimatorManager::FixedUpdate() {
  engine::Animator* a = animator();
  // Layer 1 exists only from two layers up.
  if (!a || a->layerCount() < 2) return;
  const auto clip = a->GetCurrentClip(0);
  // Full weight for a name such as RunFast, zero for Idle or no clip; the test is case-sensitive.
  a->SetLayerWeight(1, clip && clip->name.starts_with("Run") ? 1.0f : 0.0f);
}
