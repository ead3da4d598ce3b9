/*
 * Plays a controller on one object through an AnimatorRuntime that is made when first needed and
 * replaced when the controller changes. Each frame Advance binds the bones if required, moves the
 * runtime on by the scaled time, lets it send clip events through sink_ to DispatchEvent, and then
 * writes the pose. The other methods reach the runtime through Runtime() and check the layer,
 * state or parameter before touching it; bad input gives a neutral result, in many cases with a
 * warning. Event handlers may destroy or disable this animator, so code that follows a handler
 * call tests for that first.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include <spdlog/spdlog.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine {

ENGINE_REFLECT(Animator) {
  t.Field("controller", &Animator::controller);
  t.Field("speed", &Animator::speed);
}

Animator::Animator() {
  // Made once and used for every Advance. It captures this, so it is valid only for the object at
  // this address.
  sink_ = [this](const AnimationClip& clip, size_t eventIndex) { return DispatchEvent(clip, eventIndex); };
}

Animator::~Animator() = default;

int Animator::ParameterId(std::string_view parameterName) { return AnimatorController::ParameterId(parameterName); }

// Repeats are recognised by the key, not the message. A missing parameter and one of the wrong
// type share the key "parameter <id>", so only the first of these problems is logged for an id.
void Animator::WarnOnce(const std::string& key, const std::string& message) const {
  if (std::find(warned_.begin(), warned_.end(), key) != warned_.end()) return;
  warned_.push_back(key);
  spdlog::warn("Animator '{}': {}", name(), message);
}

// Compares the assigned controller with the one the runtime was built for. On a change a new
// runtime is built, so states and parameter values of the old one are lost, while overrides_ is
// passed on. With no controller the runtime is dropped and null is returned.
AnimatorRuntime* Animator::RemakeRuntime() const {
  const AnimatorController* running = runtime_ ? &runtime_->controller() : nullptr;
  if (controller.get() != running) {
    runtime_ = controller ? std::make_unique<AnimatorRuntime>(controller, overrides_) : nullptr;
    // Only marked here; the bones are looked up at the next Advance, so queries do not pay for it.
    needsBind_ = true;
  }
  return runtime_.get();
}

// [SECTION] The frame.

void Animator::OnEnable() { AnimationSystem::Of(*gameObject().scene()).Register(*this); }

// Uses GetSystem and not Of, so that leaving does not add a system to a scene that has none.
void Animator::OnDisable() {
  if (Scene* scene = gameObject().scene())
    if (auto* system = scene->GetSystem<AnimationSystem>()) system->Unregister(*this);
}

void Animator::Advance(float deltaTime) {
  if (inAdvance_) return;  // an event handler cannot update its own animator again
  AnimatorRuntime* runtime = Runtime();
  if (!runtime) return;
  if (needsBind_) {
    binding_.Bind(gameObject(), &runtime->controller());
    needsBind_ = false;
  }
  // Counts real frame time, not scaled by speed, and keeps adding up over frames that write no
  // pose. Two frames of 0.02 s with a pose only on the second give a poseInterval_ of 0.04.
  sinceLastPose_ += deltaTime;
  // A negative speed counts as 0: clips do not play backwards.
  const float scaled = deltaTime * std::max(0.0f, speed);
  // At speed 0 no time passes and no events fire, but ApplyPose below is still called.
  if (scaled > 0) {
    Handle<Animator> self(this);
    inAdvance_ = true;
    const bool carryOn = runtime->Advance(scaled, sink_);
    // Has to come before inAdvance_ is cleared, since that would already write to a destroyed
    // object.
    if (!self) return;  // destroyed by an event: nothing of it may be touched
    inAdvance_ = false;
    if (!carryOn) return;
    runtime = Runtime();  // an event may have assigned another controller
    if (!runtime) return;
    // A new controller or a Rebind call from an event leaves the binding out of date, and
    // ApplyPose below uses it.
    if (needsBind_) {
      binding_.Bind(gameObject(), &runtime->controller());
      needsBind_ = false;
    }
  }
  if (runtime->ApplyPose(binding_)) {
    poseInterval_ = sinceLastPose_;
    sinceLastPose_ = 0;
  }
}

// Builds the bone's frame relative to root twice, from the current local poses and from the
// previous ones, and divides the difference by the time between the two poses. The movement of
// root itself is not included.
Animator::BoneMotion Animator::LastPoseMotion(const Transform& bone, const Transform& root) const {
  const AnimatorRuntime* runtime = runtime_.get();
  // The loop below climbs parents until it meets root, so a bone that is not under root must be
  // turned away here. Without a positive interval there is nothing to divide by.
  if (runtime == nullptr || !(poseInterval_ > 0) || !bone.IsChildOf(root) || &bone == &root) return {};
  // The bone's frame in the root's, now and as the pose before left it (the bones that pose did
  // not write are taken as they are now).
  glm::mat4 now(1.0f);
  glm::mat4 before(1.0f);
  glm::quat turnNow(1, 0, 0, 0);
  glm::quat turnBefore(1, 0, 0, 0);
  bool moved = false;
  for (const Transform* t = &bone; t != &root; t = t->parent()) {
    glm::quat rotation = t->localRotation();
    glm::vec3 position = t->localPosition();
    // The current scale serves both frames, as clips carry no scale keys.
    const glm::mat4 scale = glm::scale(glm::mat4(1.0f), t->localScale());
    // The walk goes from the bone upwards, so each parent is multiplied on the left of what has
    // been gathered so far.
    now = glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(rotation) * scale * now;
    turnNow = rotation * turnNow;
    // The call stands before the || so that it runs for every bone; the other way round it would
    // be skipped once moved is true, and rotation and position would keep their current values.
    moved = runtime->PreviousLocalPose(binding_, *t, rotation, position) || moved;
    before = glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(rotation) * scale * before;
    turnBefore = rotation * turnBefore;
  }
  if (!moved) return {};
  const glm::mat4 rootFrame = root.localToWorldMatrix();
  BoneMotion motion;
  // The mat3 drops the root's translation and keeps its rotation and scale, which turns an offset
  // into world space. A bone that moved 0.1 in 0.05 s gets a speed of 2 per second.
  motion.velocity = glm::mat3(rootFrame) * (glm::vec3(now[3]) - glm::vec3(before[3])) / poseInterval_;
  glm::quat turn = turnNow * glm::inverse(turnBefore);  // in the root's axes
  // q and -q are the same rotation, and a w of at least 0 picks the shorter turn: w = -0.5 would
  // read as 240 degrees, while its negation reads as 120 the other way.
  if (turn.w < 0) turn = -turn;
  const float angle = 2.0f * std::atan2(glm::length(glm::vec3(turn.x, turn.y, turn.z)), turn.w);
  const glm::vec3 axis = glm::vec3(turn.x, turn.y, turn.z);
  // Without a turn the axis has no length and could not be normalized.
  if (glm::length(axis) > 0) {
    motion.angularVelocity = root.rotation() * (glm::normalize(axis) * (angle / poseInterval_));
  }
  return motion;
}

// Calls every component of the object that has the operation. The result tells the runtime whether
// to go on: false means that this animator was destroyed or stopped by a handler.
bool Animator::DispatchEvent(const AnimationClip& clip, size_t eventIndex) {
  const AnimationEvent& event = clip.events[eventIndex];
  // Collected first: a call may add or remove components. Reused, so that events allocate nothing.
  std::vector<Handle<Component>>& receivers = receivers_;
  receivers.clear();
  for (const auto& c : gameObject().components())
    if (c->GetType().FindOperation(event.operation)) receivers.emplace_back(c.get());
  // An event nobody handles is worth a warning but does not stop playback.
  if (receivers.empty()) {
    WarnOnce("event " + clip.name + "/" + event.operation, "no component has the operation '" + event.operation +
                                                               "' called by an event of the clip '" + clip.name + "'");
    return true;
  }
  Handle<Animator> self(this);
  for (size_t i = 0; i < receivers.size(); ++i) {
    // The handle is empty if an earlier receiver destroyed this component.
    if (Component* c = receivers[i].Get()) c->CallOperation(event.operation, event.argument);
    // self is tested first because isActiveAndEnabled, and receivers_ in the loop condition,
    // belong to this object.
    if (!self || !isActiveAndEnabled()) return false;  // gone or stopped: touch nothing of it
  }
  return true;
}

// Restarts the runtime now but looks up the bones at the next Advance; needed after bones have
// been added, removed or renamed.
void Animator::Rebind() {
  needsBind_ = true;
  if (AnimatorRuntime* runtime = Runtime()) runtime->Restart();
}

// [SECTION] Parameters.

bool Animator::HasParameter(std::string_view parameterName) const {
  AnimatorRuntime* runtime = Runtime();
  if (!runtime) return false;
  int index = runtime->controller().FindParameter(ParameterId(parameterName));
  // The lookup goes by id, so the name is compared too, in case another name has the same id.
  return index >= 0 && runtime->controller().parameters[static_cast<size_t>(index)].name == parameterName;
}

// The one gate to parameter values for the reads and writes below. It returns null, with a
// warning, when there is no controller, the id is unknown or the type differs. The pointer leads
// into the runtime and must be used at once, since a new controller replaces that.
AnimatorRuntime::ParameterValue* Animator::Parameter(int id, std::string_view parameterName, AnimatorParameterType type,
                                                     bool acceptTrigger) const {
  AnimatorRuntime* runtime = Runtime();
  // Only for the warnings: fighters set parameters every step, and the label is a string or two.
  auto label = [&] {
    // Without a name, id 17 is shown as "#17".
    return parameterName.empty() ? "#" + std::to_string(id) : "'" + std::string(parameterName) + "'";
  };
  if (!runtime) {
    WarnOnce("no controller", "has no controller; parameter " + label() + " is ignored");
    return nullptr;
  }
  const int index = runtime->controller().FindParameter(id);
  if (index < 0) {
    WarnOnce("parameter " + std::to_string(id),
             "the controller '" + runtime->controller().name + "' has no parameter " + label());
    return nullptr;
  }
  const AnimatorParameter& p = runtime->controller().parameters[static_cast<size_t>(index)];
  // Only ReadBool passes acceptTrigger, so a trigger can be read as a bool but not written by
  // WriteBool.
  if (p.type != type && !(acceptTrigger && p.type == AnimatorParameterType::Trigger)) {
    WarnOnce("parameter " + std::to_string(id),
             "the parameter '" + p.name + "' is a " + ParameterTypeName(p.type) + ", not a " + ParameterTypeName(type));
    return nullptr;
  }
  return &runtime->parameter(index);
}

void Animator::WriteBool(int id, bool value, std::string_view n) {
  if (auto* p = Parameter(id, n, AnimatorParameterType::Bool, false)) p->b = value;
}
void Animator::WriteFloat(int id, float value, std::string_view n) {
  if (auto* p = Parameter(id, n, AnimatorParameterType::Float, false)) p->f = value;
}
void Animator::WriteInteger(int id, int value, std::string_view n) {
  if (auto* p = Parameter(id, n, AnimatorParameterType::Int, false)) p->i = value;
}
void Animator::WriteTrigger(int id, bool value, std::string_view n) {
  // Triggers share the field b with bools, which is what lets ReadBool read both; false takes a
  // set trigger back.
  if (auto* p = Parameter(id, n, AnimatorParameterType::Trigger, false)) p->b = value;
}
bool Animator::ReadBool(int id, std::string_view n) const {
  auto* p = Parameter(id, n, AnimatorParameterType::Bool, true);
  return p && p->b;
}
float Animator::ReadFloat(int id, std::string_view n) const {
  auto* p = Parameter(id, n, AnimatorParameterType::Float, false);
  return p ? p->f : 0.0f;
}
int Animator::ReadInteger(int id, std::string_view n) const {
  auto* p = Parameter(id, n, AnimatorParameterType::Int, false);
  return p ? p->i : 0;
}

// [SECTION] States.

bool Animator::ValidLayer(int layer) const {
  AnimatorRuntime* runtime = Runtime();
  return runtime && layer >= 0 && layer < static_cast<int>(runtime->controller().layers.size());
}

// A negative layer searches all layers from 0 up, and the first match wins. With 3 layers, -1
// covers 0 to 2, while 5 runs no pass and ends in the warning. The outputs are written only on
// success.
bool Animator::FindState(std::string_view stateName, int layer, int& outLayer, int& outState,
                         const char* caller) const {
  AnimatorRuntime* runtime = Runtime();
  if (!runtime) {
    spdlog::warn("Animator::{}: '{}' has no controller", caller, name());
    return false;
  }
  const AnimatorController& c = runtime->controller();
  const int first = layer < 0 ? 0 : layer;
  const int last = layer < 0 ? static_cast<int>(c.layers.size()) - 1 : layer;
  for (int l = first; l <= last && l < static_cast<int>(c.layers.size()); ++l) {
    int state = c.FindState(l, stateName);
    if (state >= 0) {
      outLayer = l;
      outState = state;
      return true;
    }
  }
  if (layer < 0)
    spdlog::warn("Animator::{}: '{}' has no state '{}' in any layer", caller, name(), stateName);
  else
    spdlog::warn("Animator::{}: '{}' has no state '{}' in layer {}", caller, name(), stateName, layer);
  return false;
}

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
  int l = 0, s = 0;
  // FindState succeeds only with a runtime, so the second Runtime() needs no null check.
  if (FindState(stateName, layer, l, s, "Play")) Runtime()->Play(l, s, normalizedTime);
}

void Animator::CrossFade(std::string_view stateName, float duration, int layer, float normalizedTime) {
  int l = 0, s = 0;
  if (FindState(stateName, layer, l, s, "CrossFade")) Runtime()->CrossFade(l, s, duration, normalizedTime);
}

// A layer that does not exist answers false without a warning, the same as a state that is not
// current.
bool Animator::IsInState(int layer, std::string_view stateName) const {
  if (!ValidLayer(layer)) return false;
  AnimatorRuntime* runtime = Runtime();
  return runtime->controller()
             .layers[static_cast<size_t>(layer)]
             .states[static_cast<size_t>(runtime->currentState(layer))]
             .name == stateName;
}

std::string Animator::GetCurrentStateName(int layer) const {
  if (!ValidLayer(layer)) return {};
  AnimatorRuntime* runtime = Runtime();
  return runtime->controller()
      .layers[static_cast<size_t>(layer)]
      .states[static_cast<size_t>(runtime->currentState(layer))]
      .name;
}

float Animator::GetNormalizedTime(int layer) const {
  return ValidLayer(layer) ? Runtime()->normalizedTime(layer) : 0.0f;
}

bool Animator::IsInTransition(int layer) const { return ValidLayer(layer) && Runtime()->inTransition(layer); }

std::shared_ptr<const AnimationClip> Animator::GetCurrentClip(int layer) const {
  return ValidLayer(layer) ? Runtime()->currentClip(layer) : nullptr;
}

// Empty both for a missing layer and for a layer without a current clip.
std::string Animator::GetCurrentClipName(int layer) const {
  auto clip = GetCurrentClip(layer);
  return clip ? clip->name : std::string();
}

// [SECTION] Layers.

int Animator::layerCount() const {
  AnimatorRuntime* runtime = Runtime();
  return runtime ? static_cast<int>(runtime->controller().layers.size()) : 0;
}

int Animator::GetLayerIndex(std::string_view layerName) const {
  AnimatorRuntime* runtime = Runtime();
  return runtime ? runtime->controller().FindLayer(layerName) : -1;
}

// A bad layer is warned about here, while GetLayerWeight just answers 0.
void Animator::SetLayerWeight(int layer, float weight) {
  if (!ValidLayer(layer)) {
    WarnOnce("layer " + std::to_string(layer), "SetLayerWeight: no layer " + std::to_string(layer));
    return;
  }
  Runtime()->SetWeight(layer, weight);
}

float Animator::GetLayerWeight(int layer) const { return ValidLayer(layer) ? Runtime()->weight(layer) : 0.0f; }

// [SECTION] Override slots.

void Animator::SetOverride(std::string_view slot, std::shared_ptr<const AnimationClip> clip) {
  AnimatorRuntime* runtime = Runtime();
  // Only a warning: the override is stored all the same, also without a controller, and is there
  // for a controller assigned later.
  if (runtime && !runtime->controller().HasSlot(slot))
    WarnOnce("slot " + std::string(slot), "the controller '" + runtime->controller().name +
                                              "' has no state on the slot '" + std::string(slot) + "'");
  auto it = std::find_if(overrides_.begin(), overrides_.end(), [&](const auto& entry) { return entry.first == slot; });
  if (it == overrides_.end())
    overrides_.emplace_back(std::string(slot), std::move(clip));
  else
    it->second = std::move(clip);
  // Lets the change reach the bones even if no time passes.
  if (runtime) runtime->MarkPoseDirty();
}

std::shared_ptr<const AnimationClip> Animator::GetOverride(std::string_view slot) const {
  for (const auto& [name, clip] : overrides_)
    if (name == slot) return clip;
  return nullptr;
}

}  // namespace engine
