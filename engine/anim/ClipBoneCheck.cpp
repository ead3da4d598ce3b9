/*
 * Checks in two passes that the bones clip tracks name exist. The first walks every loaded tree
 * and compares the clips in each animator's controller states with the object names below that
 * animator. On the way it records which clips are in states and which skeletons have a controller
 * with slots. The second pass needs both records complete, so it starts only after every tree has
 * been visited, and it covers just the clips that no state uses.
 */
#include "engine/anim/ClipBoneCheck.h"

#include <map>
#include <set>
#include <string>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/content/Resources.h"

namespace engine {

namespace {

struct Skeleton {
  std::string where;  // "Fighter" in Characters/Fighter.json
  std::set<std::string> bones;
};

// The object passed in is left out of its own set, just as SkeletonBinding does not count the root
// as a bone.
void CollectBones(const GameObject& object, std::set<std::string>& bones) {
  for (const auto& child : object.children()) {
    bones.insert(child->name());
    CollectBones(*child, bones);
  }
}

void CollectAnimators(const GameObject& object, std::vector<const Animator*>& out) {
  for (const auto& c : object.components())
    if (auto* animator = dynamic_cast<const Animator*>(c.get())) out.push_back(animator);
  for (const auto& child : object.children()) CollectAnimators(*child, out);
}

}  // namespace

void CheckClipBones(const Resources& resources, std::vector<ContentError>& problems) {
  std::map<const AnimationClip*, std::string> clipFiles;
  for (const auto& [path, asset] : resources.LoadedAssets(std::type_index(typeid(AnimationClip))))
    clipFiles[static_cast<const AnimationClip*>(asset.get())] = path + ".json";
  // A clip that is not among the loaded assets has no file to name, so its own name stands in.
  auto fileOf = [&](const AnimationClip& clip) {
    auto it = clipFiles.find(&clip);
    return it != clipFiles.end() ? it->second : clip.name;
  };

  std::set<const AnimationClip*> inStates;
  std::vector<Skeleton> slotSkeletons;
  std::set<std::pair<const AnimationClip*, size_t>> reported;  // a track is reported once
  for (const auto& [file, root] : resources.LoadedTrees()) {
    std::vector<const Animator*> animators;
    CollectAnimators(*root, animators);
    for (const Animator* animator : animators) {
      if (!animator->controller) continue;
      Skeleton skeleton{Quoted(animator->gameObject().name()) + " in " + file, {}};
      CollectBones(animator->gameObject(), skeleton.bones);
      for (const AnimatorLayer& layer : animator->controller->layers)
        for (const AnimatorState& state : layer.states) {
          if (!state.clip) continue;
          // Recorded before its tracks are checked, so a clip with a missing bone is still kept
          // out of the second pass.
          inStates.insert(state.clip.get());
          for (size_t i = 0; i < state.clip->tracks.size(); ++i) {
            const std::string& bone = state.clip->tracks[i].bone;
            // The insert runs only when the bone is missing. A track that fits one skeleton can
            // therefore still be reported for a later one, while a second skeleton lacking the
            // same bone adds nothing.
            if (skeleton.bones.count(bone) || !reported.insert({state.clip.get(), i}).second) continue;
            problems.emplace_back(fileOf(*state.clip), "/tracks/" + std::to_string(i) + "/bone",
                                  "the skeleton of " + skeleton.where + " has no bone " + Quoted(bone));
          }
        }
      // Comes after the state loop because the move empties the bone set which that loop reads.
      if (!animator->controller->slots.empty()) slotSkeletons.push_back(std::move(skeleton));
    }
  }
  if (slotSkeletons.empty()) return;

  std::string where;
  for (const Skeleton& s : slotSkeletons)
    if (where.find(s.where) == std::string::npos) where += (where.empty() ? "" : ", ") + s.where;
  for (const auto& [clip, file] : clipFiles) {
    if (inStates.count(clip)) continue;
    for (size_t i = 0; i < clip->tracks.size(); ++i) {
      const std::string& bone = clip->tracks[i].bone;
      bool found = false;
      // Each track is judged on its own, so two bones of one clip may be found on two different
      // skeletons.
      for (const Skeleton& s : slotSkeletons) found = found || s.bones.count(bone) > 0;
      if (found) continue;
      problems.emplace_back(
          file, "/tracks/" + std::to_string(i) + "/bone",
          "no skeleton that plays override clips has a bone " + Quoted(bone) + " (looked in " + where + ")");
    }
  }
}

}  // namespace engine
