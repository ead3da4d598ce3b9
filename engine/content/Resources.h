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
// the JSON pointer and the problem (the same text is kept in lastError()). Content is hostile input
// (a player can edit it), so:
// - Only files inside the content folder are read. Resource paths cannot name anything else (see
//   ResourcePath.h), and a file or folder that is a symbolic link is read only when it resolves to a
//   place inside the folder; otherwise the error names the link.
// - A file that failed to load is remembered with its error: every file that refers to it gets that
//   error at once, naming the broken file, without reading it again. Each file is parsed once.
// - The limits of a load (objects created, files nested, object depth) are in ObjectLoader.h; file
//   size and JSON nesting below.
// - Any exception of the JSON library becomes a ContentError with the file and, where it is known,
//   the JSON pointer.

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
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

/// What CheckAll loads besides every file of the folder.
struct ContentCheckOptions {
  /// Folders (relative, e.g. "Sounds/recipes") that hold build-time inputs and are not loaded.
  std::vector<std::string> skipFolders;
  /// Scenes the game loads at start ("Scenes/Game"): a missing one is a problem.
  std::vector<std::string> requiredScenes;
};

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
  /// Whether a file inside the content folder exists for the resource path (with any extension a
  /// loader knows, or .json).
  bool Exists(std::string_view path) const;
  /// Loads every content file and the required scenes, runs the registered whole-content checks
  /// (ContentChecks.h) and returns every problem found, each once (empty: all good).
  std::vector<ContentError> CheckAll(const ContentCheckOptions& options = {});

  const std::string& lastError() const { return lastError_; }

  // [SECTION] What is loaded (for the whole-content checks).
  /// Every object tree loaded so far: each template, and the roots of the scenes the last CheckAll
  /// built, with the file each came from.
  std::vector<std::pair<std::string, const GameObject*>> LoadedTrees() const;
  /// Every asset of `type` loaded so far, with its resource path, in path order.
  std::vector<std::pair<std::string, std::shared_ptr<void>>> LoadedAssets(std::type_index type) const;
  /// How many content files have been read and parsed (each at most once; for tests).
  int filesParsed() const { return filesParsed_; }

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
  struct LoadedTemplate {
    std::unique_ptr<GameObject> root;
    int height = 0;                 // levels below the root, nested templates expanded
    size_t objects = 0;             // objects and components in the tree (all made when it was built)
    std::vector<std::string> uses;  // the templates it nests or refers to
  };
  /// Keeps the books of one file load: the stack of files being loaded, the per-load object count,
  /// and what to remember when the file fails. See the .cpp.
  class FileLoad;

  GameObject* LoadTemplateOrThrow(std::string_view path);
  /// As LoadTemplateOrThrow, but refuses a template that is still being built (a template that
  /// would contain itself).
  GameObject* LoadTemplateForNesting(std::string_view path);
  const LoadedTemplate* FindLoadedTemplate(const GameObject* root) const;
  GameObject* BuildTemplate(const std::string& key, const std::string& label, const nlohmann::json& doc);
  std::vector<std::unique_ptr<GameObject>> BuildSceneObjects(std::string_view path);
  std::vector<std::unique_ptr<GameObject>> BuildSceneFromDocument(const std::string& label, const nlohmann::json& doc);
  std::shared_ptr<void> LoadAssetOrThrow(std::type_index type, std::string_view path);
  std::shared_ptr<void> LoadBinaryAsset(const AssetLoader& loader, const std::string& key, const std::string& label,
                                        const std::filesystem::path& file);
  std::shared_ptr<void> BuildJsonAsset(const AssetLoader& loader, const std::string& key, const std::string& label,
                                       const nlohmann::json& doc);
  /// The file of a resource: checked to be a regular file inside the content folder once every
  /// link is resolved. Throws BadReference for a bad path or a missing file, ContentError (naming
  /// the link) for a file that leads outside.
  std::filesystem::path ContentFileOrThrow(std::string_view path, std::string_view extension,
                                           const std::string& label) const;
  /// The problem with `file` (under the content folder) as a file to read, or nullopt.
  std::optional<std::string> LinkProblem(const std::filesystem::path& file) const;
  /// Parses a content file once, counting it; throws ContentError.
  nlohmann::json ParseContentFile(const std::filesystem::path& file, const std::string& label);
  /// Counts `count` more objects against the current load's limit; false once past it.
  bool CountObjects(size_t count);
  /// Counts, once per load, the objects made to build the template at `key` and every template it
  /// uses, whether built now or earlier: so a load's count never depends on what was loaded before.
  /// False once past the limit.
  bool CountTemplateUse(const std::string& key);
  std::string ObjectLimitProblem() const;
  LoadLimit NestingLimit(const std::string& label) const;
  /// Counts the use of a file loaded earlier as deep as its loading went; throws LoadLimit when
  /// that passes the nesting limit from where it is used.
  void UseLoadedFile(const std::string& label);
  void Report(const ContentError& e);
  std::vector<std::string> ListFolder(std::string_view folder, const std::vector<std::string>& extensions) const;
  void CheckFile(const std::filesystem::path& file, const std::string& relative);

  std::filesystem::path root_;
  std::map<std::string, LoadedTemplate, std::less<>> templates_;
  std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> assets_;
  std::map<std::string, ContentError, std::less<>> failed_;  // by file label: files that failed to load
  std::set<std::string, std::less<>> loadedFiles_;           // by file label: files that loaded
  std::vector<std::string> loadingTemplates_;  // templates being built, to catch a template that nests itself
  struct LoadFrame {
    std::string label;
    int filesBelow = 0;  // the deepest chain of files loaded (or used from the cache) under it
  };
  std::vector<LoadFrame> loadStack_;                   // every file being loaded, outermost first
  std::map<std::string, int, std::less<>> fileDepth_;  // by file label: files deep its loading went
  size_t objectsThisLoad_ = 0;  // objects the outermost load makes or uses (see CountTemplateUse)
  std::set<std::string, std::less<>> countedThisLoad_;  // templates whose objects are in that count
  std::vector<std::pair<std::string, std::vector<std::unique_ptr<GameObject>>>> checkedScenes_;
  int filesParsed_ = 0;
  std::string lastError_;
};

}  // namespace engine
