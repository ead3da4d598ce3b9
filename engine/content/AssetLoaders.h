#pragma once
// AssetLoaders: how each kind of asset is made from a content file.
//
// Modules register their asset types once at start-up (audio clips from .wav/.ogg, animation clips
// from JSON of kind "AnimationClip", ...). Resources then loads any registered type by resource path.
// A loader reports problems by throwing ContentError (JsonAssetReader::Fail does this for JSON files).

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/ContentError.h"

namespace engine {

class Resources;

/// Helps JSON asset loaders report errors with the file and JSON pointer.
class JsonAssetReader {
 public:
  JsonAssetReader(Resources& resources, std::string file) : resources_(resources), file_(std::move(file)) {}
  Resources& resources() { return resources_; }
  const std::string& file() const { return file_; }
  [[noreturn]] void Fail(const std::string& pointer, const std::string& problem) const {
    throw ContentError(file_, pointer, problem);
  }

 private:
  Resources& resources_;
  std::string file_;
};

struct AssetLoader {
  std::type_index type = std::type_index(typeid(void));
  std::string typeName;                 // short name for logs ("AudioClip")
  std::string jsonKind;                 // JSON assets: the file's "kind"; empty for binary assets
  std::vector<std::string> extensions;  // binary assets: ".wav", ".ogg"; JSON assets: ".json"
  /// Binary assets: (file on disk, resource name) -> asset.
  std::function<std::shared_ptr<void>(const std::filesystem::path&, const std::string&)> loadFile;
  /// JSON assets: (document, reader, resource name) -> asset.
  std::function<std::shared_ptr<void>(const nlohmann::json&, JsonAssetReader&, const std::string&)> loadJson;
};

class AssetLoaders {
 public:
  /// Registers (or replaces) the loader of one asset type.
  static void Register(AssetLoader loader);
  static const AssetLoader* Find(std::type_index type);
  static const AssetLoader* FindByJsonKind(const std::string& kind);
  static const AssetLoader* FindByExtension(const std::string& extension);

  template <class A>
  static void RegisterJson(
      std::string typeName, std::string kind,
      std::function<std::shared_ptr<A>(const nlohmann::json&, JsonAssetReader&, const std::string&)> fn) {
    AssetLoader l;
    l.type = std::type_index(typeid(A));
    l.typeName = std::move(typeName);
    l.jsonKind = std::move(kind);
    l.extensions = {".json"};
    l.loadJson = [fn](const nlohmann::json& j, JsonAssetReader& r, const std::string& name) {
      return std::static_pointer_cast<void>(fn(j, r, name));
    };
    Register(std::move(l));
  }
  template <class A>
  static void RegisterFile(std::string typeName, std::vector<std::string> extensions,
                           std::function<std::shared_ptr<A>(const std::filesystem::path&, const std::string&)> fn) {
    AssetLoader l;
    l.type = std::type_index(typeid(A));
    l.typeName = std::move(typeName);
    l.extensions = std::move(extensions);
    l.loadFile = [fn](const std::filesystem::path& p, const std::string& name) {
      return std::static_pointer_cast<void>(fn(p, name));
    };
    Register(std::move(l));
  }
};

}  // namespace engine
