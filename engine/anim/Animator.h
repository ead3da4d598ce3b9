#pragma once
// Animator: plays an AnimatorController on the skeleton below its object — parameters, states,
// cross-fades, layers, clip override slots and animation events.
//
// Index:
//   [SECTION] Fields          controller, speed (and enabled, from Component)
//   [SECTION] Parameters      Set/Get Bool, Float, Integer, SetTrigger, ResetTrigger, ParameterId
//   [SECTION] States          Play, CrossFade, IsInState, current state and clip, normalised time
//   [SECTION] Layers          weights
//   [SECTION] Override slots  SetOverride, GetOverride
//   [SECTION] Skeleton        Rebind
//
// The rules:
// - Frame. The scene's AnimationSystem updates every enabled animator of an active object once a
//   frame, in the frame's animation phase (after Update, timed calls and tweens, before LateUpdate;
//   see Scene.h), by the game clock's frame length times `speed`. One update advances the states,
//   fires the events passed, takes at most one transition per layer, then writes the pose. Nothing
//   else moves the bones: calls such as Play or SetBool take effect in that phase.
// - Skeleton. Clips animate bones by name: a track drives the first descendant of the animator's
//   object with its bone name (the object itself is never a bone). Bones are found the first time a
//   clip plays and remembered; call Rebind() after the hierarchy changed (a new model, renamed
//   bones). Bones no playing clip animates keep whatever pose they have, and so do the channels a
//   clip leaves out (a track without positions never moves its bone).
// - Layers, in order, each laid over the result of the layers below by its weight (0..1) and only on
//   the bones its mask lets through. A normal layer replaces (blends towards) the pose below; an
//   additive one adds the change of its clip from the clip's first key. Layer 0 lays over the bones'
//   current pose, so a layer 0 weight below 1 mixes with whatever the bones held.
// - Cross-fades (transitions with a duration, CrossFade) blend rotations by slerp and positions
//   linearly from the outgoing state to the incoming one over the duration in seconds of animator
//   time (speed 0 holds a fade where it is). Both states keep playing, and both fire events. A fade
//   interrupted by another fades from the pose shown at that moment. During a fade the current
//   state is the incoming one (IsInState, GetCurrentClipName); IsInTransition tells a fade is on.
// - Exit times are normalised times of the current state (1 = the end of the clip's first play).
//   A transition with an exit time e may fire once the time has reached e; for a looping clip and
//   e < 1, in the part of every loop from e to its end (and on an update that jumped over e).
// - Events. An event at time e fires when the play time passes it in an update: previous < e <= now,
//   except on the first update of a state (after it starts by Play, CrossFade, a transition, Rebind
//   or the first update), when an event exactly at the start time fires too. A looping clip fires
//   its events again on every loop (on the update that wraps past them; after a long stall at most
//   the last 4 loops' worth). Play at a later normalised time skips the events before that time;
//   speed 0 fires none. Firing calls the event's operation (with its argument) on every component
//   of the animator's object that declares an operation of that name, enabled or not, in component
//   order; the others are skipped silently, and if no component has it one warning is logged per
//   animator, clip and operation. If a call disables or destroys the animator, the update stops
//   there; if it plays another state, that state starts on the next update.
// - Play(state) switches at once, at normalisedTime (0: from the start, restarting a state that is
//   playing already), cancelling any fade. A name no layer has logs a warning and changes nothing.
// - Override slots. A state made on a slot plays whatever clip the slot holds now; SetOverride
//   swaps it at once (the state's play time goes on in the new clip). A slot holding no clip plays
//   nothing: the bones hold their pose. Slots are runtime state, kept across Rebind and controller
//   changes, not copied by Instantiate.
// - Disabled (enabled = false or the object inactive): no updates and no events; the state,
//   parameters and pose are kept, and the animator goes on from there when enabled again.
// - Rebind() finds the bones anew and restarts every layer in its default state at time 0 (fresh:
//   start events fire again); parameters, layer weights, override slots and speed are kept.
// - Copies (Instantiate) copy the reflected fields: controller, speed, enabled. Everything else —
//   parameter values, current states and times, layer weights, override slots — starts fresh in the
//   copy, as in a newly loaded animator. Assigning another `controller` in code does the same on the
//   next call (override slots are kept).
// - Parameters are reached by name or by id (ParameterId(name), the same for the same name in every
//   run). A name the controller does not have, or a call of the wrong type (SetFloat on a bool),
//   logs one warning per animator and parameter and is ignored; the getters then answer false or 0.
//   Triggers stay set until a transition that tests them fires (which resets them) or ResetTrigger.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/anim/AnimatorController.h"
#include "engine/anim/AnimatorRuntime.h"
#include "engine/anim/SkeletonBinding.h"
#include "engine/core/Component.h"

namespace engine {

class AnimationClip;

class Animator final : public Component {
  ENGINE_COMPONENT(Animator, Component)

 public:
  Animator();
  ~Animator() override;

  // [SECTION] Fields (reflected: "controller", "speed").
  /// The state machine this animator runs; none: the animator does nothing.
  std::shared_ptr<const AnimatorController> controller;
  /// Playback speed of the whole animator: states, fades, events [Limit: >= 0; below reads as 0].
  float speed = 1;

  // [SECTION] Parameters.
  /// The id of a parameter name (AnimatorController::ParameterId).
  static int ParameterId(std::string_view parameterName);

  void SetBool(std::string_view name, bool value) { WriteBool(ParameterId(name), value, name); }
  void SetBool(int id, bool value) { WriteBool(id, value, {}); }
  void SetFloat(std::string_view name, float value) { WriteFloat(ParameterId(name), value, name); }
  void SetFloat(int id, float value) { WriteFloat(id, value, {}); }
  void SetInteger(std::string_view name, int value) { WriteInteger(ParameterId(name), value, name); }
  void SetInteger(int id, int value) { WriteInteger(id, value, {}); }
  void SetTrigger(std::string_view name) { WriteTrigger(ParameterId(name), true, name); }
  void SetTrigger(int id) { WriteTrigger(id, true, {}); }
  void ResetTrigger(std::string_view name) { WriteTrigger(ParameterId(name), false, name); }
  void ResetTrigger(int id) { WriteTrigger(id, false, {}); }

  /// Bool parameters; for a trigger, whether it is set.
  bool GetBool(std::string_view name) const { return ReadBool(ParameterId(name), name); }
  bool GetBool(int id) const { return ReadBool(id, {}); }
  float GetFloat(std::string_view name) const { return ReadFloat(ParameterId(name), name); }
  float GetFloat(int id) const { return ReadFloat(id, {}); }
  int GetInteger(std::string_view name) const { return ReadInteger(ParameterId(name), name); }
  int GetInteger(int id) const { return ReadInteger(id, {}); }
  bool HasParameter(std::string_view name) const;

  // [SECTION] States. `layer` -1 means the first layer that has a state of that name.
  /// Switches to the state at once, at `normalizedTime` (of the state's clip length) [Limit: >= 0].
  void Play(std::string_view stateName, int layer = -1, float normalizedTime = 0);
  /// Fades to the state over `duration` seconds [Limit: >= 0; 0 is Play].
  void CrossFade(std::string_view stateName, float duration, int layer = -1, float normalizedTime = 0);
  bool IsInState(int layer, std::string_view stateName) const;
  /// The name of the layer's current state; empty without a controller or for a bad layer.
  std::string GetCurrentStateName(int layer) const;
  /// Normalised play time of the layer's current state (see AnimatorRuntime::normalizedTime).
  float GetNormalizedTime(int layer) const;
  bool IsInTransition(int layer) const;
  /// The clip the layer's current state plays now (after overrides), or null when it plays none.
  std::shared_ptr<const AnimationClip> GetCurrentClip(int layer) const;
  /// That clip's name, or "" when the layer plays no clip.
  std::string GetCurrentClipName(int layer) const;

  // [SECTION] Layers.
  int layerCount() const;
  /// Index of the named layer, or -1.
  int GetLayerIndex(std::string_view layerName) const;
  /// [Limit: 0..1, clamped]. The controller's weight until set; kept by Rebind.
  void SetLayerWeight(int layer, float weight);
  float GetLayerWeight(int layer) const;

  // [SECTION] Override slots.
  /// Puts `clip` in the slot (nullptr: the slot plays nothing). Takes effect at once.
  void SetOverride(std::string_view slot, std::shared_ptr<const AnimationClip> clip);
  /// The clip in the slot, or null when none was set.
  std::shared_ptr<const AnimationClip> GetOverride(std::string_view slot) const;

  // [SECTION] Skeleton.
  /// Finds the bones anew and restarts the states (see the rules above).
  void Rebind();

  /// One update by `deltaTime` seconds of game clock (before `speed`). The AnimationSystem calls it
  /// once a frame; tests and tools may call it directly.
  void Advance(float deltaTime);

  /// How the animation moved `bone` relative to its ancestor `root` between the last two poses it
  /// wrote, in world axes (the root's rotation and scale now): the velocity of the bone's origin
  /// and its angular velocity, over the game-clock time between those poses. What a ragdoll bone
  /// freed now carries on with on top of the root's own motion. Zero when there is no such pair of
  /// poses (fewer than two written, the bones bound anew, no time between them) or `root` is not
  /// above `bone`.
  struct BoneMotion {
    glm::vec3 velocity{0.0f};         ///< [Units: m/s]
    glm::vec3 angularVelocity{0.0f};  ///< [Units: rad/s]
  };
  BoneMotion LastPoseMotion(const Transform& bone, const Transform& root) const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  /// The runtime of the current controller (made anew after `controller` was assigned), or null.
  AnimatorRuntime* Runtime() const {
    if (inAdvance_ || (runtime_ && &runtime_->controller() == controller.get())) return runtime_.get();
    return RemakeRuntime();
  }
  /// Runtime()'s slow path: a runtime for `controller` anew, or none without one.
  AnimatorRuntime* RemakeRuntime() const;
  /// The value of parameter `id` if it exists with one of the accepted types; warns otherwise.
  AnimatorRuntime::ParameterValue* Parameter(int id, std::string_view name, AnimatorParameterType type,
                                             bool acceptTrigger) const;
  /// The layer holding `stateName` (searching every layer when `layer` is -1) and the state index.
  bool FindState(std::string_view stateName, int layer, int& outLayer, int& outState, const char* caller) const;
  bool ValidLayer(int layer) const;
  void WriteBool(int id, bool value, std::string_view name);
  void WriteFloat(int id, float value, std::string_view name);
  void WriteInteger(int id, int value, std::string_view name);
  void WriteTrigger(int id, bool value, std::string_view name);
  bool ReadBool(int id, std::string_view name) const;
  float ReadFloat(int id, std::string_view name) const;
  int ReadInteger(int id, std::string_view name) const;
  bool DispatchEvent(const AnimationClip& clip, size_t eventIndex);
  void WarnOnce(const std::string& key, const std::string& message) const;

  AnimatorOverrideTable overrides_;                   // declared before runtime_: the runtime reads it
  mutable std::unique_ptr<AnimatorRuntime> runtime_;  // built lazily for the current controller
  mutable SkeletonBinding binding_;
  mutable bool needsBind_ = true;
  bool inAdvance_ = false;   // the runtime is never replaced in the middle of an update
  float sinceLastPose_ = 0;  // [Units: s] of game clock since the last pose was written
  float poseInterval_ = 0;   // [Units: s] of game clock between the last two poses written
  AnimatorRuntime::EventSink sink_;
  std::vector<Handle<Component>> receivers_;  // scratch list of one event's receivers
  mutable std::vector<std::string> warned_;
};

}  // namespace engine
