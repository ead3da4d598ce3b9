/*
 * Keeps handles to a scene's animators and advances them in list order from the scene clock.
 * Handlers run by an animator may register or unregister others, so removal during a walk leaves
 * an empty handle, and UpdateAnimators closes the gaps at the end.
 */
#include "engine/anim/AnimationSystem.h"

#include <algorithm>

#include "engine/anim/Animator.h"

namespace engine {

AnimationSystem& AnimationSystem::Of(Scene& scene) { return scene.GetOrAddSystem<AnimationSystem>(scene); }

void AnimationSystem::Register(Animator& animator) {
  // Registering twice would advance the animator twice a frame.
  for (const Handle<Animator>& h : animators_)
    if (h.Get() == &animator) return;
  animators_.emplace_back(&animator);
}

void AnimationSystem::Unregister(Animator& animator) {
  for (Handle<Animator>& h : animators_) {
    if (h.Get() != &animator) continue;
    h.Reset();  // the hole is closed after the walk (or now, when not walking)
    hasHoles_ = true;
    break;
  }
  if (!walking_ && hasHoles_) {
    std::erase_if(animators_, [](const Handle<Animator>& h) { return !h; });
    hasHoles_ = false;
  }
}

size_t AnimationSystem::animatorCount() const {
  return static_cast<size_t>(std::count_if(animators_.begin(), animators_.end(),
                                           [](const Handle<Animator>& h) { return static_cast<bool>(h); }));
}

void AnimationSystem::UpdateAnimators(float deltaTime) {
  walking_ = true;
  const size_t count = animators_.size();  // animators enabled during the walk join the next one
  // Walks by index because Register may grow the vector meanwhile, which would invalidate
  // iterators.
  for (size_t i = 0; i < count; ++i) {
    Animator* animator = animators_[i].Get();
    if (animator && animator->isActiveAndEnabled()) animator->Advance(deltaTime);
  }
  walking_ = false;
  // Runs whatever hasHoles_ says, so handles emptied without Unregister are dropped too.
  std::erase_if(animators_, [](const Handle<Animator>& h) { return !h; });
  hasHoles_ = false;
}

void AnimationSystem::Animate() { UpdateAnimators(scene_.clock().deltaTime()); }

}  // namespace engine
