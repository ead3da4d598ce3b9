// Cost of animation: one update of the scene's animators (times, transitions, sampling, blending,
// writing the bones) for 10 fighters of 25 bones each, playing two layers — the whole-body base
// layer and an upper-body layer masked to the spine at weight 0.6 — steady, and while the base
// layer cross-fades between two states.
// Run from a Release build: build/anim-release/bench/anim/bench_anim

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/MathConventions.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace {

struct BoneShape {
  const char* name;
  const char* parent;  // nullptr: child of the model
};
// 25 bones in the shape of the fighter's skeleton.
const BoneShape kBones[] = {
    {"mixamorig:Hips", nullptr},
    {"mixamorig:Spine", "mixamorig:Hips"},
    {"mixamorig:Spine1", "mixamorig:Spine"},
    {"mixamorig:Spine2", "mixamorig:Spine1"},
    {"mixamorig:Neck", "mixamorig:Spine2"},
    {"mixamorig:Head", "mixamorig:Neck"},
    {"mixamorig:HeadTop_End", "mixamorig:Head"},
    {"mixamorig:LeftShoulder", "mixamorig:Spine2"},
    {"mixamorig:LeftArm", "mixamorig:LeftShoulder"},
    {"mixamorig:LeftForeArm", "mixamorig:LeftArm"},
    {"mixamorig:LeftHand", "mixamorig:LeftForeArm"},
    {"mixamorig:LeftHandIndex1", "mixamorig:LeftHand"},
    {"mixamorig:RightShoulder", "mixamorig:Spine2"},
    {"mixamorig:RightArm", "mixamorig:RightShoulder"},
    {"mixamorig:RightForeArm", "mixamorig:RightArm"},
    {"mixamorig:RightHand", "mixamorig:RightForeArm"},
    {"mixamorig:RightHandIndex1", "mixamorig:RightHand"},
    {"mixamorig:LeftUpLeg", "mixamorig:Hips"},
    {"mixamorig:LeftLeg", "mixamorig:LeftUpLeg"},
    {"mixamorig:LeftFoot", "mixamorig:LeftLeg"},
    {"mixamorig:LeftToeBase", "mixamorig:LeftFoot"},
    {"mixamorig:RightUpLeg", "mixamorig:Hips"},
    {"mixamorig:RightLeg", "mixamorig:RightUpLeg"},
    {"mixamorig:RightFoot", "mixamorig:RightLeg"},
    {"mixamorig:RightToeBase", "mixamorig:RightFoot"},
};
constexpr int kFighters = 10;
constexpr int kKeys = 9;  // rotation keys per track

/// A looping clip over the bones [first, last) of kBones, with kKeys keys a track and a bobbing hips.
std::shared_ptr<engine::AnimationClip> MakeClip(const char* name, size_t first, size_t last, float swing) {
  auto clip = std::make_shared<engine::AnimationClip>();
  clip->name = name;
  clip->length = 0.8f;
  clip->loop = true;
  for (size_t b = first; b < last; ++b) {
    engine::BoneTrack track;
    track.bone = kBones[b].name;
    for (int k = 0; k < kKeys; ++k) {
      float t = clip->length * static_cast<float>(k) / (kKeys - 1);
      float a = swing * std::sin(6.2831853f * static_cast<float>(k) / (kKeys - 1) + static_cast<float>(b));
      track.rotations.push_back({t, engine::QuatFromEuler({a, a * 0.5f, a * 0.25f})});
    }
    if (b == 0) track.positions = {{0, {0, 1, 0}}, {0.4f, {0, 1.05f, 0}}, {0.8f, {0, 1, 0}}};
    clip->tracks.push_back(std::move(track));
  }
  return clip;
}

std::shared_ptr<engine::AnimatorController> MakeController() {
  auto c = std::make_shared<engine::AnimatorController>();
  c->name = "Bench";
  engine::AnimatorLayer base;
  base.name = "Base";
  engine::AnimatorState run;
  run.name = "Run";
  run.clip = MakeClip("RunFast", 0, std::size(kBones), 25);
  engine::AnimatorState walk;
  walk.name = "Walk";
  walk.clip = MakeClip("Walk", 0, std::size(kBones), 12);
  base.states = {run, walk};
  engine::AnimatorLayer upper;
  upper.name = "Upper";
  upper.weight = 0.6f;
  upper.mask = {"mixamorig:Spine"};
  engine::AnimatorState attack;
  attack.name = "Attack";
  attack.clip = MakeClip("AttSwords", 1, 17, 40);  // the spine, head and arms
  upper.states = {attack};
  c->layers = {base, upper};
  return c;
}

struct Arena {
  engine::Scene scene;
  std::vector<engine::Animator*> animators;

  explicit Arena(std::shared_ptr<const engine::AnimatorController> controller) {
    for (int f = 0; f < kFighters; ++f) {
      engine::GameObject* model = scene.CreateGameObject("Model");
      std::vector<engine::GameObject*> made;
      for (const BoneShape& shape : kBones) {
        engine::GameObject* bone = scene.CreateGameObject(shape.name);
        engine::GameObject* parent = model;
        if (shape.parent)
          for (engine::GameObject* m : made)
            if (m->name() == shape.parent) parent = m;
        bone->transform().SetParent(&parent->transform(), false);
        made.push_back(bone);
      }
      auto* animator = model->AddComponent<engine::Animator>();
      animator->controller = controller;
      animators.push_back(animator);
    }
  }
};

void UpdateTenTwoLayerAnimators(benchmark::State& state) {
  Arena arena(MakeController());
  auto& system = engine::AnimationSystem::Of(arena.scene);
  const bool fading = state.range(0) != 0;
  for (engine::Animator* a : arena.animators)
    if (fading) a->CrossFade("Walk", 1e9f);  // a fade that lasts for the whole measurement
  system.UpdateAnimators(1 / 60.0f);         // binds the bones
  for (auto _ : state) system.UpdateAnimators(1 / 60.0f);
  state.SetItemsProcessed(state.iterations() * kFighters);
  state.SetLabel(fading ? "base layer cross-fading" : "steady");
}
BENCHMARK(UpdateTenTwoLayerAnimators)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
