/*
 * Turns clip JSON into checked data and samples that data at a given time. FromJson throws at the
 * first problem, so a clip it returns has a positive length and key lists that, where given, are
 * non-empty and in time order. The samplers rely on this and do not test it again. In use, a play
 * time goes through LocalTime first, and the result is handed to SampleRotation or SamplePosition,
 * which find the two keys around it and blend them.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimationJsonReader.h"
#include "engine/content/AssetLoaders.h"

namespace engine {

using Json = nlohmann::json;

// With a length of 0.75 and a play time of 2.0, a looping clip gives 0.5 and any other clip gives
// 0.75. The work is done in double and narrowed last, so a long play time keeps its precision
// until it has been wrapped.
float AnimationClip::LocalTime(double playTime) const {
  if (playTime <= 0) return 0;
  if (!loop) return static_cast<float>(std::min(playTime, static_cast<double>(length)));
  double wrapped = WrapTime(playTime, static_cast<double>(length));
  return wrapped < 0 ? 0 : static_cast<float>(wrapped);
}

double AnimationClip::WrapTime(double time, double length) {
  // time - k * length for the whole number of loops k, which is what std::fmod gives, exactly: a
  // float length times a whole number below 2^29 is exact in a double, and so is the difference,
  // since the remainder of a division is always a representable number. Several times cheaper
  // than std::fmod, which is kept for what lies outside that range.
  constexpr double kMaxLoops = 536870912.0;  // 2^29
  // For time 2.0 and length 0.75 the quotient 2.67 gives 2 loops, and 2.0 - 1.5 leaves 0.5.
  const double loops = std::floor(time / length);
  // The test is written as a negation so that a NaN quotient fails it too and goes to std::fmod.
  // The second half sends a length that is not exactly a float the same way, because the products
  // below would then not be exact.
  if (!(loops >= 0 && loops < kMaxLoops) || static_cast<double>(static_cast<float>(length)) != length)
    return std::fmod(time, length);
  double wrapped = time - loops * length;
  // Should the division round onto a neighbouring whole number (at most at a rounding tie), step back.
  if (wrapped < 0) wrapped = time - (loops - 1) * length;
  if (wrapped >= length) wrapped = time - (loops + 1) * length;
  return wrapped;
}

namespace {
// The index of the first key strictly after `t` (1 .. size-1 when t lies inside the keys).
template <class Key>
size_t NextKey(const std::vector<Key>& keys, float t) {
  // Among keys of equal time this passes them all: with keys at 0, 0.4, 0.4 and 0.8, t = 0.4 gives
  // index 3, so blending starts from the second of the pair and the value jumps there.
  auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Key& k) { return v < k.time; });
  return static_cast<size_t>(it - keys.begin());
}
}  // namespace

// The list must not be empty. A track may lack rotations, so the caller has to check before
// calling. The two end tests leave t strictly inside the keys, which keeps both next - 1 and next
// valid indices; a single key is answered by them alone.
glm::quat AnimationClip::SampleRotation(const std::vector<RotationKey>& keys, float t) {
  if (t <= keys.front().time) return keys.front().rotation;
  if (t >= keys.back().time) return keys.back().rotation;
  size_t next = NextKey(keys, t);
  const RotationKey& a = keys[next - 1];
  const RotationKey& b = keys[next];
  float span = b.time - a.time;
  // With keys at 0 and 0.4, t = 0.1 blends by 0.25. glm::slerp takes the shorter way round, so a
  // turn of more than 180 degrees needs keys in between.
  return glm::slerp(a.rotation, b.rotation, span > 0 ? (t - a.time) / span : 1.0f);
}

// The same search and the same non-empty rule as SampleRotation, with a straight-line blend: from
// y = 1 at 0 to y = 2 at 0.4, t = 0.3 gives y = 1.75.
glm::vec3 AnimationClip::SamplePosition(const std::vector<PositionKey>& keys, float t) {
  if (t <= keys.front().time) return keys.front().position;
  if (t >= keys.back().time) return keys.back().position;
  size_t next = NextKey(keys, t);
  const PositionKey& a = keys[next - 1];
  const PositionKey& b = keys[next];
  float span = b.time - a.time;
  return glm::mix(a.position, b.position, span > 0 ? (t - a.time) / span : 1.0f);
}

// [SECTION] Loading.

namespace {

// Reads a list of {"time", "value"} keys; `readValue` turns one value into the key's payload.
template <class Key, class ReadValue>
std::vector<Key> ReadKeys(const AnimationJsonReader& r, const Json& list, const std::string& pointer, float length,
                          ReadValue readValue) {
  r.ExpectArray(list, pointer);
  // The samplers call front() and back() unchecked, so a list that is present must hold a key.
  if (list.empty()) r.Fail(pointer, "expected at least one key");
  std::vector<Key> keys;
  keys.reserve(list.size());
  for (size_t i = 0; i < list.size(); ++i) {
    std::string at = AnimationJsonReader::Join(pointer, i);
    r.ExpectObject(list[i], at, {"time", "value"});
    Key key;
    key.time = r.RequiredNumber(list[i], "time", at);
    if (key.time < 0 || key.time > length)
      r.Fail(AnimationJsonReader::Join(at, "time"), "a key time must lie in [0, length]");
    // The binary search in NextKey needs sorted keys. Equal times pass, which is how a clip makes
    // a value jump.
    if (!keys.empty() && key.time < keys.back().time)
      r.Fail(AnimationJsonReader::Join(at, "time"), "key times must not decrease");
    // Checked by hand because operator[] on a const JSON object must not be given a missing key.
    if (!list[i].contains("value")) r.Fail(at, "missing \"value\"");
    readValue(key, list[i]["value"], AnimationJsonReader::Join(at, "value"));
    keys.push_back(key);
  }
  return keys;
}

}  // namespace

std::shared_ptr<AnimationClip> AnimationClip::FromJson(const Json& doc, JsonAssetReader& reader,
                                                       const std::string& resourceName) {
  AnimationJsonReader r(reader);
  r.ExpectObject(doc, "", {"kind", "name", "length", "loop", "tracks", "events"});
  auto clip = std::make_shared<AnimationClip>();
  clip->name = r.StringIfPresent(doc, "name", "").value_or(resourceName);
  // Read before the tracks and events, whose times are checked against it.
  clip->length = r.RequiredNumber(doc, "length", "");
  // WrapTime divides by the length, so zero must not get through.
  if (clip->length <= 0) r.Fail("/length", "the length must be greater than 0 seconds");
  clip->loop = r.OptionalBool(doc, "loop", "", false);

  if (auto tracks = doc.find("tracks"); tracks != doc.end()) {
    r.ExpectArray(*tracks, "/tracks");
    for (size_t i = 0; i < tracks->size(); ++i) {
      const Json& t = (*tracks)[i];
      std::string at = AnimationJsonReader::Join("/tracks", i);
      r.ExpectObject(t, at, {"bone", "rotations", "positions"});
      BoneTrack track;
      track.bone = r.RequiredString(t, "bone", at);
      // Compares with the tracks read so far, so the error points at the later of two tracks for
      // one bone.
      for (const BoneTrack& other : clip->tracks)
        if (other.bone == track.bone)
          r.Fail(AnimationJsonReader::Join(at, "bone"), "a second track for \"" + track.bone + "\"");
      if (auto rotations = t.find("rotations"); rotations != t.end())
        track.rotations = ReadKeys<RotationKey>(
            r, *rotations, AnimationJsonReader::Join(at, "rotations"), clip->length,
            [&](RotationKey& k, const Json& v, const std::string& p) { k.rotation = r.EulerRotation(v, p); });
      if (auto positions = t.find("positions"); positions != t.end())
        track.positions = ReadKeys<PositionKey>(
            r, *positions, AnimationJsonReader::Join(at, "positions"), clip->length,
            [&](PositionKey& k, const Json& v, const std::string& p) { k.position = r.Vector3(v, p); });
      if (track.rotations.empty() && track.positions.empty())
        r.Fail(at, "a track needs \"rotations\" or \"positions\"");
      clip->tracks.push_back(std::move(track));
    }
  }

  if (auto events = doc.find("events"); events != doc.end()) {
    r.ExpectArray(*events, "/events");
    for (size_t i = 0; i < events->size(); ++i) {
      const Json& e = (*events)[i];
      std::string at = AnimationJsonReader::Join("/events", i);
      r.ExpectObject(e, at, {"time", "operation", "int", "float", "string"});
      AnimationEvent event;
      event.time = r.RequiredNumber(e, "time", at);
      if (event.time < 0 || event.time > clip->length)
        r.Fail(AnimationJsonReader::Join(at, "time"), "an event time must lie in [0, length]");
      event.operation = r.RequiredString(e, "operation", at);
      // Each contains() counts as 0 or 1, so the sum is the number of arguments given; with none,
      // the event keeps its default argument.
      int arguments = static_cast<int>(e.contains("int")) + static_cast<int>(e.contains("float")) +
                      static_cast<int>(e.contains("string"));
      if (arguments > 1) r.Fail(at, "an event carries at most one of \"int\", \"float\" and \"string\"");
      if (e.contains("int")) event.argument = r.Int(e["int"], AnimationJsonReader::Join(at, "int"));
      if (e.contains("float")) event.argument = r.Number(e["float"], AnimationJsonReader::Join(at, "float"));
      if (e.contains("string")) {
        // Read directly and not through RequiredString, which would refuse an empty string; as an
        // event argument an empty string is allowed.
        if (!e["string"].is_string()) r.Fail(AnimationJsonReader::Join(at, "string"), "expected a string");
        event.argument = e["string"].get<std::string>();
      }
      clip->events.push_back(std::move(event));
    }
    // Unlike keys, events may stand in any order in the file.
    std::stable_sort(clip->events.begin(), clip->events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
  }
  return clip;
}

}  // namespace engine
