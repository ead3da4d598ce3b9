#pragma once
// AnimatorRuntime: the running state of one Animator — parameter values, the state each layer plays
// (and the one it fades from), play times, and the pose buffers. The Animator component owns one
// per controller it runs and forwards to it; game code talks to the Animator, not to this class.
//
// Index:
//   [SECTION] Parameters     values by parameter index
//   [SECTION] States         Play, CrossFade, Restart, queries
//   [SECTION] The frame      Advance (times, events, transitions), ApplyPose (blending, writing bones)
//
// One update, Advance(dt) then ApplyPose():
//   for each layer, in order:
//     1. the playing states' times advance by dt × state speed (× its speed parameter); a fade
//        from another state advances too and ends once its duration has passed;
//     2. events of the clips they play whose times were passed fire, in time order (see Animator.h);
//     3. the transitions are checked — any-state ones first, then the current state's, each in file
//        order — and the first whose conditions (and exit time) hold starts; its triggers are reset.
//   then the pose: each layer's states are sampled and cross-faded, then the layer is laid over the
//   layers below it by its weight, through its bone mask, and the animated bones are written.
//   What cannot show is not sampled: bones outside a layer's mask, and the channels of a bone that
//   a layer above replaces outright (a layer at full weight, not additive, not fading, whose clip
//   animates that channel of that bone, in its mask) in layers that are not fading. The one place
//   this shows: a layer whose fade is interrupted before a pose was made during that fade fades
//   from what it showed, so a hidden channel there fades from the pose below the layer.
// A layer not fading lays each channel over the pose below as it samples it; a bone's own pose is
// read only where a layer blends with it or adds to it (a layer at full weight replaces).
// The pose buffers are reused: an update allocates nothing once every clip in play has been seen
// (what the operations called by events do is their own business).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/anim/ClipSampler.h"
#include "engine/anim/SkeletonBinding.h"

namespace engine {

class AnimationClip;
class AnimatorController;
struct AnimationEvent;
struct AnimatorTransition;
class Transform;

/// Slot name -> clip, set at run time (Animator::SetOverride). A slot holding nullptr plays nothing.
/// Entries are only added (at the end) or given another clip, never removed or moved: the runtime
/// remembers where it found each slot.
using AnimatorOverrideTable = std::vector<std::pair<std::string, std::shared_ptr<const AnimationClip>>>;

class AnimatorRuntime {
 public:
  /// Called for each event passed; returns false when the animator must stop at once (it was
  /// destroyed or disabled by the call), after which the runtime must not be touched.
  using EventSink = std::function<bool(const AnimationClip& clip, size_t eventIndex)>;

  /// `controller` must not be null; `overrides` must outlive the runtime.
  AnimatorRuntime(std::shared_ptr<const AnimatorController> controller, const AnimatorOverrideTable& overrides);

  const AnimatorController& controller() const { return *controller_; }
  const std::shared_ptr<const AnimatorController>& controllerPointer() const { return controller_; }

  // [SECTION] Parameters (index into controller().parameters; the caller checks the type).
  struct ParameterValue {
    bool b = false;  // bool parameters, and triggers (set or not)
    float f = 0;
    int i = 0;
  };
  ParameterValue& parameter(int index) { return parameters_[static_cast<size_t>(index)]; }
  const ParameterValue& parameter(int index) const { return parameters_[static_cast<size_t>(index)]; }

  // [SECTION] States. `layer` and `state` are valid indices.
  /// Switches the layer to `state` now, at `normalizedTime`, ending any fade.
  void Play(int layer, int state, float normalizedTime);
  /// Fades the layer to `state` over `duration` seconds (0: as Play).
  void CrossFade(int layer, int state, float duration, float normalizedTime);
  /// Every layer back to its default state at time 0, no fades. Parameters and weights are kept.
  void Restart();

  int currentState(int layer) const { return layers_[static_cast<size_t>(layer)].current.state; }
  bool inTransition(int layer) const { return layers_[static_cast<size_t>(layer)].fading; }
  /// Play time of the current state over its clip's length (no clip: over 1 s); passes 1 as the clip
  /// ends and goes on counting the loops of a looping clip.
  float normalizedTime(int layer) const;
  /// The clip the layer's current state plays (its override slot's clip for a slot state), or null.
  std::shared_ptr<const AnimationClip> currentClip(int layer) const;
  float weight(int layer) const { return layers_[static_cast<size_t>(layer)].weight; }
  void SetWeight(int layer, float weight);
  /// Something changed that the pose must show even if no time passes (frozen animators).
  void MarkPoseDirty() { poseDirty_ = true; }

  // [SECTION] The frame.
  /// Advances by `deltaTime` seconds (already scaled by the animator's speed) [Limit: >= 0].
  /// Returns false when the event sink asked to stop.
  bool Advance(float deltaTime, const EventSink& sink);
  /// Blends and writes the pose, when time passed or something changed since the last one; true
  /// when it wrote one.
  bool ApplyPose(SkeletonBinding& binding);
  /// The local values `bone` had in the pose before the last one written, for the channels that
  /// pose wrote (the others are left as passed); false when it wrote none of them, or the bones
  /// were bound anew since.
  bool PreviousLocalPose(const SkeletonBinding& binding, const Transform& bone, glm::quat& rotation,
                         glm::vec3& position) const;

 private:
  struct PlayingState {
    int state = -1;
    double time = 0;          // play time [Units: s of clip time], unwrapped (double: long loops)
    double previousTime = 0;  // the time before the last advance
    bool fresh = true;        // not advanced yet: an event at the start time still fires
  };
  struct BonePose {
    glm::quat rotation{1, 0, 0, 0};
    glm::vec3 position{0};
  };
  enum Channel : unsigned char { kRotation = 1, kPosition = 2 };
  struct LayerRuntime {
    PlayingState current;
    PlayingState outgoing;  // the state faded from (unused when fading from a snapshot)
    bool fading = false;
    bool fadeFromSnapshot = false;  // a fade interrupted by another: fade from its frozen pose
    float fadeElapsed = 0;          // [Units: s]
    float fadeDuration = 0;         // [Units: s]
    float weight = 1;
    std::vector<BonePose> pose;  // the layer's last pose (before its weight), per bone
    std::vector<unsigned char> poseChannels;
    std::vector<BonePose> snapshot;
    std::vector<unsigned char> snapshotChannels;
  };

  /// The state's clip, or an empty pointer; a reference into the controller or the override table,
  /// valid until the table changes (an event may change it: keep a copy across event calls).
  const std::shared_ptr<const AnimationClip>& ClipOf(int layer, int state) const;
  /// The override table entry of a slot state, looked for by name until found, then remembered.
  const std::shared_ptr<const AnimationClip>& SlotClip(int layer, int state) const;
  float LengthOf(int layer, int state) const;
  float SpeedOf(int layer, int state) const;
  PlayingState Start(int layer, int state, float normalizedTime) const;
  bool AdvanceState(int layer, PlayingState& playing, float deltaTime, const EventSink& sink);
  bool FireEvents(const AnimationClip& clip, const PlayingState& playing, const EventSink& sink);
  void CheckTransitions(int layer);
  bool ExitTimeReached(int layer, double exitTime) const;
  bool ConditionsHold(const AnimatorTransition& transition) const;
  void Fire(int layer, const AnimatorTransition& transition);
  /// A clip in play this pose, looked up once: its tracks the layer's mask lets through, and its sampler.
  struct ClipInPlay {
    const AnimationClip* clip = nullptr;                               // null: the state plays nothing
    const std::vector<SkeletonBinding::BoundTrack>* tracks = nullptr;  // those in the layer's mask
    ClipSampler* sampler = nullptr;
  };
  struct LayerClips {
    ClipInPlay current;
    ClipInPlay outgoing;  // only while fading from a state (not from a snapshot)
  };
  /// Binds `clip` (on first use) and finds its sampler (made on first use, kept with the clip
  /// alive for this runtime's life).
  ClipInPlay Resolve(SkeletonBinding& binding, size_t layer, const std::shared_ptr<const AnimationClip>& clip);
  /// Samples a clip of layer `layer` at play time `time` into `out`, setting `channels` for what it
  /// animates (both sized to the bone count); the other bones' entries are left as they are (nothing
  /// reads them). Bones outside the layer's mask are skipped, and so, when `skipHidden`, are
  /// channels a layer above hides.
  /// With `lay`, each sampled channel is also laid over the pose below (final_) by the layer's weight
  /// (once: a clip has one track per bone at most, the loader refuses a second).
  void SampleState(const SkeletonBinding& binding, size_t layer, const ClipInPlay& playing, double time,
                   bool skipHidden, bool lay, std::vector<BonePose>& out, std::vector<unsigned char>& channels);
  /// Lays one channel of a layer's pose over final_: replaced, blended by `weight`, or added.
  void LayRotation(const SkeletonBinding& binding, size_t bone, const glm::quat& value, float weight, bool additive) {
    if (!additive && weight >= 1)
      final_[bone].rotation = value;
    else
      BlendRotation(binding, bone, value, weight, additive);
    known_[bone] |= kRotation;
    written_[bone] |= kRotation;
  }
  void LayPosition(const SkeletonBinding& binding, size_t bone, const glm::vec3& value, float weight, bool additive) {
    if (!additive && weight >= 1)
      final_[bone].position = value;
    else
      BlendPosition(binding, bone, value, weight, additive);
    known_[bone] |= kPosition;
    written_[bone] |= kPosition;
  }
  /// The channel blended by `weight` with the pose below, or added to it.
  void BlendRotation(const SkeletonBinding& binding, size_t bone, const glm::quat& value, float weight, bool additive);
  void BlendPosition(const SkeletonBinding& binding, size_t bone, const glm::vec3& value, float weight, bool additive);
  /// Sizes every per-bone buffer to `bones` (only when the bone count changed: they are reused).
  void SizePoseBuffers(size_t bones);
  /// Makes final_[bone] hold the pose below the layer being laid: the channels no layer wrote yet
  /// are read from the bone (the first time they are needed in this pose).
  void LoadBelow(const SkeletonBinding& binding, size_t bone);
  /// Fills rotationHiddenBy_ / positionHiddenBy_ for this pose (again only when a layer that
  /// hides channels, its clip, or the bones changed since the last pose).
  void FindHiddenChannels(const SkeletonBinding& binding);

  std::shared_ptr<const AnimatorController> controller_;
  const AnimatorOverrideTable& overrides_;
  std::vector<ParameterValue> parameters_;
  std::vector<LayerRuntime> layers_;
  // Per layer and state: where its slot sits in the override table (-1: not found yet).
  mutable std::vector<std::vector<int>> slotEntries_;
  uint64_t serial_ = 0;  // bumped on every change of a layer's states, so event loops notice
  bool poseDirty_ = true;
  bool timePassed_ = false;

  // Pose scratch buffers, sized to the bone count (and to the layer count).
  std::vector<LayerClips> layerClips_;
  std::vector<BonePose> final_;  // the pose being made, per bone: the channels in known_ hold values
  // The pose before: final_ and written_ of the last pose but one, swapped in turn (no copies).
  std::vector<BonePose> previousFinal_;
  std::vector<unsigned char> previousWritten_;
  uint64_t previousFor_ = 0;  // the binding generation of that pose
  std::vector<BonePose> identity_;
  std::vector<BonePose> sampleA_, sampleB_;
  std::vector<unsigned char> channelsA_, channelsB_;
  std::vector<unsigned char> known_;    // per bone: channels of final_ read from the bone or laid by a layer
  std::vector<unsigned char> written_;  // per bone: channels laid by a layer (sent to the bone)
  uint64_t resolvedFor_ = 0;            // the binding generation layerClips_ and the hidden channels were found for
  // Per bone: the highest layer that hides the channel of every layer below it (-1: none), and per
  // layer the clip it hides them with (null: it hides nothing), as they were last found.
  std::vector<int> rotationHiddenBy_, positionHiddenBy_;
  std::vector<const AnimationClip*> hidingClips_;
  std::unordered_map<const AnimationClip*, ClipSampler> samplers_;
};

}  // namespace engine
