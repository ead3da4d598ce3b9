#pragma once
// AnimationSystem: the scene system that updates every enabled Animator of a scene once a frame, in
// the frame's animation phase (Scene.h: after Update, timed calls and tweens, before LateUpdate),
// by the game clock's frame length. Animation events fire there.
//
// Animators register themselves when enabled and leave when disabled or destroyed; they update in
// the order they were enabled. The list is never changed while it is walked: an animator enabled
// during the walk (by an event, say) first updates on the next frame; one disabled or destroyed
// during the walk is skipped from that moment on.
//
// Getting one: AnimationSystem::Of(scene) (added on first use; Animator does this itself).

#include <cstddef>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Scene.h"

namespace engine {

class Animator;

class AnimationSystem final : public SceneSystem {
 public:
  explicit AnimationSystem(Scene& scene) : scene_(scene) {}

  /// The system of `scene`, added on first use.
  static AnimationSystem& Of(Scene& scene);

  void Register(Animator& animator);
  void Unregister(Animator& animator);
  /// Animators registered now (enabled, on active objects).
  size_t animatorCount() const;

  /// Updates every registered animator by `deltaTime` seconds [Limit: >= 0]. Animate() calls it with
  /// the scene's game-clock frame length; benchmarks call it directly.
  void UpdateAnimators(float deltaTime);

  // SceneSystem
  int order() const override { return 500; }
  void Animate() override;

 private:
  Scene& scene_;
  std::vector<Handle<Animator>> animators_;
  bool walking_ = false;
  bool hasHoles_ = false;
};

}  // namespace engine
