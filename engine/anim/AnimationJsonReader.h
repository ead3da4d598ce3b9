#pragma once
// AnimationJsonReader: the small JSON reading helpers the clip and controller loaders share.
//
// Every helper takes the JSON pointer of the value it reads and, when the value is wrong, throws a
// ContentError naming the file, that pointer and the problem (through JsonAssetReader::Fail), e.g.
//   Anims/Run.json: /tracks/2/rotations/0/time: expected a number
// Numbers must be finite and fit a float; unknown keys of an object are refused so that a typo
// ("legnth") is reported instead of silently ignored.

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

#include "engine/content/AssetLoaders.h"

namespace engine {

class AnimationClip;

class AnimationJsonReader {
 public:
  explicit AnimationJsonReader(JsonAssetReader& reader) : reader_(reader) {}

  JsonAssetReader& reader() { return reader_; }
  [[noreturn]] void Fail(const std::string& pointer, const std::string& problem) const {
    reader_.Fail(pointer, problem);
  }

  /// Fails unless `value` is an object whose keys are all in `allowed`.
  void ExpectObject(const nlohmann::json& value, const std::string& pointer,
                    std::initializer_list<const char*> allowed) const;
  /// Fails unless `value` is an array.
  void ExpectArray(const nlohmann::json& value, const std::string& pointer) const;

  // Members of an object. `Required...` fail when the key is missing; `Optional...` return the
  // fallback (or nullopt) then.
  float RequiredNumber(const nlohmann::json& object, const char* key, const std::string& pointer) const;
  float OptionalNumber(const nlohmann::json& object, const char* key, const std::string& pointer, float fallback) const;
  std::optional<float> NumberIfPresent(const nlohmann::json& object, const char* key, const std::string& pointer) const;
  int OptionalInt(const nlohmann::json& object, const char* key, const std::string& pointer, int fallback) const;
  bool OptionalBool(const nlohmann::json& object, const char* key, const std::string& pointer, bool fallback) const;
  std::string RequiredString(const nlohmann::json& object, const char* key, const std::string& pointer) const;
  std::optional<std::string> StringIfPresent(const nlohmann::json& object, const char* key,
                                             const std::string& pointer) const;

  // Plain values.
  float Number(const nlohmann::json& value, const std::string& pointer) const;
  int Int(const nlohmann::json& value, const std::string& pointer) const;
  /// [x, y, z] numbers.
  glm::vec3 Vector3(const nlohmann::json& value, const std::string& pointer) const;
  /// [x, y, z] Euler angles in degrees (applied Z, then X, then Y).
  glm::quat EulerRotation(const nlohmann::json& value, const std::string& pointer) const;

  /// A clip named by `value`, a resource path string or {"asset": "Folder/Name"}, loaded through the
  /// reader's Resources; fails with the clip's own error when it cannot be loaded.
  std::shared_ptr<const AnimationClip> Clip(const nlohmann::json& value, const std::string& pointer) const;

  /// "/layers/0" + "states" -> "/layers/0/states"; indices as numbers.
  static std::string Join(const std::string& pointer, const std::string& token);
  static std::string Join(const std::string& pointer, size_t index) { return Join(pointer, std::to_string(index)); }

 private:
  JsonAssetReader& reader_;
};

}  // namespace engine
