/*
 * Runs the layers of an animator controller over time and turns the result into bone rotations and
 * positions. Advance moves play times, fires clip events and may start a transition; ApplyPose
 * then reads those times, samples the clips and writes the bones, so the two are meant to run in
 * that order each update. Play, CrossFade and Restart replace a layer's playing state and bump
 * serial_, which is how the loops in Advance, AdvanceState and FireEvents notice that an event
 * call changed the state under them. Clips are reached through ClipOf, which picks a state's fixed
 * clip or its override slot. Per-pose lookups and buffers are kept between poses and rebuilt when
 * the clip, the binding generation or the bone count changes.
 */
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
/// What ClipOf answers for a state that plays nothing (constant-initialised: no guard on each call).
const std::shared_ptr<const AnimationClip> kNoClip;
}  // namespace

AnimatorRuntime::AnimatorRuntime(std::shared_ptr<const AnimatorController> controller,
                                 const AnimatorOverrideTable& overrides)
    : controller_(std::move(controller)), overrides_(overrides) {
  parameters_.resize(controller_->parameters.size());
  for (size_t i = 0; i < parameters_.size(); ++i) {
    const AnimatorParameter& p = controller_->parameters[i];
    // A trigger shares the field b with bools, so the type test makes every trigger start unset
    // whatever defaultBool holds.
    parameters_[i].b = p.type == AnimatorParameterType::Bool && p.defaultBool;
    parameters_[i].f = p.defaultFloat;
    parameters_[i].i = p.defaultInt;
  }
  layers_.resize(controller_->layers.size());
  slotEntries_.resize(layers_.size());
  for (size_t i = 0; i < layers_.size(); ++i) {
    layers_[i].weight = controller_->layers[i].weight;
    // Must be filled before Restart below: Start asks for the clip length, which for a slot state
    // goes through SlotClip and indexes this table.
    slotEntries_[i].assign(controller_->layers[i].states.size(), -1);
  }
  Restart();
}

// [SECTION] States.

const std::shared_ptr<const AnimationClip>& AnimatorRuntime::ClipOf(int layer, int state) const {
  // A layer that has no state yet holds -1, which plays nothing. Past this point a fixed clip wins
  // over a slot.
  if (state < 0) return kNoClip;
  const AnimatorState& s = controller_->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(state)];
  if (s.clip) return s.clip;
  if (s.slot.empty()) return kNoClip;
  return SlotClip(layer, state);
}

// Only a hit is remembered. A miss is searched again on each call, because the slot may be added
// to the table later. The index is kept rather than the clip, so a new clip put in the same entry
// is picked up at the next call.
const std::shared_ptr<const AnimationClip>& AnimatorRuntime::SlotClip(int layer, int state) const {
  int& entry = slotEntries_[static_cast<size_t>(layer)][static_cast<size_t>(state)];
  if (entry >= 0) return overrides_[static_cast<size_t>(entry)].second;  // entries never move
  const std::string& name = controller_->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(state)].slot;
  for (size_t i = 0; i < overrides_.size(); ++i) {
    if (overrides_[i].first != name) continue;
    entry = static_cast<int>(i);
    return overrides_[i].second;
  }
  return kNoClip;
}

// A state without a clip counts as one second long, so the divisions by length work for it and its
// normalised time equals its play time in seconds: an exit time of 0.5 is reached after half a
// second at speed 1.
float AnimatorRuntime::LengthOf(int layer, int state) const {
  const auto& clip = ClipOf(layer, state);
  return clip ? clip->length : 1.0f;
}

// The parameter is read afresh on each advance, so changing it takes effect at the next update.
// With speed 1.2 and a parameter of 0.5 the state plays at 0.6; a negative parameter freezes it at
// 0.
float AnimatorRuntime::SpeedOf(int layer, int state) const {
  const AnimatorState& s = controller_->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(state)];
  float speed = s.speed;
  if (s.speedParameter >= 0) speed *= parameters_[static_cast<size_t>(s.speedParameter)].f;
  return std::max(0.0f, speed);  // no reverse playback
}

// Converts normalised time to seconds of the clip the state plays at this moment: 0.25 of a 2 s
// clip starts at 0.5 s. A negative start becomes 0. The stored seconds are not rescaled if an
// override later puts a clip of another length in the slot.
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
  // Bumped even when the layer restarts the state it was already in, since the old playback's
  // remaining events must not fire.
  ++serial_;
  poseDirty_ = true;
}

void AnimatorRuntime::CrossFade(int layer, int state, float duration, float normalizedTime) {
  // Written as a negation so that NaN takes the cut as well as zero and negative values. This
  // keeps fadeDuration above zero, which ApplyPose relies on when it divides by it.
  if (!(duration > 0)) {
    Play(layer, state, normalizedTime);
    return;
  }
  LayerRuntime& l = layers_[static_cast<size_t>(layer)];
  if (l.fading) {
    // Interrupting a fade: fade from the pose the layer shows now, frozen.
    l.snapshot = l.pose;
    // Copied rather than referenced, because the new fade overwrites l.pose at each pose while it
    // still needs the old values as its starting side.
    l.snapshotChannels = l.poseChannels;
    l.fadeFromSnapshot = true;
  } else {
    // The outgoing state keeps its own play time and goes on advancing and firing events until the
    // fade ends. It has to be saved before current is overwritten below.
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
  // The clamp gives the end values a firm meaning for ApplyPose: 0 skips the layer, and 1 lets it
  // replace and hide what lies below.
  layers_[static_cast<size_t>(layer)].weight = std::clamp(weight, 0.0f, 1.0f);
  poseDirty_ = true;
}

// [SECTION] Time, events and transitions.

bool AnimatorRuntime::Advance(float deltaTime, const EventSink& sink) {
  // A zero step leaves this unset, so ApplyPose does nothing unless something marked the pose
  // dirty. The layers are still stepped and their transitions checked, so a parameter change can
  // switch states with no time passing.
  if (deltaTime > 0) timePassed_ = true;
  for (size_t i = 0; i < layers_.size(); ++i) {
    const int layer = static_cast<int>(i);
    // serial_ is shared by all layers, so an event that switches a different layer also ends this
    // layer's step for the update, including its fade progress and transition check.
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
      // The fade is closed before transitions are checked. One that fires in this same update
      // therefore fades from the live current state and not from a frozen snapshot.
      if (l.fadeElapsed >= l.fadeDuration) l.fading = false;
    }
    CheckTransitions(layer);
  }
  return true;
}

// The reference points into layers_, and an event call can overwrite what it refers to through
// Play or CrossFade. A false result means stop without touching any member; true with a changed
// serial_ means the state was switched and the caller should skip the rest.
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
  // Cleared only after the events ran, since FireEvents reads it to include an event lying exactly
  // on the start time.
  playing.fresh = false;
  return true;
}

bool AnimatorRuntime::FireEvents(const AnimationClip& clip, const PlayingState& playing, const EventSink& sink) {
  // An event at time e fires when the play time passes it: previous < e <= now (previous <= e on a
  // state's first update, so an event at its start time fires). Looping clips repeat their events
  // at e + k * length.
  const double from = playing.previousTime;
  // Both times are unwrapped. For a 2 s loop with an event at 0.5, a step from 1.9 to 2.6 covers
  // loops 0 and 1: the event's time in loop 0 is 0.5, already behind, and in loop 1 it is 2.5,
  // which fires.
  const double to = playing.time;
  const bool inclusive = playing.fresh;
  const uint64_t serial = serial_;
  const double length = clip.length;
  // A clip that does not loop keeps both at 0, so its events are tested once at their own times
  // and cannot fire again as the play time runs on past the end.
  long long firstLoop = 0, lastLoop = 0;
  if (clip.loop) {
    firstLoop = static_cast<long long>(std::floor(from / length));
    lastLoop = static_cast<long long>(std::floor(to / length));
    // Limits the burst after a long step: going from 0 to 1.05 s in a 0.1 s loop gives lastLoop
    // 10, so the search starts at loop 6 and the events of loops 0 to 5 are dropped.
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

// An empty condition list holds, which is what lets a transition depend on its exit time alone.
// Greater and Less serve two parameter types, so they look up the type to choose between the
// whole-number and float fields.
bool AnimatorRuntime::ConditionsHold(const AnimatorTransition& t) const {
  for (const AnimatorCondition& c : t.conditions) {
    const ParameterValue& v = parameters_[static_cast<size_t>(c.parameter)];
    auto isInt = [&] {
      return controller_->parameters[static_cast<size_t>(c.parameter)].type == AnimatorParameterType::Int;
    };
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
        holds = isInt() ? v.i > c.intThreshold : v.f > c.threshold;
        break;
      case AnimatorConditionMode::Less:
        holds = isInt() ? v.i < c.intThreshold : v.f < c.threshold;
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

// Reads previousTime as well as time, so it has to run after AdvanceState has moved the current
// state in this update.
bool AnimatorRuntime::ExitTimeReached(int layer, double exitTime) const {
  const PlayingState& p = layers_[static_cast<size_t>(layer)].current;
  const double length = LengthOf(layer, p.state);
  const double now = p.time / length;
  const auto& clip = ClipOf(layer, p.state);
  // Here the unwrapped time is compared, so once reached the exit time stays reached. On a looping
  // clip, 2.5 means halfway through the third play.
  if (!clip || !clip->loop || exitTime >= 1) return now >= exitTime;
  // A looping state with an exit time below 1: allowed in the tail of every loop from the exit time
  // on, and on an update that jumped over it.
  if (now - std::floor(now) >= exitTime) return true;
  const double before = p.previousTime / length;
  // Finds the first moment after the previous time at which the exit point comes round. With exit
  // time 0.8 and a step from 0.7 to 1.1, floor(-0.1) + 1 + 0.8 = 0.8, which was jumped over, so
  // the transition is allowed although 1.1 itself is early in the next loop.
  const double nextPass = std::floor(before - exitTime) + 1 + exitTime;
  return nextPass <= now;
}

void AnimatorRuntime::Fire(int layer, const AnimatorTransition& t) {
  // Layers are stepped in order within one update, so a trigger cleared here is already unset when
  // a later layer checks its transitions. Other triggers that happen to be set are left waiting.
  for (const AnimatorCondition& c : t.conditions)
    if (c.mode == AnimatorConditionMode::TriggerSet) parameters_[static_cast<size_t>(c.parameter)].b = false;
  CrossFade(layer, t.destination, t.duration, t.offset);
}

// At most one transition starts per layer and call. During a fade, current is already the
// destination, so its transitions are the ones checked and one of them can interrupt the fade.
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

AnimatorRuntime::ClipInPlay AnimatorRuntime::Resolve(SkeletonBinding& binding, size_t layer,
                                                     const std::shared_ptr<const AnimationClip>& clip) {
  if (!clip) return {};
  ClipInPlay playing;
  playing.clip = clip.get();
  playing.tracks = &binding.TracksInMask(clip, layer);
  auto found = samplers_.find(clip.get());
  // The address of the sampler is handed out and kept in layerClips_ across poses. That works
  // because an unordered_map does not move its elements when it grows.
  if (found == samplers_.end()) found = samplers_.emplace(clip.get(), ClipSampler(clip)).first;
  playing.sampler = &found->second;
  return playing;
}

// Needs layerClips_ resolved for this pose, as it reads each hiding clip's tracks from there.
void AnimatorRuntime::FindHiddenChannels(const SkeletonBinding& binding) {
  const size_t n = binding.boneCount();
  // Unchanged since the last pose when the same clips hide (ApplyPose forgets hidingClips_ when
  // the binding changes) over as many bones.
  bool unchanged = hidingClips_.size() == layers_.size() && rotationHiddenBy_.size() == n;
  hidingClips_.resize(layers_.size());
  for (size_t i = 0; i < layers_.size(); ++i) {
    const LayerRuntime& l = layers_[i];
    const bool hides = l.weight >= 1 && !l.fading && !controller_->layers[i].additive;
    const AnimationClip* hiding = hides ? layerClips_[i].current.clip : nullptr;
    // The loop carries on after a difference is found, because hidingClips_ has to be brought up
    // to date for every layer before the next comparison.
    unchanged = unchanged && hidingClips_[i] == hiding;
    hidingClips_[i] = hiding;
  }
  if (unchanged) return;
  rotationHiddenBy_.assign(n, -1);
  positionHiddenBy_.assign(n, -1);
  // Going upwards lets the highest hiding layer overwrite lower ones. If layers 0 and 2 both hide
  // a bone's rotation, the entry ends as 2: layers 0 and 1 skip it and layer 2 itself still
  // samples it.
  for (size_t i = 0; i < layers_.size(); ++i) {
    const ClipInPlay& playing = layerClips_[i].current;
    if (!hidingClips_[i]) continue;
    for (const SkeletonBinding::BoundTrack& bound : *playing.tracks) {
      const BoneTrack& track = playing.clip->tracks[bound.track];
      if (!track.rotations.empty()) rotationHiddenBy_[bound.bone] = static_cast<int>(i);
      if (!track.positions.empty()) positionHiddenBy_[bound.bone] = static_cast<int>(i);
    }
  }
}

void AnimatorRuntime::SampleState(const SkeletonBinding& binding, size_t layer, const ClipInPlay& playing, double time,
                                  bool skipHidden, bool lay, std::vector<BonePose>& out,
                                  std::vector<unsigned char>& channels) {
  // Entries in out may be left over from an earlier pose, so these flags are what tells a reader
  // which of them are valid.
  std::fill(channels.begin(), channels.end(), 0);
  if (!playing.clip) return;
  const AnimationClip& clip = *playing.clip;
  const bool additive = controller_->layers[layer].additive;
  const float weight = layers_[layer].weight;
  // A channel is sampled when the layer hiding it is not above this limit. With skipHidden off the
  // limit is the largest int, so no channel is skipped; an entry of -1 passes either way.
  const int hiddenAbove = skipHidden ? static_cast<int>(layer) : std::numeric_limits<int>::max();
  const float local = clip.LocalTime(time);
  ClipSampler& sampler = *playing.sampler;
  for (const SkeletonBinding::BoundTrack& bound : *playing.tracks) {
    const size_t j = bound.track;
    const size_t b = bound.bone;
    const BoneTrack& track = clip.tracks[j];
    if (!track.rotations.empty() && rotationHiddenBy_[b] <= hiddenAbove) {
      glm::quat q = sampler.SampleRotation(j, local);
      // Additive layers add the change from the clip's first key.
      if (additive) q = glm::inverse(track.rotations.front().rotation) * q;
      out[b].rotation = q;
      channels[b] |= kRotation;
      if (lay) LayRotation(binding, b, q, weight, additive);
    }
    if (!track.positions.empty() && positionHiddenBy_[b] <= hiddenAbove) {
      glm::vec3 p = sampler.SamplePosition(j, local);
      if (additive) p -= track.positions.front().position;
      out[b].position = p;
      channels[b] |= kPosition;
      if (lay) LayPosition(binding, b, p, weight, additive);
    }
  }
}

void AnimatorRuntime::LoadBelow(const SkeletonBinding& binding, size_t b) {
  // Works out which channels final_ still lacks: with only rotation known, ~1 & 3 leaves 2, so
  // just the position is read. A channel laid by a lower layer is thus never overwritten by the
  // bone's own value.
  const unsigned char missing = static_cast<unsigned char>(~known_[b] & (kRotation | kPosition));
  if (!missing) return;
  // Both are marked even if the bone turns out to be gone, so it is not looked up again in this
  // pose.
  known_[b] = kRotation | kPosition;
  const Transform* t = binding.bone(b);
  if (!t) return;  // a bone that is gone: whatever is blended here is never written
  if (missing & kRotation) final_[b].rotation = t->localRotation();
  if (missing & kPosition) final_[b].position = t->localPosition();
}

// The additive change is multiplied on the right to match SampleState, which computes
// inverse(first key) * sample: over a pose equal to the first key, full weight gives exactly the
// sample. At weight 0.5 a 40 degree change turns the bone by 20.
void AnimatorRuntime::BlendRotation(const SkeletonBinding& binding, size_t b, const glm::quat& in, float w,
                                    bool additive) {
  LoadBelow(binding, b);
  glm::quat& out = final_[b].rotation;
  if (additive)
    out = out * (w >= 1 ? in : glm::slerp(glm::quat(1, 0, 0, 0), in, w));
  else
    out = glm::slerp(out, in, w);
}

// On one axis, with 10 below, a value of 20 and weight 0.25, an override layer gives 12.5 and an
// additive one 15.
void AnimatorRuntime::BlendPosition(const SkeletonBinding& binding, size_t b, const glm::vec3& in, float w,
                                    bool additive) {
  LoadBelow(binding, b);
  glm::vec3& out = final_[b].position;
  if (additive)
    out += in * w;
  else
    out = glm::mix(out, in, w);
}

void AnimatorRuntime::SizePoseBuffers(size_t n) {
  // ApplyPose swaps final_ with previousFinal_ before calling this, so after the bone count
  // changes and then holds, the resize runs for two poses in a row, once for each buffer of the
  // pair. Snapshots are not resized here.
  if (final_.size() == n) return;
  final_.resize(n);
  identity_.resize(n);  // never written: every element stays the identity pose
  known_.resize(n);
  written_.resize(n);
  sampleA_.resize(n);
  sampleB_.resize(n);
  channelsA_.resize(n);
  channelsB_.resize(n);
  for (LayerRuntime& l : layers_) {
    l.pose.resize(n);
    l.poseChannels.resize(n);
  }
}

bool AnimatorRuntime::ApplyPose(SkeletonBinding& binding) {
  if (!poseDirty_ && !timePassed_) return false;
  poseDirty_ = false;
  timePassed_ = false;
  // The last pose becomes the one before; its buffers are refilled below.
  std::swap(final_, previousFinal_);
  std::swap(written_, previousWritten_);
  // Has to be recorded before resolvedFor_ is updated below. If the bones were bound anew, the two
  // then differ and PreviousLocalPose refuses values whose bone indices belong to the old binding.
  previousFor_ = resolvedFor_;

  // Bind every clip in play first, so that the bone count is final before the buffers are sized.
  if (binding.generation() != resolvedFor_) {  // bound anew: every lookup into the binding is stale
    resolvedFor_ = binding.generation();
    // Emptying both lists forces fresh work: the null clips make the comparison below resolve each
    // playing clip again, and the size mismatch makes FindHiddenChannels rebuild its tables.
    layerClips_.clear();
    hidingClips_.clear();
  }
  layerClips_.resize(layers_.size());
  for (size_t i = 0; i < layers_.size(); ++i) {
    const int layer = static_cast<int>(i);
    const LayerRuntime& l = layers_[i];
    // Mostly the clip of the last pose: then its lookups are kept.
    if (const auto& clip = ClipOf(layer, l.current.state); clip.get() != layerClips_[i].current.clip)
      layerClips_[i].current = Resolve(binding, i, clip);
    layerClips_[i].outgoing =
        l.fading && !l.fadeFromSnapshot ? Resolve(binding, i, ClipOf(layer, l.outgoing.state)) : ClipInPlay{};
  }
  const size_t n = binding.boneCount();
  SizePoseBuffers(n);
  // The pose below each layer is read from a bone only where a layer blends with it.
  std::fill(known_.begin(), known_.end(), 0);
  std::fill(written_.begin(), written_.end(), 0);
  FindHiddenChannels(binding);

  for (size_t i = 0; i < layers_.size(); ++i) {
    LayerRuntime& l = layers_[i];
    // A layer at weight 0 is not sampled, but Advance still runs its times, events and
    // transitions, so it is at the right point when its weight rises.
    if (l.weight <= 0) continue;
    const bool additive = controller_->layers[i].additive;

    if (!l.fading) {
      // Laid over the pose below as each channel is sampled.
      SampleState(binding, i, layerClips_[i].current, l.current.time, true, true, l.pose, l.poseChannels);
      continue;
    }
    // Fading sides are sampled with hidden channels included and without laying them, since the
    // two have to be blended with each other before the layer goes over the pose below.
    SampleState(binding, i, layerClips_[i].current, l.current.time, false, false, sampleA_, channelsA_);
    const std::vector<BonePose>* from = &l.snapshot;
    const std::vector<unsigned char>* fromChannels = &l.snapshotChannels;
    if (!l.fadeFromSnapshot) {
      SampleState(binding, i, layerClips_[i].outgoing, l.outgoing.time, false, false, sampleB_, channelsB_);
      from = &sampleB_;
      fromChannels = &channelsB_;
    }
    // Linear in time: 0.05 s into a 0.2 s fade gives 0.25, a quarter of the way to the new state.
    const float f = std::clamp(l.fadeElapsed / l.fadeDuration, 0.0f, 1.0f);
    for (size_t b = 0; b < n; ++b) {
      const unsigned char to = channelsA_[b];
      // A snapshot keeps the size it had when taken. Bones beyond its end count as not animated on
      // that side.
      const unsigned char was = b < fromChannels->size() ? (*fromChannels)[b] : 0;
      l.poseChannels[b] = to | was;
      if (!(to | was)) continue;
      // A channel one side does not animate blends with the pose below the layer.
      if (!additive) LoadBelow(binding, b);
      // Samples of an additive layer are changes, so a side lacking a channel stands for no
      // change, the identity. An override layer uses the pose below instead, so a bone animated
      // only by the new state moves gradually from there.
      const BonePose& below = additive ? identity_[b] : final_[b];
      glm::quat fromRotation = (was & kRotation) ? (*from)[b].rotation : below.rotation;
      glm::vec3 fromPosition = (was & kPosition) ? (*from)[b].position : below.position;
      glm::quat toRotation = (to & kRotation) ? sampleA_[b].rotation : below.rotation;
      glm::vec3 toPosition = (to & kPosition) ? sampleA_[b].position : below.position;
      l.pose[b].rotation = glm::slerp(fromRotation, toRotation, f);
      l.pose[b].position = glm::mix(fromPosition, toPosition, f);
    }
    // The layer's weight comes in only here and is kept out of l.pose. If it were stored there, a
    // later fade from a snapshot would apply it twice.
    for (size_t b = 0; b < n; ++b) {
      const unsigned char channels = l.poseChannels[b];
      if (!channels || !binding.InMask(i, b)) continue;
      if (channels & kRotation) LayRotation(binding, b, l.pose[b].rotation, l.weight, additive);
      if (channels & kPosition) LayPosition(binding, b, l.pose[b].position, l.weight, additive);
    }
  }

  for (size_t b = 0; b < n; ++b) {
    // written_ is used rather than known_, because LoadBelow also marks channels that were merely
    // read from the bone; those are not sent back.
    if (!written_[b]) continue;
    Transform* t = binding.bone(b);
    if (!t) continue;
    if (written_[b] & kRotation) t->SetLocalRotation(final_[b].rotation);
    if (written_[b] & kPosition) t->SetLocalPosition(final_[b].position);
  }
  return true;
}

bool AnimatorRuntime::PreviousLocalPose(const SkeletonBinding& binding, const Transform& bone, glm::quat& rotation,
                                        glm::vec3& position) const {
  // The first test fails when the two latest poses used different bindings, the second when the
  // bones were bound anew after the latest pose. In both cases an index could mean another bone.
  if (previousFor_ != resolvedFor_ || binding.generation() != resolvedFor_) return false;
  // previousWritten_ is still empty after the very first pose, so the smaller size makes the
  // search find nothing and the result false.
  const size_t n = std::min(binding.boneCount(), previousWritten_.size());
  for (size_t b = 0; b < n; ++b) {
    if (binding.bone(b) != &bone) continue;
    const unsigned char channels = previousWritten_[b];
    if (channels & kRotation) rotation = previousFinal_[b].rotation;
    if (channels & kPosition) position = previousFinal_[b].position;
    return channels != 0;
  }
  return false;
}

}  // namespace engine
