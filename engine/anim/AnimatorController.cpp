/*
 * Turns a controller's JSON document into an AnimatorController and answers lookups by name or id
 * on the result. Loading runs top down: FromJson reads the parameters first, then layer by layer
 * the states and after them the transitions, because each step resolves names against what the
 * earlier ones stored in the same controller. Names of states and parameters become indices, so
 * the order of those vectors must not change once loaded. Bad input goes to the reader's Fail with
 * a path to the offending value; later lines index and dereference without checking again, so they
 * depend on Fail not returning.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>
#include <cstdint>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationJsonReader.h"
#include "engine/content/AssetLoaders.h"

namespace engine {

using Json = nlohmann::json;

// Computes the 32-bit FNV-1a hash of the name's bytes. It depends on nothing but those bytes, so
// the id is the same in every run; changing either constant would change all ids. Two different
// names can share an id, which is why ReadParameters rejects such a pair.
int AnimatorController::ParameterId(std::string_view parameterName) {
  uint32_t hash = 2166136261u;
  for (char c : parameterName) {
    // The cast to an unsigned byte keeps ids equal on platforms where char is signed and where it
    // is not; without it a byte above 127 would be sign-extended and flip the upper bits too.
    hash ^= static_cast<uint8_t>(c);
    hash *= 16777619u;
  }
  // About half of all hashes come out negative: "a" hashes to 3826002220 and is returned as
  // -468965076. A negative id is therefore a valid one and must not be taken for "not found".
  return static_cast<int>(hash);
}

// Gives the position in `parameters`, not an id; here -1 does mean that nothing matched. The first
// match is the only one in a loaded controller, since ids are unique there.
int AnimatorController::FindParameter(int id) const {
  for (size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].id == id) return static_cast<int>(i);
  return -1;
}

// A layer index out of range gives -1, the same as an unknown name. The loader also calls it on a
// layer still being filled, where it sees only the states pushed so far.
int AnimatorController::FindState(int layer, std::string_view stateName) const {
  if (layer < 0 || layer >= static_cast<int>(layers.size())) return -1;
  const auto& states = layers[static_cast<size_t>(layer)].states;
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == stateName) return static_cast<int>(i);
  return -1;
}

int AnimatorController::FindLayer(std::string_view layerName) const {
  for (size_t i = 0; i < layers.size(); ++i)
    if (layers[i].name == layerName) return static_cast<int>(i);
  return -1;
}

// Exact, case-sensitive match. ReadLayer asks this before it adds a slot, which keeps `slots` free
// of duplicates.
bool AnimatorController::HasSlot(std::string_view slot) const {
  return std::find(slots.begin(), slots.end(), slot) != slots.end();
}

const char* ParameterTypeName(AnimatorParameterType type) {
  switch (type) {
    case AnimatorParameterType::Bool:
      return "bool";
    case AnimatorParameterType::Float:
      return "float";
    case AnimatorParameterType::Int:
      return "int";
    case AnimatorParameterType::Trigger:
      return "trigger";
  }
  // Reached only by a value outside the four enumerators, such as a bad cast.
  return "?";
}

// [SECTION] Loading.

namespace {

using J = AnimationJsonReader;

// Appends to `c.parameters` in document order; the positions become the indices that conditions
// and speed parameters hold.
void ReadParameters(const J& r, const Json& list, AnimatorController& c) {
  r.ExpectArray(list, "/parameters");
  for (size_t i = 0; i < list.size(); ++i) {
    const Json& p = list[i];
    std::string at = J::Join("/parameters", i);
    r.ExpectObject(p, at, {"name", "type", "default"});
    AnimatorParameter param;
    param.name = r.RequiredString(p, "name", at);
    param.id = AnimatorController::ParameterId(param.name);
    // Compares with the parameters already stored, before this one is pushed, so it can't match
    // itself. The name is tested first because equal names also have equal ids and would otherwise
    // get the misleading advice to rename one.
    for (const AnimatorParameter& other : c.parameters) {
      if (other.name == param.name) r.Fail(J::Join(at, "name"), "a second parameter named \"" + param.name + "\"");
      if (other.id == param.id)
        r.Fail(J::Join(at, "name"), "\"" + param.name + "\" has the same id as \"" + other.name + "\"; rename one");
    }
    std::string type = r.RequiredString(p, "type", at);
    std::string defaultAt = J::Join(at, "default");
    auto def = p.find("default");
    if (type == "bool") {
      param.type = AnimatorParameterType::Bool;
      if (def != p.end()) {
        if (!def->is_boolean()) r.Fail(defaultAt, "expected true or false");
        param.defaultBool = def->get<bool>();
      }
    } else if (type == "float") {
      param.type = AnimatorParameterType::Float;
      if (def != p.end()) param.defaultFloat = r.Number(*def, defaultAt);
    } else if (type == "int") {
      param.type = AnimatorParameterType::Int;
      if (def != p.end()) param.defaultInt = r.Int(*def, defaultAt);
    } else if (type == "trigger") {
      param.type = AnimatorParameterType::Trigger;
      if (def != p.end()) r.Fail(defaultAt, "a trigger has no default (it starts unset)");
    } else {
      r.Fail(J::Join(at, "type"), "unknown parameter type \"" + type + "\" (bool, float, int or trigger)");
    }
    c.parameters.push_back(std::move(param));
  }
}

// Resolves the parameter first, since its type decides which modes are allowed and whether a value
// is needed.
AnimatorCondition ReadCondition(const J& r, const Json& j, const std::string& at, const AnimatorController& c) {
  r.ExpectObject(j, at, {"parameter", "mode", "value"});
  std::string name = r.RequiredString(j, "parameter", at);
  AnimatorCondition condition;
  condition.parameter = c.FindParameter(AnimatorController::ParameterId(name));
  // An id match alone is not enough: a misspelt name could hash to the id of another parameter, so
  // the name is compared as well.
  if (condition.parameter < 0 || c.parameters[static_cast<size_t>(condition.parameter)].name != name)
    r.Fail(J::Join(at, "parameter"), "no parameter named \"" + name + "\"");
  AnimatorParameterType type = c.parameters[static_cast<size_t>(condition.parameter)].type;
  // Only a trigger may leave out the mode. For the other types a missing mode becomes an empty
  // string and fails below, as does an empty mode written in the document.
  std::string mode = r.StringIfPresent(j, "mode", at).value_or(type == AnimatorParameterType::Trigger ? "set" : "");
  std::string modeAt = J::Join(at, "mode");
  if (mode.empty())
    r.Fail(at, std::string("missing \"mode\" for the ") + ParameterTypeName(type) + " parameter \"" + name + "\"");

  struct ModeName {
    const char* text;
    AnimatorConditionMode mode;
    AnimatorParameterType type;
  };
  // A row matches on text and type together, so "greater" and "less" appear once for float and
  // once for int. Floats have no equality modes.
  static const ModeName kModes[] = {
      {"true", AnimatorConditionMode::IfTrue, AnimatorParameterType::Bool},
      {"false", AnimatorConditionMode::IfFalse, AnimatorParameterType::Bool},
      {"greater", AnimatorConditionMode::Greater, AnimatorParameterType::Float},
      {"less", AnimatorConditionMode::Less, AnimatorParameterType::Float},
      {"greater", AnimatorConditionMode::Greater, AnimatorParameterType::Int},
      {"less", AnimatorConditionMode::Less, AnimatorParameterType::Int},
      {"equals", AnimatorConditionMode::Equals, AnimatorParameterType::Int},
      {"notEqual", AnimatorConditionMode::NotEqual, AnimatorParameterType::Int},
      {"set", AnimatorConditionMode::TriggerSet, AnimatorParameterType::Trigger},
  };
  bool found = false;
  for (const ModeName& m : kModes)
    if (mode == m.text && type == m.type) {
      condition.mode = m.mode;
      found = true;
    }
  if (!found) {
    // Lists the modes of the parameter's type for the message: "equals" on a float parameter is
    // refused with (use "greater", "less").
    std::string allowed;
    for (const ModeName& m : kModes)
      if (m.type == type) allowed += std::string(allowed.empty() ? "" : ", ") + "\"" + m.text + "\"";
    r.Fail(modeAt, "mode \"" + mode + "\" does not fit the " + ParameterTypeName(type) + " parameter \"" + name +
                       "\" (use " + allowed + ")");
  }

  // Bool and trigger conditions carry their whole test in the mode, so a value there is an error
  // rather than being ignored.
  bool needsValue = type == AnimatorParameterType::Float || type == AnimatorParameterType::Int;
  auto value = j.find("value");
  if (needsValue && value == j.end()) r.Fail(at, "missing \"value\"");
  if (!needsValue && value != j.end())
    r.Fail(J::Join(at, "value"), std::string("a ") + ParameterTypeName(type) + " condition takes no value");
  // Dereferencing `value` relies on the check above having refused a missing one. Float and int
  // thresholds go to separate fields, so an int is never rounded through a float.
  if (type == AnimatorParameterType::Float) condition.threshold = r.Number(*value, J::Join(at, "value"));
  if (type == AnimatorParameterType::Int) condition.intThreshold = r.Int(*value, J::Join(at, "value"));
  return condition;
}

// Needs all states of the layer to be in place, because both ends of a transition are looked up by
// name. Document order is kept within each state's list and within the any-state list, but not
// between the two.
void ReadTransitions(const J& r, const Json& list, const std::string& pointer, const AnimatorController& c,
                     AnimatorLayer& layer, int layerIndex) {
  r.ExpectArray(list, pointer);
  for (size_t i = 0; i < list.size(); ++i) {
    const Json& t = list[i];
    std::string at = J::Join(pointer, i);
    r.ExpectObject(t, at, {"from", "to", "conditions", "exitTime", "duration", "offset", "canTransitionToSelf"});
    std::string from = r.RequiredString(t, "from", at);
    std::string to = r.RequiredString(t, "to", at);
    AnimatorTransition transition;
    transition.destination = c.FindState(layerIndex, to);
    if (transition.destination < 0) r.Fail(J::Join(at, "to"), "no state named \"" + to + "\" in this layer");
    // -1 stands for "*", any state; a named source that isn't found fails before it could be
    // mistaken for that.
    int source = -1;
    if (from != "*") {
      source = c.FindState(layerIndex, from);
      if (source < 0)
        r.Fail(J::Join(at, "from"), "no state named \"" + from + "\" in this layer (\"*\" means any state)");
    }
    if (auto conditions = t.find("conditions"); conditions != t.end()) {
      r.ExpectArray(*conditions, J::Join(at, "conditions"));
      for (size_t k = 0; k < conditions->size(); ++k)
        transition.conditions.push_back(ReadCondition(r, (*conditions)[k], J::Join(J::Join(at, "conditions"), k), c));
    }
    // Presence is kept in its own flag because 0 is a legal exit time. There is no upper limit, so
    // 2.5, halfway through a clip's third play, is accepted.
    if (auto exitTime = r.NumberIfPresent(t, "exitTime", at)) {
      if (*exitTime < 0) r.Fail(J::Join(at, "exitTime"), "the exit time must be >= 0");
      transition.hasExitTime = true;
      transition.exitTime = *exitTime;
    }
    if (transition.conditions.empty() && !transition.hasExitTime)
      r.Fail(at, "a transition needs a condition or an exit time (it would fire on every frame)");
    transition.duration = r.OptionalNumber(t, "duration", at, 0);
    if (transition.duration < 0) r.Fail(J::Join(at, "duration"), "the duration must be >= 0 seconds");
    transition.offset = r.OptionalNumber(t, "offset", at, 0);
    if (transition.offset < 0 || transition.offset > 1) r.Fail(J::Join(at, "offset"), "the offset must lie in [0, 1]");
    transition.canTransitionToSelf = r.OptionalBool(t, "canTransitionToSelf", at, false);
    // A transition listed under one state names its source already; only an any-state transition
    // can meet its own destination as the current state by way of "*".
    if (transition.canTransitionToSelf && source >= 0)
      r.Fail(J::Join(at, "canTransitionToSelf"), "only a transition from \"*\" takes \"canTransitionToSelf\"");
    if (source < 0)
      layer.anyStateTransitions.push_back(std::move(transition));
    else
      layer.states[static_cast<size_t>(source)].transitions.push_back(std::move(transition));
  }
}

// `layerIndex` must be the index the new layer gets in `c.layers`, since FindState is called with
// it while the layer is being filled.
void ReadLayer(const J& r, const Json& j, const std::string& at, AnimatorController& c, int layerIndex) {
  r.ExpectObject(j, at, {"name", "weight", "mask", "additive", "defaultState", "states", "transitions"});
  // The reference stays valid only while nothing else is appended to `c.layers`; the slots added
  // below go to a different vector.
  AnimatorLayer& layer = c.layers.emplace_back();
  layer.name = r.RequiredString(j, "name", at);
  // Stops before `layerIndex`, as the new layer is in the vector already and would match its own
  // name.
  for (int i = 0; i < layerIndex; ++i)
    if (c.layers[static_cast<size_t>(i)].name == layer.name)
      r.Fail(J::Join(at, "name"), "a second layer named \"" + layer.name + "\"");
  layer.weight = r.OptionalNumber(j, "weight", at, 1);
  if (layer.weight < 0 || layer.weight > 1) r.Fail(J::Join(at, "weight"), "the weight must lie in [0, 1]");
  layer.additive = r.OptionalBool(j, "additive", at, false);
  // Leaving out the mask keeps the list empty, which means every bone. An empty array would look
  // the same once stored, so it is refused.
  if (auto mask = j.find("mask"); mask != j.end()) {
    std::string maskAt = J::Join(at, "mask");
    r.ExpectArray(*mask, maskAt);
    if (mask->empty()) r.Fail(maskAt, "a mask lists at least one bone (leave it out for every bone)");
    for (size_t i = 0; i < mask->size(); ++i) {
      // The type is tested before get, which throws the JSON library's own error on a non-string,
      // without the path given here.
      if (!(*mask)[i].is_string() || (*mask)[i].get<std::string>().empty())
        r.Fail(J::Join(maskAt, i), "expected a bone name");
      layer.mask.push_back((*mask)[i].get<std::string>());
    }
  }

  auto states = j.find("states");
  std::string statesAt = J::Join(at, "states");
  if (states == j.end()) r.Fail(at, "missing \"states\"");
  r.ExpectArray(*states, statesAt);
  if (states->empty()) r.Fail(statesAt, "a layer needs at least one state");
  for (size_t i = 0; i < states->size(); ++i) {
    const Json& s = (*states)[i];
    std::string sAt = J::Join(statesAt, i);
    r.ExpectObject(s, sAt, {"name", "clip", "slot", "speed", "speedParameter"});
    AnimatorState state;
    state.name = r.RequiredString(s, "name", sAt);
    // Done before the state is pushed, so a hit is a true duplicate within this layer. Other
    // layers may reuse the name.
    if (c.FindState(layerIndex, state.name) >= 0)
      r.Fail(J::Join(sAt, "name"), "a second state named \"" + state.name + "\" in this layer");
    // Having neither is accepted: the state then has no clip and no slot name.
    if (s.contains("clip") && s.contains("slot")) r.Fail(sAt, "a state plays a \"clip\" or a \"slot\", not both");
    if (s.contains("clip")) state.clip = r.Clip(s["clip"], J::Join(sAt, "clip"));
    if (auto slot = r.StringIfPresent(s, "slot", sAt)) {
      state.slot = *slot;
      // Slots belong to the controller, not the layer: two states on the same slot, even in
      // different layers, share one entry.
      if (!c.HasSlot(state.slot)) c.slots.push_back(state.slot);
    }
    state.speed = r.OptionalNumber(s, "speed", sAt, 1);
    if (state.speed < 0) r.Fail(J::Join(sAt, "speed"), "the speed must be >= 0");
    if (auto param = r.StringIfPresent(s, "speedParameter", sAt)) {
      // The name is compared after the id lookup for the same reason as in ReadCondition, and the
      // type must be float.
      state.speedParameter = c.FindParameter(AnimatorController::ParameterId(*param));
      if (state.speedParameter < 0 || c.parameters[static_cast<size_t>(state.speedParameter)].name != *param ||
          c.parameters[static_cast<size_t>(state.speedParameter)].type != AnimatorParameterType::Float)
        r.Fail(J::Join(sAt, "speedParameter"), "no float parameter named \"" + *param + "\"");
    }
    layer.states.push_back(std::move(state));
  }
  // Looked up after the loop so that it can name any state of the layer. Without the key the field
  // keeps its initial value.
  if (auto def = r.StringIfPresent(j, "defaultState", at)) {
    layer.defaultState = c.FindState(layerIndex, *def);
    if (layer.defaultState < 0) r.Fail(J::Join(at, "defaultState"), "no state named \"" + *def + "\" in this layer");
  }
  // Read last, so a transition may lead to a state listed later than its source.
  if (auto transitions = j.find("transitions"); transitions != j.end())
    ReadTransitions(r, *transitions, J::Join(at, "transitions"), c, layer, layerIndex);
}

}  // namespace

// Builds a fresh controller and returns it only after the whole document was accepted.
// `resourceName` becomes its name; the document has no key for one.
std::shared_ptr<AnimatorController> AnimatorController::FromJson(const Json& doc, JsonAssetReader& reader,
                                                                 const std::string& resourceName) {
  J r(reader);
  r.ExpectObject(doc, "", {"kind", "parameters", "layers"});
  auto c = std::make_shared<AnimatorController>();
  c->name = resourceName;
  // Must come before the layers, whose conditions and speed parameters look names up in this list.
  // Without the key the list stays empty, and any such reference fails.
  if (auto parameters = doc.find("parameters"); parameters != doc.end()) ReadParameters(r, *parameters, *c);
  auto layers = doc.find("layers");
  if (layers == doc.end()) r.Fail("", "missing \"layers\"");
  r.ExpectArray(*layers, "/layers");
  if (layers->empty()) r.Fail("/layers", "a controller needs at least one layer");
  for (size_t i = 0; i < layers->size(); ++i)
    ReadLayer(r, (*layers)[i], J::Join("/layers", i), *c, static_cast<int>(i));
  return c;
}

}  // namespace engine
