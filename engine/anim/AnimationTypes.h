#pragma once
// Makes the animation module known to the content loader: the Animator component type and the
// asset loaders of the JSON kinds "AnimationClip" and "AnimatorController". Call once at start-up
// (safe to call again).
namespace engine {
void RegisterAnimationTypes();
}
