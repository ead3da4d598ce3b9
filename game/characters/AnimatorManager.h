#pragma once
// AnimatorManager: wraps a fighter's animator and its clip override slots ("Attack", "RunLegs").
// On every physics step the running overlay (layer 1) is on exactly while the base layer plays a clip
// whose name starts with "Run".

#include <memory>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Handle.h"
#include "game/core/VDBehaviour.h"

class AnimatorManager : public VDBehaviour {
  ENGINE_COMPONENT(AnimatorManager, VDBehaviour)

 public:
  engine::Animator* animator() const;
  /// The clip playing now on the base layer, or none.
  std::shared_ptr<const engine::AnimationClip> GetCurrentClip() const;
  /// Override slot `name` <- clip.
  void ChangeClip(const std::string& name, std::shared_ptr<const engine::AnimationClip> clip);
  void PlayTrigger(int triggerId);
  void EnableAnimator(bool enable);

 protected:
  void Awake() override;
  void FixedUpdate() override;

 private:
  engine::Handle<engine::Animator> _animator;
};
