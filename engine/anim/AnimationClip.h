#pragma once
// AnimationClip: keyframed local rotations (and optional local positions) of named bones, plus
// events, played by an Animator. An asset: loaded once, shared, never changed after loading.
//
// JSON (kind "AnimationClip"), e.g. Anims/AttSwords.json:
//   { "kind": "AnimationClip",
//     "name": "AttSwords",            optional; the file's name when absent
//     "length": 0.8,                  seconds [Limit: > 0]
//     "loop": true,                   optional, default false
//     "tracks": [
//       { "bone": "mixamorig:RightArm",
//         "rotations": [ {"time": 0, "value": [0, 0, 0]}, {"time": 0.4, "value": [-90, 0, 0]} ],
//         "positions": [ {"time": 0, "value": [0, 1, 0]} ] } ],     each list optional, not both absent
//     "events": [ {"time": 0.4, "operation": "WeaponEvent"},
//                 {"time": 0.6, "operation": "Shout", "string": "Hey"} ] }      optional
// Rotation values are Euler angles in degrees (applied Z, then X, then Y) of the bone's local
// rotation; positions are local positions in metres. Key times are seconds in [0, length], in
// non-decreasing order. An event may carry one argument: "int", "float" or "string".
//
// Sampling: rotations are slerped and positions lerped between the keys around the time; before the
// first key the first value holds, after the last key the last one. A looping clip wraps the time
// back to 0 at its length (give its last key the pose of its first for a seamless loop); a clip that
// does not loop holds its last pose once its length is reached.
//
// Bones are named, not referenced: an Animator binds each track to the first descendant of its
// object with the track's bone name (see Animator::Rebind).

#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/Reflection.h"

namespace engine {

class JsonAssetReader;

struct RotationKey {
  float time = 0;  // [Units: s]
  glm::quat rotation{1, 0, 0, 0};
};

struct PositionKey {
  float time = 0;         // [Units: s]
  glm::vec3 position{0};  // [Units: m]
};

/// The keys of one bone. Either list may be empty (that channel is not animated), not both.
struct BoneTrack {
  std::string bone;
  std::vector<RotationKey> rotations;
  std::vector<PositionKey> positions;
};

/// Calls `operation` on the components of the animator's object when playback passes `time`.
struct AnimationEvent {
  float time = 0;  // [Units: s] [Limit: 0..length]
  std::string operation;
  OperationArg argument;  // none, int, float or string
};

class AnimationClip {
 public:
  /// Shown by Animator::GetCurrentClipName; the game reads meaning from it (weapon kinds).
  std::string name;
  /// [Units: s] [Limit: > 0]
  float length = 1;
  bool loop = false;
  std::vector<BoneTrack> tracks;
  /// In time order (the loader sorts them, keeping the file's order for equal times).
  std::vector<AnimationEvent> events;

  /// Where in the clip a play time falls: wrapped for a looping clip, clamped to [0, length] for
  /// the others [Units: s].
  float LocalTime(double playTime) const;
  /// std::fmod(time, length) for time >= 0 and length > 0, bit for bit, for less work.
  static double WrapTime(double time, double length);

  static glm::quat SampleRotation(const std::vector<RotationKey>& keys, float localTime);
  static glm::vec3 SamplePosition(const std::vector<PositionKey>& keys, float localTime);

  /// The loader registered for the JSON kind "AnimationClip"; throws ContentError (file, pointer,
  /// problem). `resourceName` is the file's name, used when the JSON gives no "name".
  static std::shared_ptr<AnimationClip> FromJson(const nlohmann::json& doc, JsonAssetReader& reader,
                                                 const std::string& resourceName);
};

}  // namespace engine
