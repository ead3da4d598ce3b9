#include "engine/anim/AnimatorRuntime.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/SkeletonBinding.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {
/// A frame that spans more loops of a short looping clip than this fires the events of the last
/// ones only (a stall must not turn into a burst of hundreds of calls).
constexpr int kMaxLoopsPerUpdate = 4;
}  // namespace

AnimatorRuntime::AnimatorRuntime(std::shared_ptr<const AnimatorController> controller,
                                 const AnimatorOverrideTable& overrides)
    : controller_(std::move(controller)), overrides_(overrides) {
  parameters_.resize(controller_->parameters.size());
  for (size_t i = 0; i < parameters_.size(); ++i) {
    const AnimatorParameter& p = controller_->parameters[i];
    parameters_[i].b = p.type == AnimatorParameterType::Bool && p.defaultBool;
    parameters_[i].f = p.defaultFloat;
    parameters_[i].i = p.defaultInt;
  }
  layers_.resize(controller_->layers.size());
  for (size_t i = 0; i < layers_.size(); ++i) layers_[i].weight = controller_->layers[i].weight;
  Restart();
}

// [SECTION] States.

const std::shared_ptr<const AnimationClip>& AnimatorRuntime::ClipOf(int layer, int state) const {
  static const std::shared_ptr<const AnimationClip> kNone;
  if (state < 0) return kNone;
  const AnimatorState& s = controller_->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(state)];
  if (s.clip) return s.clip;
  if (s.slot.empty()) return kNone;
  for (const auto& [slot, clip] : overrides_)
    if (slot == s.slot) return clip;
  return kNone;
}

float AnimatorRuntime::LengthOf(int layer, int state) const {
  const auto& clip = ClipOf(layer, state);
  return clip ? clip->length : 1.0f;
}

float AnimatorRuntime::SpeedOf(int layer, int state) const {
  const AnimatorState& s = controller_->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(state)];
  float speed = s.speed;
  if (s.speedParameter >= 0) speed *= parameters_[static_cast<size_t>(s.speedParameter)].f;
  return std::max(0.0f, speed);  // no reverse playback
}

AnimatorRuntime::PlayingState AnimatorRuntime::Start(int layer, int state, float normalizedTime) const {
  PlayingState p;
  p.state = state;
  p.time = static_cast<double>(std::max(0.0f, normalizedTime)) * LengthOf(layer, state);
  p.previousTime = p.time;
  p.fresh = true;
  return p;
}

void AnimatorRuntime::Play(int layer, int state, float normalizedTime) {
  LayerRuntime& l = layers_[static_cast<size_t>(layer)];
  l.current = Start(layer, state, normalizedTime);
  l.fading = false;
  ++serial_;
  poseDirty_ = true;
}

void AnimatorRuntime::CrossFade(int layer, int state, float duration, float normalizedTime) {
  if (!(duration > 0)) {
    Play(layer, state, normalizedTime);
    return;
  }
  LayerRuntime& l = layers_[static_cast<size_t>(layer)];
  if (l.fading) {
    // Interrupting a fade: fade from the pose the layer shows now, frozen.
    l.snapshot = l.pose;
    l.snapshotChannels = l.poseChannels;
    l.fadeFromSnapshot = true;
  } else {
    l.outgoing = l.current;
    l.fadeFromSnapshot = false;
  }
  l.current = Start(layer, state, normalizedTime);
  l.fading = true;
  l.fadeElapsed = 0;
  l.fadeDuration = duration;
  ++serial_;
  poseDirty_ = true;
}

void AnimatorRuntime::Restart() {
  for (size_t i = 0; i < layers_.size(); ++i) {
    const AnimatorLayer& def = controller_->layers[i];
    layers_[i].current = Start(static_cast<int>(i), def.defaultState, 0);
    layers_[i].fading = false;
  }
  ++serial_;
  poseDirty_ = true;
}

float AnimatorRuntime::normalizedTime(int layer) const {
  const PlayingState& p = layers_[static_cast<size_t>(layer)].current;
  return static_cast<float>(p.time / LengthOf(layer, p.state));
}

std::shared_ptr<const AnimationClip> AnimatorRuntime::currentClip(int layer) const {
  return ClipOf(layer, layers_[static_cast<size_t>(layer)].current.state);
}

void AnimatorRuntime::SetWeight(int layer, float weight) {
  layers_[static_cast<size_t>(layer)].weight = std::clamp(weight, 0.0f, 1.0f);
  poseDirty_ = true;
}

// [SECTION] Time, events and transitions.

bool AnimatorRuntime::Advance(float deltaTime, const EventSink& sink) {
  if (deltaTime > 0) timePassed_ = true;
  for (size_t i = 0; i < layers_.size(); ++i) {
    const int layer = static_cast<int>(i);
    const uint64_t serial = serial_;
    if (!AdvanceState(layer, layers_[i].current, deltaTime, sink)) return false;
    if (serial_ != serial) continue;  // an event played another state: it starts from the next update
    LayerRuntime& l = layers_[i];
    if (l.fading) {
      if (!l.fadeFromSnapshot) {
        if (!AdvanceState(layer, l.outgoing, deltaTime, sink)) return false;
        if (serial_ != serial) continue;
      }
      l.fadeElapsed += deltaTime;
      if (l.fadeElapsed >= l.fadeDuration) l.fading = false;
    }
    CheckTransitions(layer);
  }
  return true;
}

bool AnimatorRuntime::AdvanceState(int layer, PlayingState& playing, float deltaTime, const EventSink& sink) {
  playing.previousTime = playing.time;
  playing.time += static_cast<double>(deltaTime) * SpeedOf(layer, playing.state);
  if (const auto& playingClip = ClipOf(layer, playing.state); playingClip && !playingClip->events.empty()) {
    // An owning copy: an event may set another override in the slot that holds the clip.
    const std::shared_ptr<const AnimationClip> clip = playingClip;
    const uint64_t serial = serial_;
    if (!FireEvents(*clip, playing, sink)) return false;
    if (serial_ != serial) return true;  // `playing` may now be another state: leave it alone
  }
  playing.fresh = false;
  return true;
}

bool AnimatorRuntime::FireEvents(const AnimationClip& clip, const PlayingState& playing, const EventSink& sink) {
  // An event at time e fires when the play time passes it: previous < e <= now (previous <= e on a
  // state's first update, so an event at its start time fires). Looping clips repeat their events
  // at e + k * length.
  const double from = playing.previousTime;
  const double to = playing.time;
  const bool inclusive = playing.fresh;
  const uint64_t serial = serial_;
  const double length = clip.length;
  long long firstLoop = 0, lastLoop = 0;
  if (clip.loop) {
    firstLoop = static_cast<long long>(std::floor(from / length));
    lastLoop = static_cast<long long>(std::floor(to / length));
    firstLoop = std::max(firstLoop, lastLoop - kMaxLoopsPerUpdate);
  }
  for (long long loop = firstLoop; loop <= lastLoop; ++loop) {
    const double base = static_cast<double>(loop) * length;
    for (size_t i = 0; i < clip.events.size(); ++i) {
      const double at = base + clip.events[i].time;
      const bool passed = (at > from || (inclusive && at >= from)) && at <= to;
      if (!passed) continue;
      if (!sink(clip, i)) return false;
      if (serial_ != serial) return true;  // the call switched states: this clip's playback is over
    }
  }
  return true;
}

bool AnimatorRuntime::ConditionsHold(const AnimatorTransition& t) const {
  for (const AnimatorCondition& c : t.conditions) {
    const ParameterValue& v = parameters_[static_cast<size_t>(c.parameter)];
    const bool isInt = controller_->parameters[static_cast<size_t>(c.parameter)].type == AnimatorParameterType::Int;
    bool holds = false;
    switch (c.mode) {
      case AnimatorConditionMode::IfTrue:
        holds = v.b;
        break;
      case AnimatorConditionMode::IfFalse:
        holds = !v.b;
        break;
      case AnimatorConditionMode::TriggerSet:
        holds = v.b;
        break;
      case AnimatorConditionMode::Greater:
        holds = isInt ? v.i > c.intThreshold : v.f > c.threshold;
        break;
      case AnimatorConditionMode::Less:
        holds = isInt ? v.i < c.intThreshold : v.f < c.threshold;
        break;
      case AnimatorConditionMode::Equals:
        holds = v.i == c.intThreshold;
        break;
      case AnimatorConditionMode::NotEqual:
        holds = v.i != c.intThreshold;
        break;
    }
    if (!holds) return false;
  }
  return true;
}

bool AnimatorRuntime::ExitTimeReached(int layer, double exitTime) const {
  const PlayingState& p = layers_[static_cast<size_t>(layer)].current;
  const double length = LengthOf(layer, p.state);
  const double now = p.time / length;
  const auto& clip = ClipOf(layer, p.state);
  if (!clip || !clip->loop || exitTime >= 1) return now >= exitTime;
  // A looping state with an exit time below 1: allowed in the tail of every loop from the exit time
  // on, and on an update that jumped over it.
  if (now - std::floor(now) >= exitTime) return true;
  const double before = p.previousTime / length;
  const double nextPass = std::floor(before - exitTime) + 1 + exitTime;
  return nextPass <= now;
}

void AnimatorRuntime::Fire(int layer, const AnimatorTransition& t) {
  for (const AnimatorCondition& c : t.conditions)
    if (c.mode == AnimatorConditionMode::TriggerSet) parameters_[static_cast<size_t>(c.parameter)].b = false;
  CrossFade(layer, t.destination, t.duration, t.offset);
}

void AnimatorRuntime::CheckTransitions(int layer) {
  const AnimatorLayer& def = controller_->layers[static_cast<size_t>(layer)];
  const int current = layers_[static_cast<size_t>(layer)].current.state;
  auto allowed = [&](const AnimatorTransition& t) {
    return ConditionsHold(t) && (!t.hasExitTime || ExitTimeReached(layer, t.exitTime));
  };
  for (const AnimatorTransition& t : def.anyStateTransitions) {
    if (t.destination == current && !t.canTransitionToSelf) continue;
    if (allowed(t)) return Fire(layer, t);
  }
  for (const AnimatorTransition& t : def.states[static_cast<size_t>(current)].transitions)
    if (allowed(t)) return Fire(layer, t);
}

// [SECTION] The pose.

AnimatorRuntime::ClipInPlay AnimatorRuntime::Resolve(SkeletonBinding& binding,
                                                     const std::shared_ptr<const AnimationClip>& clip) {
  if (!clip) return {};
  ClipInPlay playing;
  playing.clip = clip.get();
  playing.bones = &binding.BonesOf(clip);
  auto found = samplers_.find(clip.get());
  if (found == samplers_.end()) found = samplers_.emplace(clip.get(), ClipSampler(clip)).first;
  playing.sampler = &found->second;
  return playing;
}

void AnimatorRuntime::FindHiddenChannels(const SkeletonBinding& binding) {
  const size_t n = binding.boneCount();
  hidingClipsNow_.resize(layers_.size());
  for (size_t i = 0; i < layers_.size(); ++i) {
    const LayerRuntime& l = layers_[i];
    const bool hides = l.weight >= 1 && !l.fading && !controller_->layers[i].additive;
    hidingClipsNow_[i] = hides ? layerClips_[i].current.clip : nullptr;
  }
  // Unchanged since the last pose (ApplyPose forgets hidingClips_ when the binding changes).
  if (hidingClipsNow_ == hidingClips_ && rotationHiddenBy_.size() == n) return;
  hidingClips_ = hidingClipsNow_;
  rotationHiddenBy_.assign(n, -1);
  positionHiddenBy_.assign(n, -1);
  for (size_t i = 0; i < layers_.size(); ++i) {
    const ClipInPlay& playing = layerClips_[i].current;
    if (!hidingClips_[i]) continue;
    const std::vector<int>& bones = *playing.bones;
    for (size_t j = 0; j < bones.size(); ++j) {
      if (bones[j] < 0 || !binding.InMask(i, static_cast<size_t>(bones[j]))) continue;
      const BoneTrack& track = playing.clip->tracks[j];
      if (!track.rotations.empty()) rotationHiddenBy_[static_cast<size_t>(bones[j])] = static_cast<int>(i);
      if (!track.positions.empty()) positionHiddenBy_[static_cast<size_t>(bones[j])] = static_cast<int>(i);
    }
  }
}

void AnimatorRuntime::SampleState(const SkeletonBinding& binding, size_t layer, const ClipInPlay& playing, double time,
                                  bool skipHidden, std::vector<BonePose>& out, std::vector<unsigned char>& channels) {
  const size_t n = channels.size();
  out.resize(n);
  std::fill(channels.begin(), channels.end(), 0);
  if (!playing.clip) return;
  const AnimationClip& clip = *playing.clip;
  const bool additive = controller_->layers[layer].additive;
  const int hiddenAbove = skipHidden ? static_cast<int>(layer) : std::numeric_limits<int>::max();
  const float local = clip.LocalTime(time);
  const std::vector<int>& bones = *playing.bones;
  ClipSampler& sampler = *playing.sampler;
  for (size_t j = 0; j < clip.tracks.size(); ++j) {
    const int bone = bones[j];
    if (bone < 0) continue;
    const size_t b = static_cast<size_t>(bone);
    if (!binding.InMask(layer, b)) continue;
    const BoneTrack& track = clip.tracks[j];
    if (!track.rotations.empty() && rotationHiddenBy_[b] <= hiddenAbove) {
      glm::quat q = sampler.SampleRotation(j, local);
      // Additive layers add the change from the clip's first key.
      if (additive) q = glm::inverse(track.rotations.front().rotation) * q;
      out[b].rotation = q;
      channels[b] |= kRotation;
    }
    if (!track.positions.empty() && positionHiddenBy_[b] <= hiddenAbove) {
      glm::vec3 p = sampler.SamplePosition(j, local);
      if (additive) p -= track.positions.front().position;
      out[b].position = p;
      channels[b] |= kPosition;
    }
  }
}

bool AnimatorRuntime::ApplyPose(SkeletonBinding& binding) {
  if (!poseDirty_ && !timePassed_) return false;
  poseDirty_ = false;
  timePassed_ = false;
  // The last pose becomes the one before; its buffers are refilled below.
  std::swap(final_, previousFinal_);
  std::swap(written_, previousWritten_);
  previousFor_ = resolvedFor_;

  // Bind every clip in play first, so that the bone count is final before the buffers are sized.
  if (binding.generation() != resolvedFor_) {  // bound anew: every lookup into the binding is stale
    resolvedFor_ = binding.generation();
    layerClips_.clear();
    hidingClips_.clear();
  }
  layerClips_.resize(layers_.size());
  for (size_t i = 0; i < layers_.size(); ++i) {
    const int layer = static_cast<int>(i);
    const LayerRuntime& l = layers_[i];
    // Mostly the clip of the last pose: then its lookups are kept.
    if (const auto& clip = ClipOf(layer, l.current.state); clip.get() != layerClips_[i].current.clip)
      layerClips_[i].current = Resolve(binding, clip);
    layerClips_[i].outgoing =
        l.fading && !l.fadeFromSnapshot ? Resolve(binding, ClipOf(layer, l.outgoing.state)) : ClipInPlay{};
  }
  const size_t n = binding.boneCount();
  boneTransforms_.resize(n);
  final_.resize(n);
  identity_.resize(n);  // never written: every element stays the identity pose
  written_.assign(n, 0);
  channelsA_.resize(n);
  channelsB_.resize(n);
  for (size_t b = 0; b < n; ++b) {
    Transform* t = binding.bone(b);
    boneTransforms_[b] = t;
    if (t) final_[b] = {t->localRotation(), t->localPosition()};
  }
  FindHiddenChannels(binding);

  for (size_t i = 0; i < layers_.size(); ++i) {
    LayerRuntime& l = layers_[i];
    if (l.weight <= 0) continue;
    const bool additive = controller_->layers[i].additive;
    const std::vector<BonePose>& base = additive ? identity_ : final_;
    l.poseChannels.resize(n);

    if (!l.fading) {
      SampleState(binding, i, layerClips_[i].current, l.current.time, true, l.pose, l.poseChannels);
    } else {
      SampleState(binding, i, layerClips_[i].current, l.current.time, false, sampleA_, channelsA_);
      const std::vector<BonePose>* from = &l.snapshot;
      const std::vector<unsigned char>* fromChannels = &l.snapshotChannels;
      if (!l.fadeFromSnapshot) {
        SampleState(binding, i, layerClips_[i].outgoing, l.outgoing.time, false, sampleB_, channelsB_);
        from = &sampleB_;
        fromChannels = &channelsB_;
      }
      const float f = std::clamp(l.fadeElapsed / l.fadeDuration, 0.0f, 1.0f);
      l.pose.resize(n);
      for (size_t b = 0; b < n; ++b) {
        const unsigned char to = channelsA_[b];
        const unsigned char was = b < fromChannels->size() ? (*fromChannels)[b] : 0;
        l.poseChannels[b] = to | was;
        if (!(to | was)) continue;
        // A channel one side does not animate blends with the pose below the layer.
        glm::quat fromRotation = (was & kRotation) ? (*from)[b].rotation : base[b].rotation;
        glm::vec3 fromPosition = (was & kPosition) ? (*from)[b].position : base[b].position;
        glm::quat toRotation = (to & kRotation) ? sampleA_[b].rotation : base[b].rotation;
        glm::vec3 toPosition = (to & kPosition) ? sampleA_[b].position : base[b].position;
        l.pose[b].rotation = glm::slerp(fromRotation, toRotation, f);
        l.pose[b].position = glm::mix(fromPosition, toPosition, f);
      }
    }

    const float w = l.weight;
    for (size_t b = 0; b < n; ++b) {
      const unsigned char channels = l.poseChannels[b];
      if (!channels || !binding.InMask(i, b)) continue;
      BonePose& out = final_[b];
      const BonePose& in = l.pose[b];
      if (additive) {
        if (channels & kRotation)
          out.rotation = out.rotation * (w >= 1 ? in.rotation : glm::slerp(glm::quat(1, 0, 0, 0), in.rotation, w));
        if (channels & kPosition) out.position += in.position * w;
      } else if (w >= 1) {
        if (channels & kRotation) out.rotation = in.rotation;
        if (channels & kPosition) out.position = in.position;
      } else {
        if (channels & kRotation) out.rotation = glm::slerp(out.rotation, in.rotation, w);
        if (channels & kPosition) out.position = glm::mix(out.position, in.position, w);
      }
      written_[b] |= channels;
    }
  }

  for (size_t b = 0; b < n; ++b) {
    if (!written_[b]) continue;
    Transform* t = boneTransforms_[b];
    if (!t) continue;
    if (written_[b] & kRotation) t->SetLocalRotation(final_[b].rotation);
    if (written_[b] & kPosition) t->SetLocalPosition(final_[b].position);
  }
  return true;
}

bool AnimatorRuntime::PreviousLocalPose(const Transform& bone, glm::quat& rotation, glm::vec3& position) const {
  if (previousFor_ != resolvedFor_) return false;
  const size_t n = std::min(boneTransforms_.size(), previousWritten_.size());
  for (size_t b = 0; b < n; ++b) {
    if (boneTransforms_[b] != &bone) continue;
    const unsigned char channels = previousWritten_[b];
    if (channels & kRotation) rotation = previousFinal_[b].rotation;
    if (channels & kPosition) position = previousFinal_[b].position;
    return channels != 0;
  }
  return false;
}

}  // namespace engine
