/*
 * Turns the bone names in clips into indices and works out which layers may move each bone. Bind
 * only resets the state and copies the masks; the lookups happen in Bound, which both public
 * queries go through and which caches its result per clip. Bones are numbered in the order they
 * are first found and shared by all clips, so each row of layerMasks_ grows in step with bones_.
 */
#include "engine/anim/SkeletonBinding.h"

#include <algorithm>

#include <spdlog/spdlog.h>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {

void SkeletonBinding::Bind(GameObject& root, const AnimatorController* controller) {
  // One counter serves all bindings. It is raised before use, so 0 is left to a binding that was
  // never bound.
  static uint64_t binds = 0;
  bound_ = true;
  generation_ = ++binds;
  root_ = &root;
  bones_.clear();
  boneByName_.clear();
  clipBones_.clear();
  masks_.clear();
  layerMasks_.clear();
  if (controller)
    for (const AnimatorLayer& layer : controller->layers) masks_.push_back(layer.mask);
  layerMasks_.resize(masks_.size());
}

const std::vector<int>& SkeletonBinding::BonesOf(const std::shared_ptr<const AnimationClip>& clip) {
  return Bound(clip).bones;
}

const std::vector<SkeletonBinding::BoundTrack>& SkeletonBinding::TracksInMask(
    const std::shared_ptr<const AnimationClip>& clip, size_t layer) {
  // A layer beyond the bound ones gets this shared empty list, so the returned reference stays
  // valid.
  static const std::vector<BoundTrack> kNone;
  const ClipBones& bound = Bound(clip);
  return layer < bound.tracksInMask.size() ? bound.tracksInMask[layer] : kNone;
}

// Binding further clips leaves the returned reference valid, since unordered_map does not move its
// elements; Bind clears the map and ends it.
SkeletonBinding::ClipBones& SkeletonBinding::Bound(const std::shared_ptr<const AnimationClip>& clipPointer) {
  auto found = clipBones_.find(clipPointer.get());
  if (found != clipBones_.end()) return found->second;
  const AnimationClip& clip = *clipPointer;
  std::vector<int> indices;
  indices.reserve(clip.tracks.size());
  std::string missing;
  for (const BoneTrack& track : clip.tracks) {
    int index = FindOrAddBone(track.bone);
    if (index < 0) missing += (missing.empty() ? "'" : ", '") + track.bone + "'";
    // A missing bone keeps its place as -1, so the list stays parallel to the clip's tracks.
    indices.push_back(index);
  }
  if (!missing.empty()) {
    GameObject* root = root_.Get();
    spdlog::warn("Animator '{}': no bone {} for the clip '{}'; those tracks animate nothing",
                 root ? root->name() : "(destroyed)", missing, clip.name);
  }
  // Has to follow the loop above: InMask reads the flags that FindOrAddBone adds for each new
  // bone.
  std::vector<std::vector<BoundTrack>> tracksInMask(masks_.size());
  for (size_t layer = 0; layer < masks_.size(); ++layer)
    for (size_t j = 0; j < indices.size(); ++j)
      if (indices[j] >= 0 && InMask(layer, static_cast<size_t>(indices[j])))
        tracksInMask[layer].push_back({j, static_cast<size_t>(indices[j])});
  return clipBones_.emplace(&clip, ClipBones{clipPointer, std::move(indices), std::move(tracksInMask)}).first->second;
}

int SkeletonBinding::FindOrAddBone(const std::string& name) {
  if (auto it = boneByName_.find(name); it != boneByName_.end()) return it->second;
  GameObject* root = root_.Get();
  GameObject* object = root ? root->FindDescendant(name) : nullptr;
  if (!object) {
    // The miss is remembered too, so an object added later under this name is found only after the
    // next Bind.
    boneByName_[name] = -1;
    return -1;
  }
  int index = static_cast<int>(bones_.size());
  bones_.push_back({name, &object->transform()});
  boneByName_[name] = index;
  for (size_t layer = 0; layer < masks_.size(); ++layer) {
    const std::vector<std::string>& mask = masks_[layer];
    bool in = mask.empty();
    // Climbs from the bone towards the root, whose own name is not tested. With the mask "Spine",
    // a Hand below Arm below Spine matches at the third step.
    for (GameObject* o = object; !in && o && o != root; o = o->parent())
      in = std::find(mask.begin(), mask.end(), o->name()) != mask.end();
    layerMasks_[layer].push_back(in ? 1 : 0);
  }
  return index;
}

}  // namespace engine
