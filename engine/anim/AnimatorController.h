#pragma once
// AnimatorController: the state machine an Animator runs — parameters, layers, states and the
// transitions between them. An asset: loaded once, shared by every animator that uses it, never
// changed after loading (each Animator keeps its own parameter values and current states).
//
// JSON (kind "AnimatorController"):
//   { "kind": "AnimatorController",
//     "parameters": [ {"name": "Moving", "type": "bool", "default": false},
//                     {"name": "WalkSpeed", "type": "float", "default": 1},
//                     {"name": "Combo", "type": "int"},
//                     {"name": "Jump", "type": "trigger"} ],
//     "layers": [
//       { "name": "Base",
//         "weight": 1,                         optional, default 1 [Limit: 0..1]
//         "mask": ["mixamorig:Spine1"],        optional: only these bones and their descendants
//         "additive": false,                   optional: false = the layer overrides the layers below
//         "defaultState": "Idle",              optional, default the first state
//         "states": [ {"name": "Idle", "clip": "Anims/Idle"},
//                     {"name": "Run", "slot": "RunLegs", "speed": 1.2, "speedParameter": "WalkSpeed"},
//                     {"name": "Empty"} ],
//         "transitions": [
//           {"from": "Idle", "to": "Run", "conditions": [{"parameter": "Moving", "mode": "true"}],
//            "duration": 0.15},
//           {"from": "*", "to": "Jumps", "conditions": [{"parameter": "Jump"}], "duration": 0.1},
//           {"from": "Attack", "to": "Idle", "exitTime": 1, "duration": 0.2} ] } ] }
//
// Parameters: "bool", "float", "int" or "trigger"; "default" is optional (false / 0). Names are
// unique; Animator::ParameterId(name) gives each its integer id.
// States: "clip" (a resource path, or {"asset": path}) plays that clip; "slot" plays whatever clip
// the animator's override slot of that name holds (nothing while it holds none); a state with
// neither plays nothing (an idle upper-body layer, say). "speed" multiplies the playback rate
// (default 1 [Limit: >= 0]); "speedParameter" names a float parameter that multiplies it again.
// Whether a state loops comes from its clip.
// Transitions: "from" is a state name or "*" (from any state; such a transition does not restart
// the state the layer is already in unless "canTransitionToSelf" is true). A transition fires when
// all its conditions hold and, with an "exitTime" (normalised time of the source state: 1 = the end
// of its clip's first play), once that time is reached; see Animator.h for the exact rule. It needs
// at least one condition or an exit time. "duration" is the cross-fade in seconds (default 0: a cut);
// "offset" the normalised time the destination starts at (default 0).
// Conditions: {"parameter": name, "mode": m, "value": v}. Modes by parameter type:
//   bool "true" | "false"; float "greater" | "less" (value: a number); int "greater" | "less" |
//   "equals" | "notEqual" (value: a whole number); trigger: no mode (or "set"). Triggers used by a
//   transition are consumed when it fires.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

class AnimationClip;
class JsonAssetReader;

enum class AnimatorParameterType { Bool, Float, Int, Trigger };
/// "bool", "float", "int" or "trigger": the word content files and messages use.
const char* ParameterTypeName(AnimatorParameterType type);

struct AnimatorParameter {
  std::string name;
  int id = 0;  // Animator::ParameterId(name)
  AnimatorParameterType type = AnimatorParameterType::Bool;
  bool defaultBool = false;
  float defaultFloat = 0;
  int defaultInt = 0;
};

enum class AnimatorConditionMode { IfTrue, IfFalse, Greater, Less, Equals, NotEqual, TriggerSet };

struct AnimatorCondition {
  int parameter = 0;  // index into AnimatorController::parameters
  AnimatorConditionMode mode = AnimatorConditionMode::IfTrue;
  float threshold = 0;   // float parameters
  int intThreshold = 0;  // int parameters
};

struct AnimatorTransition {
  int destination = 0;  // state index in the layer
  std::vector<AnimatorCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 0;                // normalised time of the source state [Limit: >= 0]
  float duration = 0;                // cross-fade [Units: s] [Limit: >= 0]
  float offset = 0;                  // normalised start time of the destination [Limit: 0..1]
  bool canTransitionToSelf = false;  // any-state transitions only
};

struct AnimatorState {
  std::string name;
  std::shared_ptr<const AnimationClip> clip;    // when it plays a fixed clip
  std::string slot;                             // when it plays an override slot
  float speed = 1;                              // [Limit: >= 0]
  int speedParameter = -1;                      // float parameter index, or -1
  std::vector<AnimatorTransition> transitions;  // from this state, in file order
};

struct AnimatorLayer {
  std::string name;
  float weight = 1;               // [Limit: 0..1]
  std::vector<std::string> mask;  // bone names (with their descendants); empty: every bone
  bool additive = false;
  int defaultState = 0;
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> anyStateTransitions;  // checked before the current state's own
};

class AnimatorController {
 public:
  /// A label for logs (the resource path's file name).
  std::string name;
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorLayer> layers;
  /// Every slot name a state uses, once each.
  std::vector<std::string> slots;

  /// The integer id of a parameter name: 32-bit FNV-1a of its bytes, the same in every run and on
  /// every machine. Animator::ParameterId is the same function.
  static int ParameterId(std::string_view parameterName);

  /// Index of the parameter with this id, or -1.
  int FindParameter(int id) const;
  /// Index of the named state in layer `layer`, or -1.
  int FindState(int layer, std::string_view stateName) const;
  /// Index of the named layer, or -1.
  int FindLayer(std::string_view layerName) const;
  bool HasSlot(std::string_view slot) const;

  /// The loader registered for the JSON kind "AnimatorController"; throws ContentError (file,
  /// pointer, problem). Clips named by states are loaded through the reader's Resources.
  static std::shared_ptr<AnimatorController> FromJson(const nlohmann::json& doc, JsonAssetReader& reader,
                                                      const std::string& resourceName);
};

}  // namespace engine
