#include "engine/anim/AnimationTypes.h"

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/content/AssetLoaders.h"

namespace engine {

void RegisterAnimationTypes() {
  TypeRegistry::Register<Animator>();
  AssetLoaders::RegisterJson<AnimationClip>("AnimationClip", "AnimationClip", &AnimationClip::FromJson);
  AssetLoaders::RegisterJson<AnimatorController>("AnimatorController", "AnimatorController",
                                                 &AnimatorController::FromJson);
}

}  // namespace engine
