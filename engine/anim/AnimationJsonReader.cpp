/*
 * Checks and converts single JSON values for the animation loaders, carrying along the pointer of
 * each value so that an error can name its place. The object helpers look up a key, extend the
 * pointer with Join and hand the value to the plain-value helpers, where the type and range tests
 * sit. Fail does not return, so the code after a failed test can rely on the value being right.
 */
#include "engine/anim/AnimationJsonReader.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/anim/AnimationClip.h"
#include "engine/content/Resources.h"
#include "engine/core/MathConventions.h"

namespace engine {

using Json = nlohmann::json;

// Escapes in one pass, so an escape just written is not escaped again: "/tracks" and "a/b~c" give
// "/tracks/a~1b~0c".
std::string AnimationJsonReader::Join(const std::string& pointer, const std::string& token) {
  std::string escaped;  // JSON pointer escapes: "~" -> "~0", "/" -> "~1"
  for (char c : token) {
    if (c == '~')
      escaped += "~0";
    else if (c == '/')
      escaped += "~1";
    else
      escaped += c;
  }
  return pointer + "/" + escaped;
}

// Finds keys that should not be there, not keys that are missing; those are left to the Required
// helpers.
void AnimationJsonReader::ExpectObject(const Json& value, const std::string& pointer,
                                       std::initializer_list<const char*> allowed) const {
  if (!value.is_object()) Fail(pointer, "expected an object");
  for (auto it = value.begin(); it != value.end(); ++it) {
    bool known = std::any_of(allowed.begin(), allowed.end(), [&](const char* k) { return it.key() == k; });
    if (!known) Fail(Join(pointer, it.key()), "unknown key \"" + it.key() + "\"");
  }
}

void AnimationJsonReader::ExpectArray(const Json& value, const std::string& pointer) const {
  if (!value.is_array()) Fail(pointer, "expected an array");
}

float AnimationJsonReader::Number(const Json& value, const std::string& pointer) const {
  if (!value.is_number()) Fail(pointer, "expected a number");
  double v = value.get<double>();
  // Tested while still a double, since converting a value outside the range of float is undefined.
  // A value such as 1e39 is refused here.
  if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max()) Fail(pointer, "number out of range");
  return static_cast<float>(v);
}

// Goes by the value and not by how it is written: 3.0 is read as 3, while 2.5 is refused.
int AnimationJsonReader::Int(const Json& value, const std::string& pointer) const {
  if (!value.is_number()) Fail(pointer, "expected a whole number");
  double v = value.get<double>();
  // NaN fails this test as well, because it differs from itself. Infinity passes it and is caught
  // by the range test below.
  if (v != std::floor(v)) Fail(pointer, "expected a whole number");
  if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) Fail(pointer, "number out of range");
  return static_cast<int>(v);
}

float AnimationJsonReader::RequiredNumber(const Json& object, const char* key, const std::string& pointer) const {
  auto it = object.find(key);
  if (it == object.end()) Fail(pointer, std::string("missing \"") + key + "\"");
  return Number(*it, Join(pointer, key));
}

// The fallback stands in for a missing key only; a key that is present with a wrong value still
// fails.
float AnimationJsonReader::OptionalNumber(const Json& object, const char* key, const std::string& pointer,
                                          float fallback) const {
  return NumberIfPresent(object, key, pointer).value_or(fallback);
}

std::optional<float> AnimationJsonReader::NumberIfPresent(const Json& object, const char* key,
                                                          const std::string& pointer) const {
  auto it = object.find(key);
  if (it == object.end()) return std::nullopt;
  return Number(*it, Join(pointer, key));
}

int AnimationJsonReader::OptionalInt(const Json& object, const char* key, const std::string& pointer,
                                     int fallback) const {
  auto it = object.find(key);
  return it == object.end() ? fallback : Int(*it, Join(pointer, key));
}

bool AnimationJsonReader::OptionalBool(const Json& object, const char* key, const std::string& pointer,
                                       bool fallback) const {
  auto it = object.find(key);
  if (it == object.end()) return fallback;
  // Numbers are not taken as booleans, so 0 and 1 are errors.
  if (!it->is_boolean()) Fail(Join(pointer, key), "expected true or false");
  return it->get<bool>();
}

std::string AnimationJsonReader::RequiredString(const Json& object, const char* key, const std::string& pointer) const {
  auto value = StringIfPresent(object, key, pointer);
  if (!value) Fail(pointer, std::string("missing \"") + key + "\"");
  return *value;
}

// An empty result means that the key is absent. An empty string in the file is an error, so
// RequiredString never returns one.
std::optional<std::string> AnimationJsonReader::StringIfPresent(const Json& object, const char* key,
                                                                const std::string& pointer) const {
  auto it = object.find(key);
  if (it == object.end()) return std::nullopt;
  if (!it->is_string()) Fail(Join(pointer, key), "expected a string");
  std::string text = it->get<std::string>();
  if (text.empty()) Fail(Join(pointer, key), "expected a non-empty string");
  return text;
}

glm::vec3 AnimationJsonReader::Vector3(const Json& value, const std::string& pointer) const {
  if (!value.is_array() || value.size() != 3) Fail(pointer, "expected an array of 3 numbers");
  // Each number gets its own pointer, so a bad y value is reported at ".../value/1".
  return {Number(value[0], Join(pointer, size_t{0})), Number(value[1], Join(pointer, size_t{1})),
          Number(value[2], Join(pointer, size_t{2}))};
}

glm::quat AnimationJsonReader::EulerRotation(const Json& value, const std::string& pointer) const {
  return QuatFromEuler(Vector3(value, pointer));
}

// Does not return null: a clip that cannot be loaded ends in Fail, so callers need no check.
std::shared_ptr<const AnimationClip> AnimationJsonReader::Clip(const Json& value, const std::string& pointer) const {
  std::string path;
  if (value.is_string()) {
    // An empty path is not refused here; it goes to Load like any other.
    path = value.get<std::string>();
  } else if (value.is_object() && value.size() == 1 && value.contains("asset") && value["asset"].is_string()) {
    path = value["asset"].get<std::string>();
  } else {
    Fail(pointer, "expected a clip path: \"Folder/Name\" or {\"asset\": \"Folder/Name\"}");
  }
  Resources& resources = reader_.resources();
  auto clip = resources.Load<AnimationClip>(path);
  // lastError() is read right after the failed Load, before another load could replace it.
  if (!clip) Fail(pointer, "cannot load the clip \"" + path + "\" (" + resources.lastError() + ")");
  return clip;
}

}  // namespace engine
