#pragma once
// SkeletonBinding: an Animator's view of its skeleton — the bones its clips animate, found by name
// below the animator's object, and which of them each layer's bone mask lets through.
//
// Bones are looked up lazily: the first time a clip is evaluated, each of its tracks is matched to
// the first descendant of the root (depth first, in child order; the root itself is not a bone)
// whose name is the track's bone name. The result is cached per clip until Bind is called again,
// which is what Animator::Rebind does after the hierarchy changed. A track whose bone is missing
// animates nothing (one warning per clip and binding). Bones are held by weak handles: a destroyed
// bone is skipped.
//
// A layer's mask lists bone names; a bone is in the mask when it or one of its ancestors below the
// root carries a listed name. A layer with no mask lets every bone through.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"

namespace engine {

class AnimationClip;
class AnimatorController;

class SkeletonBinding {
 public:
  /// Forgets every bone and clip binding and binds anew below `root` for the layers of `controller`
  /// (which may be null: no masks).
  void Bind(GameObject& root, const AnimatorController* controller);
  bool bound() const { return bound_; }
  /// Changes on every Bind (and differs between bindings): what was looked up in the binding before
  /// (bone indices, masks) is stale once it changes.
  uint64_t generation() const { return generation_; }

  /// The bone index of each track of `clip` (-1 where the bone is missing), binding it on first use.
  /// The binding keeps the clip alive, so that its address cannot be reused by another clip.
  const std::vector<int>& BonesOf(const std::shared_ptr<const AnimationClip>& clip);
  /// A track of a clip and the bone it drives.
  struct BoundTrack {
    size_t track = 0;
    size_t bone = 0;
  };
  /// The tracks of `clip` that can move a bone in layer `layer`: the bone was found and the layer's
  /// mask lets it through. In track order; binding the clip on first use.
  const std::vector<BoundTrack>& TracksInMask(const std::shared_ptr<const AnimationClip>& clip, size_t layer);

  size_t boneCount() const { return bones_.size(); }
  /// The bone's transform, or nullptr once it has been destroyed.
  Transform* bone(size_t index) const { return bones_[index].transform.Get(); }
  const std::string& boneName(size_t index) const { return bones_[index].name; }
  /// Whether layer `layer`'s mask lets bone `index` through.
  bool InMask(size_t layer, size_t index) const { return layerMasks_[layer][index] != 0; }

 private:
  int FindOrAddBone(const std::string& name);

  struct Bone {
    std::string name;
    Handle<Transform> transform;
  };
  bool bound_ = false;
  uint64_t generation_ = 0;
  Handle<GameObject> root_;
  std::vector<std::vector<std::string>> masks_;  // per layer: the mask's names (empty: all)
  std::vector<Bone> bones_;
  std::vector<std::vector<unsigned char>> layerMasks_;  // [layer][bone]
  std::unordered_map<std::string, int> boneByName_;     // -1: looked for and not found
  struct ClipBones {
    std::shared_ptr<const AnimationClip> clip;
    std::vector<int> bones;
    std::vector<std::vector<BoundTrack>> tracksInMask;  // per layer
  };
  ClipBones& Bound(const std::shared_ptr<const AnimationClip>& clip);
  std::unordered_map<const AnimationClip*, ClipBones> clipBones_;
};

}  // namespace engine
