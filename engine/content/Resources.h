#pragma once
// Resources: loads content by resource path from one content folder, and keeps what it loaded.
//
// Content files:
//   <path>.json with "kind": "Template"   an object tree (see ObjectLoader.h for the format)
//   <path>.json with "kind": "Scene"      a list of root objects
//   <path>.json with another "kind"       a JSON asset of a registered type (AssetLoaders)
//   <path>.wav, .ogg, .png, ...           binary assets of registered types
// Templates are detached object trees owned here; Instantiate copies them into the scene. Assets are
// shared and immutable. Everything is loaded once and cached: asking again costs a lookup.
//
// Failures never crash: the Load functions return nullptr and log one error line naming the file,
// the JSON pointer and the problem (the same text is kept in lastError()).

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/AssetLoaders.h"
#include "engine/content/ContentError.h"
#include "engine/core/GameObject.h"

namespace engine {

class Scene;

class Resources {
 public:
  explicit Resources(std::filesystem::path contentRoot);
  ~Resources();
  Resources(const Resources&) = delete;
  Resources& operator=(const Resources&) = delete;

  /// The Resources the game loads from (the last one made current). May be null in tests.
  static Resources* Current();
  void MakeCurrent();

  const std::filesystem::path& root() const { return root_; }

  // [SECTION] Templates.
  /// The template at `path` (file <path>.json of kind "Template"), or nullptr.
  GameObject* LoadTemplate(std::string_view path);
  /// The component C on the root of the template at `path`, or nullptr.
  template <class C>
  C* LoadTemplateComponent(std::string_view path) {
    GameObject* t = LoadTemplate(path);
    return t ? t->GetComponent<C>() : nullptr;
  }
  /// Every template in `folder` (not its sub-folders), keyed by name, in name order.
  std::vector<std::pair<std::string, GameObject*>> LoadAllTemplates(std::string_view folder);

  // [SECTION] Assets.
  template <class A>
  std::shared_ptr<A> Load(std::string_view path) {
    return std::static_pointer_cast<A>(LoadAsset(std::type_index(typeid(A)), path));
  }
  /// Every asset of type A in `folder` (not its sub-folders), keyed by name, in name order.
  template <class A>
  std::vector<std::pair<std::string, std::shared_ptr<A>>> LoadAll(std::string_view folder) {
    std::vector<std::pair<std::string, std::shared_ptr<A>>> out;
    for (auto& [name, asset] : LoadAllAssets(std::type_index(typeid(A)), folder))
      out.emplace_back(name, std::static_pointer_cast<A>(asset));
    return out;
  }
  std::shared_ptr<void> LoadAsset(std::type_index type, std::string_view path);
  std::vector<std::pair<std::string, std::shared_ptr<void>>> LoadAllAssets(std::type_index type,
                                                                           std::string_view folder);

  // [SECTION] Scenes and checks.
  /// Loads the scene file at `path` into `scene`: every object exists before the first Awake.
  bool LoadScene(std::string_view path, Scene& scene);
  /// Whether any file exists for the resource path (with any extension a loader knows, or .json).
  bool Exists(std::string_view path) const;
  /// Loads every content file and returns every problem found (empty: all good). Folders named
  /// in `skipFolders` (relative, e.g. "Sounds/recipes") hold build-time inputs and are not loaded.
  std::vector<ContentError> CheckAll(const std::vector<std::string>& skipFolders = {});

  const std::string& lastError() const { return lastError_; }

  /// Reads and parses a JSON content file with our limits (size, nesting depth); throws ContentError.
  static nlohmann::json ReadJsonFile(const std::filesystem::path& file, const std::string& label);
  /// The file's "kind" (throws ContentError when absent or not a string).
  static std::string KindOf(const nlohmann::json& doc, const std::string& label);

  /// Largest content file we accept [Units: bytes].
  static constexpr std::uintmax_t kMaxFileBytes = 32u * 1024u * 1024u;
  /// Deepest JSON nesting we accept (deeper files are refused before they can exhaust the stack).
  static constexpr int kMaxJsonDepth = 200;

 private:
  friend class ObjectLoader;
  GameObject* LoadTemplateOrThrow(std::string_view path);
  /// As LoadTemplateOrThrow, but refuses a template that is still being built (a template that
  /// would contain itself).
  GameObject* LoadTemplateForNesting(std::string_view path);
  std::vector<std::unique_ptr<GameObject>> BuildSceneObjects(std::string_view path);
  std::shared_ptr<void> LoadAssetOrThrow(std::type_index type, std::string_view path);
  std::filesystem::path PathOrThrow(std::string_view path, std::string_view extension, const std::string& from) const;
  void Report(const ContentError& e);
  std::vector<std::string> ListFolder(std::string_view folder, const std::vector<std::string>& extensions) const;

  std::filesystem::path root_;
  std::map<std::string, std::unique_ptr<GameObject>, std::less<>> templates_;
  std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> assets_;
  std::vector<std::string> loading_;  // templates being loaded, to catch a template that nests itself
  std::string lastError_;
};

}  // namespace engine
