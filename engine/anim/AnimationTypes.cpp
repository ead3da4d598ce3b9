/*
 * Registers the Animator component, the two JSON asset kinds and a content check on clip bones.
 * Each kind is tied to its class's static FromJson, which is where a document of that kind is
 * parsed and validated.
 */
#include "engine/anim/AnimationTypes.h"

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/ClipBoneCheck.h"
#include "engine/content/AssetLoaders.h"
#include "engine/content/ContentChecks.h"

namespace engine {

void RegisterAnimationTypes() {
  TypeRegistry::Register<Animator>();
  AssetLoaders::RegisterJson<AnimationClip>("AnimationClip", "AnimationClip", &AnimationClip::FromJson);
  AssetLoaders::RegisterJson<AnimatorController>("AnimatorController", "AnimatorController",
                                                 &AnimatorController::FromJson);
  ContentChecks::Register("clip bones", &CheckClipBones);
}

}  // namespace engine
