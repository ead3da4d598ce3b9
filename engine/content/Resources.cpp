/*
 * Turns resource paths into templates, assets and scene objects. A load looks in the caches first,
 * then among remembered failures, then checks the path and its links, and opens a FileLoad, whose
 * Run wraps the reading and building. Templates and assets stay cached and are shared by pointer,
 * while a scene is built anew on each call. Files load one another recursively; loadStack_ holds
 * the chain, and the object counters start afresh with its outermost file. Functions named OrThrow
 * report by exception, their wrappers log the error and return null, and CheckAll collects errors
 * in a list.
 */
#include "engine/content/Resources.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include <spdlog/spdlog.h>

#include "engine/content/ContentChecks.h"
#include "engine/content/ContentError.h"
#include "engine/content/ObjectLoader.h"
#include "engine/content/ResourcePath.h"
#include "engine/core/Scene.h"

// Index:
//   [SECTION] Reading files     the content folder's bounds, links, parsing with limits
//   [SECTION] File loads        the load stack, the object count, remembered failures
//   [SECTION] Templates
//   [SECTION] Assets
//   [SECTION] Scenes
//   [SECTION] Checking everything

namespace engine {

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {
// Set by the first Resources made or by MakeCurrent. Destroying the current one leaves null, even
// if another is alive.
Resources* current = nullptr;

/// nlohmann's message without its "[json.exception.type_error.302] " prefix.
std::string JsonLibraryProblem(const Json::exception& e) {
  std::string what = e.what();
  size_t bracket = what.find("] ");
  return bracket == std::string::npos ? what : what.substr(bracket + 2);
}

/// Whether `path` lies inside `folder` (both absolute and free of links, "." and "..").
bool IsInside(const fs::path& path, const fs::path& folder) {
  // Compares part by part, so "/data/content2/a" is not taken to be inside "/data/content", as a
  // comparison of text would have it. The folder itself counts as inside.
  auto p = path.begin();
  for (auto f = folder.begin(); f != folder.end(); ++f, ++p) {
    if (f->empty()) continue;  // a trailing separator
    if (p == path.end() || *p != *f) return false;
  }
  return true;
}

/// Where the parser is in the document, kept up to date by the parser callback, so that an error
/// thrown while parsing (a number beyond the double range) can say which value it was.
class ParsePosition {
 public:
  // Keeps one frame per open array or object. The index moves on when an element ends, so it names
  // the element being read: in [1, 1e400] it is 1 when the second number fails, which gives "/1".
  // The result is always true, since false would make the library drop the value.
  bool Track(Json::parse_event_t event, const Json& parsed) {
    switch (event) {
      case Json::parse_event_t::object_start:
        frames_.push_back({false, 0, {}});
        break;
      case Json::parse_event_t::array_start:
        frames_.push_back({true, 0, {}});
        break;
      case Json::parse_event_t::key:
        if (!frames_.empty() && parsed.is_string()) frames_.back().key = parsed.get_ref<const std::string&>();
        break;
      case Json::parse_event_t::object_end:
      case Json::parse_event_t::array_end:
        if (!frames_.empty()) frames_.pop_back();
        Advance();
        break;
      case Json::parse_event_t::value:
        Advance();
        break;
    }
    return true;
  }
  std::string Pointer() const {
    std::string out;
    for (const Frame& f : frames_) out += "/" + (f.array ? std::to_string(f.index) : EscapePointerToken(f.key));
    return out;
  }

 private:
  void Advance() {
    if (!frames_.empty() && frames_.back().array) ++frames_.back().index;
  }
  struct Frame {
    bool array;
    size_t index;
    std::string key;
  };
  std::vector<Frame> frames_;
};
}  // namespace

Resources::Resources(fs::path contentRoot) : root_(std::move(contentRoot)) {
  if (!current) current = this;
}

Resources::~Resources() {
  if (current == this) current = nullptr;
}

Resources* Resources::Current() { return current; }
void Resources::MakeCurrent() { current = this; }

void Resources::Report(const ContentError& e) {
  lastError_ = e.what();
  spdlog::error("{}", lastError_);
}

// [SECTION] Reading files.

std::optional<std::string> Resources::LinkProblem(const fs::path& file) const {
  // Compares canonical paths, in which links are resolved, and resolves the root as well, because
  // the content folder may itself be reached through a link. Returns nullopt when the file really
  // lies inside; otherwise the rest just picks the clearest message.
  std::error_code ec;
  fs::path realRoot = fs::canonical(root_, ec);
  if (ec) return "cannot read the content folder: " + ec.message();
  fs::path real = fs::canonical(file, ec);
  if (!ec && IsInside(real, realRoot)) return std::nullopt;
  // Name the link that leads away: the first part of the path below the folder that is one.
  fs::path walked = root_;
  fs::path relative = file.lexically_relative(root_);
  for (const fs::path& part : relative) {
    walked /= part;
    // A separate code, because ec still holds the outcome of canonical, and the messages below use
    // it to tell a link to nothing from a link to the outside.
    std::error_code linkEc;
    if (!fs::is_symlink(walked, linkEc)) continue;
    std::string link = walked.lexically_relative(root_).generic_string();
    fs::path target = fs::read_symlink(walked, linkEc);
    if (ec) return "the link " + Quoted(link) + " leads nowhere (to " + Quoted(target.string()) + ")";
    return "the link " + Quoted(link) + " leads outside the content folder (to " + Quoted(target.string()) + ")";
  }
  if (ec) return "cannot read the file: " + ec.message();
  return "the file is outside the content folder";
}

// The order of the checks decides the kind of error. A bad name or a missing file is a
// BadReference, which the code that asked can report in its own file, or answer by trying the next
// extension. A link that leads away is a plain ContentError and ends the attempt.
fs::path Resources::ContentFileOrThrow(std::string_view path, std::string_view extension,
                                       const std::string& label) const {
  if (auto problem = ResourcePathProblem(path)) throw BadReference(label, "", *problem + " (" + Quoted(path) + ")");
  fs::path file = root_ / fs::path(std::string(path) + std::string(extension));
  std::error_code ec;
  // symlink_status looks at the link and not at its target, so a link to nothing still exists here
  // and gets the better message from LinkProblem.
  fs::file_status link = fs::symlink_status(file, ec);
  if (ec || !fs::exists(link)) throw BadReference(label, "", "no such resource (missing file " + label + ")");
  if (auto problem = LinkProblem(file)) throw ContentError(label, "", *problem);
  if (!fs::is_regular_file(file, ec)) throw BadReference(label, "", "no such resource (" + label + " is not a file)");
  return file;
}

Json Resources::ReadJsonFile(const fs::path& file, const std::string& label) {
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) throw ContentError(label, "", "no such resource (missing file " + label + ")");
  auto size = fs::file_size(file, ec);
  if (ec) throw ContentError(label, "", "cannot read the file: " + ec.message());
  if (size > kMaxFileBytes) throw ContentError(label, "", "the file is too large (over 32 MiB)");
  std::ifstream in(file, std::ios::binary);
  if (!in) throw ContentError(label, "", "cannot open the file");
  std::stringstream buffer;
  buffer << in.rdbuf();
  std::string text = buffer.str();
  // Checked again on what was read, because the file may have grown since its size was taken.
  if (text.size() > kMaxFileBytes) throw ContentError(label, "", "the file is too large (over 32 MiB)");

  // Refuse deep nesting before parsing, so a hostile file cannot exhaust the stack anywhere.
  int depth = 0;
  bool inString = false, escaped = false;
  for (char c : text) {
    if (inString) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
      continue;
    }
    if (c == '"')
      inString = true;
    else if (c == '[' || c == '{') {
      if (++depth > kMaxJsonDepth) throw ContentError(label, "", "the JSON is nested too deeply (over 200 levels)");
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  // Declared outside the try block so that the handler can still ask where the parser stood.
  ParsePosition position;
  try {
    return Json::parse(
        text, [&position](int, Json::parse_event_t event, Json& parsed) { return position.Track(event, parsed); });
  } catch (const Json::parse_error& e) {
    throw ContentError(label, "", "not valid JSON: " + JsonLibraryProblem(e));
  } catch (const Json::exception& e) {
    // A value the parser cannot hold, such as a number beyond the double range (1e400).
    throw ContentError(label, position.Pointer(), JsonLibraryProblem(e));
  }
}

Json Resources::ParseContentFile(const fs::path& file, const std::string& label) {
  ++filesParsed_;
  return ReadJsonFile(file, label);
}

std::string Resources::KindOf(const Json& doc, const std::string& label) {
  if (!doc.is_object()) throw ContentError(label, "", "a content file holds a JSON object");
  auto it = doc.find("kind");
  if (it == doc.end()) throw ContentError(label, "", "a content file needs a \"kind\"");
  if (!it->is_string()) throw ContentError(label, "/kind", "expected a string");
  return it->get<std::string>();
}

// [SECTION] File loads.

// One file being loaded, from the moment its file is found until it is built or has failed. The
// first file of a load (the outermost) starts the object count afresh. A file that fails is
// remembered with its error, except when the error is a limit of a load that began further out:
// on its own, the file may be fine. A file that loads records how many files deep its loading
// went, so that using it again from the cache counts as deep as loading it anew (UseLoadedFile).
class Resources::FileLoad {
 public:
  // Throws before the push when 16 files are open, so the 17th is refused; the destructor does not
  // run for a constructor that throws, so no frame is popped by mistake. The label is kept as a
  // reference, so the string must outlive this object.
  FileLoad(Resources& resources, const std::string& label) : resources_(resources), label_(label) {
    auto& stack = resources_.loadStack_;
    if (stack.size() >= static_cast<size_t>(ObjectLoader::kMaxFileNesting)) throw resources_.NestingLimit(label);
    if (stack.empty()) {
      resources_.objectsThisLoad_ = 0;
      resources_.countedThisLoad_.clear();
    }
    stack.push_back({label, 0});
  }
  // Passes the depth up on success and failure alike. For a scene that loads a template that loads
  // a clip, the clip's frame has 0 and gives its parent 1, the template gives 2, and Run records
  // the scene as 3 deep.
  ~FileLoad() {
    auto& stack = resources_.loadStack_;
    const int depth = stack.back().filesBelow + 1;
    stack.pop_back();
    if (!stack.empty()) stack.back().filesBelow = std::max(stack.back().filesBelow, depth);
  }
  FileLoad(const FileLoad&) = delete;
  FileLoad& operator=(const FileLoad&) = delete;

  /// Runs `build`, turning every exception into a ContentError and remembering failures.
  template <class Build>
  auto Run(Build&& build) -> decltype(build()) {
    const bool outermost = resources_.loadStack_.size() == 1;
    // A LoadLimit is also a ContentError, so its handler must come first; otherwise a limit hit
    // inside a larger load would mark this file as failed for later loads too.
    try {
      auto result = build();
      resources_.loadedFiles_.insert(label_);
      resources_.fileDepth_[label_] = resources_.loadStack_.back().filesBelow + 1;
      return result;
    } catch (const LoadLimit& e) {
      if (outermost) Remember(e);
      throw;
    } catch (const BadReference&) {
      throw;  // about this file's own name, not its content: not remembered
    } catch (const ContentError& e) {
      Remember(e);
      throw;
    } catch (const Json::exception& e) {
      // The JSON library refused an operation a loader asked of it (a value of the wrong type).
      ContentError error(label_, "", JsonLibraryProblem(e));
      Remember(error);
      throw error;
    } catch (const std::exception& e) {
      ContentError error(label_, "", std::string("unexpected failure: ") + e.what());
      Remember(error);
      throw error;
    }
  }

 private:
  // Copying into a plain ContentError drops the special type, so a remembered limit later acts as
  // an ordinary failure of the file. emplace keeps the first error if the label has one already.
  void Remember(const ContentError& e) { resources_.failed_.emplace(label_, ContentError(e)); }
  Resources& resources_;
  const std::string& label_;
};

// Adds first and tests afterwards, so a total of exactly 100,000 passes. The caller turns false
// into a LoadLimit, as it knows the pointer.
bool Resources::CountObjects(size_t count) {
  objectsThisLoad_ += count;
  return objectsThisLoad_ <= ObjectLoader::kMaxObjectsPerLoad;
}

bool Resources::CountTemplateUse(const std::string& key) {
  // Walks the uses with a work list instead of recursion. If cached A counts 10 and nests B, which
  // counts 4, the first use of A in a load adds 14 and a second adds nothing. The set also ends
  // the walk should the uses form a circle.
  std::vector<std::string> pending{key};
  while (!pending.empty()) {
    std::string next = std::move(pending.back());
    pending.pop_back();
    if (!countedThisLoad_.insert(next).second) continue;
    auto it = templates_.find(next);
    if (it == templates_.end()) continue;
    objectsThisLoad_ += it->second.objects;
    pending.insert(pending.end(), it->second.uses.begin(), it->second.uses.end());
  }
  return objectsThisLoad_ <= ObjectLoader::kMaxObjectsPerLoad;
}

LoadLimit Resources::NestingLimit(const std::string& label) const {
  return LoadLimit(label, "",
                   "files nest more than " + std::to_string(ObjectLoader::kMaxFileNesting) +
                       " deep through templates and assets (from " +
                       (loadStack_.empty() ? label : loadStack_.front().label) + ")");
}

// Makes a cached file count as deep as a fresh load would. With 14 files open, a file recorded as
// 3 deep would reach 17 and is refused, while one of 2 reaches 16 and passes. The depth is handed
// to the open file as well, so that its own record comes out the same as without the cache.
void Resources::UseLoadedFile(const std::string& label) {
  if (loadStack_.empty()) return;
  for (const LoadFrame& frame : loadStack_)
    if (frame.label == label) return;  // a template referring to itself while it is built
  // A label without a record counts as one file. That holds for binary assets, which are recorded
  // with their extension but asked for here without it.
  auto it = fileDepth_.find(label);
  const int depth = it == fileDepth_.end() ? 1 : it->second;
  if (loadStack_.size() + static_cast<size_t>(depth) > static_cast<size_t>(ObjectLoader::kMaxFileNesting))
    throw NestingLimit(label);
  loadStack_.back().filesBelow = std::max(loadStack_.back().filesBelow, depth);
}

std::string Resources::ObjectLimitProblem() const {
  return "one load may make at most " + std::to_string(ObjectLoader::kMaxObjectsPerLoad) +
         " objects and components, and the load of " +
         (loadStack_.empty() ? std::string("this file") : loadStack_.front().label) + " goes past it here";
}

// [SECTION] Templates.

GameObject* Resources::LoadTemplateOrThrow(std::string_view path) {
  // The cache is asked before the circular check, because a template that is reading its fields is
  // in both templates_ and loadingTemplates_ and may refer to itself. The pointer returned belongs
  // to the cache and is shared by all who ask.
  std::string key(path);
  if (auto it = templates_.find(path); it != templates_.end()) {
    UseLoadedFile(key + ".json");
    return it->second.root.get();
  }
  std::string label = key + ".json";
  if (auto it = failed_.find(label); it != failed_.end()) throw ContentError(it->second);
  // Reached while the named template is still in its first pass, when there is no cached root to
  // refer to yet.
  if (std::find(loadingTemplates_.begin(), loadingTemplates_.end(), key) != loadingTemplates_.end())
    throw BadReference(label, "", "circular reference: " + Quoted(key) + " is being loaded");
  fs::path file = ContentFileOrThrow(path, ".json", label);
  FileLoad load(*this, label);
  return load.Run([&] { return BuildTemplate(key, label, ParseContentFile(file, label)); });
}

// Makes the objects, enters the template into the cache, then reads its fields. The key stays on
// loadingTemplates_ throughout, which lets LoadTemplateForNesting refuse a template that nests
// itself, directly or by way of other files.
GameObject* Resources::BuildTemplate(const std::string& key, const std::string& label, const Json& doc) {
  std::string kind = KindOf(doc, label);
  if (kind != "Template") throw ContentError(label, "/kind", "expected \"Template\", found " + Quoted(kind));
  auto root = doc.find("root");
  if (root == doc.end()) throw ContentError(label, "", "a template needs a \"root\" object");
  for (auto it = doc.begin(); it != doc.end(); ++it)
    if (it.key() != "kind" && it.key() != "root")
      throw ContentError(label, "/" + EscapePointerToken(it.key()), "unknown key " + Quoted(it.key()));

  loadingTemplates_.push_back(key);
  countedThisLoad_.insert(key);  // its objects are counted as they are made
  struct PopOnExit {
    std::vector<std::string>& stack;
    ~PopOnExit() { stack.pop_back(); }
  } pop{loadingTemplates_};

  ObjectLoader loader(*this, label);
  LoadedTemplate loaded;
  loaded.root = loader.BuildObject(*root, "/root");
  loaded.height = loader.height();
  loaded.objects = loader.objectsInTree();
  loaded.uses = loader.templatesUsed();
  // Visible while its fields are read, so that the template may refer to itself.
  GameObject* raw = loaded.root.get();
  templates_.emplace(key, std::move(loaded));
  // A template whose fields failed may not stay in the cache, or the next request would get it
  // half read instead of the error.
  try {
    loader.ResolveFields();
  } catch (...) {
    templates_.erase(key);
    throw;
  }
  return raw;
}

// A template in its second pass is in the cache already, and LoadTemplateOrThrow would return it.
// That is enough for a reference, but nesting copies the tree, and the copy could miss fields not
// yet read.
GameObject* Resources::LoadTemplateForNesting(std::string_view path) {
  std::string key(path);
  if (std::find(loadingTemplates_.begin(), loadingTemplates_.end(), key) != loadingTemplates_.end())
    throw BadReference(key + ".json", "", "the template " + Quoted(key) + " nests itself");
  return LoadTemplateOrThrow(path);
}

const Resources::LoadedTemplate* Resources::FindLoadedTemplate(const GameObject* root) const {
  for (const auto& [key, loaded] : templates_)
    if (loaded.root.get() == root) return &loaded;
  return nullptr;
}

GameObject* Resources::LoadTemplate(std::string_view path) {
  try {
    return LoadTemplateOrThrow(path);
  } catch (const ContentError& e) {
    Report(e);
    return nullptr;
  }
}

// Lists names without extension from one folder, not from those below it. A bad folder name gives
// an empty list, and a read error ends the list early.
std::vector<std::string> Resources::ListFolder(std::string_view folder,
                                               const std::vector<std::string>& extensions) const {
  std::vector<std::string> names;
  if (ResourcePathProblem(folder)) return names;
  std::error_code ec;
  fs::path dir = root_ / fs::path(std::string(folder));
  if (!fs::is_directory(dir, ec)) return names;
  for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
    std::error_code entryEc;
    if (!it->is_regular_file(entryEc)) continue;
    std::string ext = it->path().extension().string();
    if (std::find(extensions.begin(), extensions.end(), ext) == extensions.end()) continue;
    names.push_back(it->path().stem().string());
  }
  // Win.ogg and Win.wav both give "Win". unique removes neighbours only, so the sort has to come
  // first; it also makes the order independent of the file system.
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

std::vector<std::pair<std::string, GameObject*>> Resources::LoadAllTemplates(std::string_view folder) {
  std::vector<std::pair<std::string, GameObject*>> out;
  for (const std::string& name : ListFolder(folder, {".json"})) {
    std::string path = std::string(folder) + "/" + name;
    std::string label = path + ".json";
    try {
      // A file that failed before skips this block, and LoadTemplateOrThrow below then throws its
      // remembered error, so it is reported on this call too.
      if (!templates_.count(path) && !failed_.count(label)) {
        // Read once: the kind decides whether it belongs here, and the same document is built.
        fs::path file = ContentFileOrThrow(path, ".json", label);
        FileLoad load(*this, label);
        bool isTemplate = load.Run([&]() -> bool {
          Json doc = ParseContentFile(file, label);
          if (KindOf(doc, label) != "Template") return false;
          BuildTemplate(path, label, doc);
          return true;
        });
        if (!isTemplate) continue;
      }
      out.emplace_back(name, LoadTemplateOrThrow(path));
    } catch (const ContentError& e) {
      Report(e);
    }
  }
  return out;
}

// [SECTION] Assets.

std::shared_ptr<void> Resources::BuildJsonAsset(const AssetLoader& loader, const std::string& key,
                                                const std::string& label, const Json& doc) {
  std::string kind = KindOf(doc, label);
  if (kind != loader.jsonKind)
    throw ContentError(label, "/kind", "expected " + Quoted(loader.jsonKind) + ", found " + Quoted(kind));
  JsonAssetReader reader(*this, label);
  std::shared_ptr<void> asset = loader.loadJson(doc, reader, fs::path(key).filename().string());
  if (!asset) throw ContentError(label, "", "the " + loader.typeName + " loader returned nothing");
  // Entered after the loader has succeeded, so a failed asset leaves nothing behind. The type is
  // part of the key, so one path can stand for assets of different types.
  assets_[{loader.type, key}] = asset;
  return asset;
}

std::shared_ptr<void> Resources::LoadAssetOrThrow(std::type_index type, std::string_view path) {
  std::string key(path);
  const AssetLoader* loader = AssetLoaders::Find(type);
  if (auto it = assets_.find({type, key}); it != assets_.end()) {
    if (loader) UseLoadedFile(key + (loader->jsonKind.empty() ? std::string() : std::string(".json")));
    return it->second;
  }
  if (!loader) throw ContentError(key, "", "no loader is registered for this kind of asset");
  if (!loader->jsonKind.empty()) {
    std::string label = key + ".json";
    if (auto it = failed_.find(label); it != failed_.end()) throw ContentError(it->second);
    fs::path file = ContentFileOrThrow(path, ".json", label);
    FileLoad load(*this, label);
    return load.Run([&] { return BuildJsonAsset(*loader, key, label, ParseContentFile(file, label)); });
  }
  for (const std::string& ext : loader->extensions) {
    std::string label = key + ext;
    if (auto it = failed_.find(label); it != failed_.end()) throw ContentError(it->second);
    fs::path file;
    try {
      file = ContentFileOrThrow(path, ext, label);
    } catch (const BadReference&) {
      // A bad path is bad with each extension, so it is thrown at once; a missing file just means
      // trying the next. Other errors, such as a link leading outside, are not caught and end the
      // search.
      if (ResourcePathProblem(path)) throw;
      continue;  // not with this extension: try the next one
    }
    return LoadBinaryAsset(*loader, key, label, file);
  }
  std::string tried;
  for (const std::string& ext : loader->extensions) tried += (tried.empty() ? "" : ", ") + key + ext;
  throw BadReference(key, "", "no such resource " + Quoted(key) + " (looked for " + tried + ")");
}

std::shared_ptr<void> Resources::LoadBinaryAsset(const AssetLoader& loader, const std::string& key,
                                                 const std::string& label, const fs::path& file) {
  FileLoad load(*this, label);
  return load.Run([&] {
    std::shared_ptr<void> asset;
    try {
      asset = loader.loadFile(file, fs::path(key).filename().string());
    } catch (const ContentError& e) {
      // Binary loaders know the file on disk, not its name in the content folder.
      std::string problem = e.problem;
      for (size_t at; (at = problem.find(file.string())) != std::string::npos;)
        problem.replace(at, file.string().size(), label);
      throw ContentError(label, e.pointer, problem);
    }
    if (!asset) throw ContentError(label, "", "the " + loader.typeName + " loader returned nothing");
    assets_.emplace(std::make_pair(loader.type, key), asset);  // the first extension found is the one loaded
    return asset;
  });
}

std::shared_ptr<void> Resources::LoadAsset(std::type_index type, std::string_view path) {
  try {
    return LoadAssetOrThrow(type, path);
  } catch (const ContentError& e) {
    Report(e);
    return nullptr;
  }
}

std::vector<std::pair<std::string, std::shared_ptr<void>>> Resources::LoadAllAssets(std::type_index type,
                                                                                    std::string_view folder) {
  std::vector<std::pair<std::string, std::shared_ptr<void>>> out;
  const AssetLoader* loader = AssetLoaders::Find(type);
  if (!loader) return out;
  for (const std::string& name : ListFolder(folder, loader->extensions)) {
    std::string path = std::string(folder) + "/" + name;
    std::string label = path + ".json";
    try {
      // Binary assets skip this block, having no kind to check. For JSON the document is read here
      // to learn its kind and built at once if it matches, so the call below finds it in the
      // cache.
      if (!loader->jsonKind.empty() && !assets_.count({type, path}) && !failed_.count(label)) {
        // A folder may mix kinds of JSON files: keep only this one's, reading each file once.
        fs::path file = ContentFileOrThrow(path, ".json", label);
        FileLoad load(*this, label);
        bool ofThisKind = load.Run([&]() -> bool {
          Json doc = ParseContentFile(file, label);
          if (KindOf(doc, label) != loader->jsonKind) return false;
          BuildJsonAsset(*loader, path, label, doc);
          return true;
        });
        if (!ofThisKind) continue;
      }
      out.emplace_back(name, LoadAssetOrThrow(type, path));
    } catch (const ContentError& e) {
      Report(e);
    }
  }
  return out;
}

bool Resources::Exists(std::string_view path) const {
  // Looks for a fixed set of extensions, whatever type is meant, and loads nothing. A link that
  // leads outside makes ContentFileOrThrow throw, so it counts as absent.
  if (ResourcePathProblem(path)) return false;
  for (const char* ext : {".json", ".wav", ".ogg", ".png"}) {
    try {
      ContentFileOrThrow(path, ext, std::string(path) + ext);
      return true;
    } catch (const ContentError&) {
    }
  }
  return false;
}

std::vector<std::pair<std::string, const GameObject*>> Resources::LoadedTrees() const {
  // The pointers belong to this object. Those of scenes last until the next CheckAll, which clears
  // checkedScenes_.
  std::vector<std::pair<std::string, const GameObject*>> trees;
  for (const auto& [key, loaded] : templates_) trees.emplace_back(key + ".json", loaded.root.get());
  for (const auto& [label, roots] : checkedScenes_)
    for (const auto& root : roots) trees.emplace_back(label, root.get());
  return trees;
}

std::vector<std::pair<std::string, std::shared_ptr<void>>> Resources::LoadedAssets(std::type_index type) const {
  std::vector<std::pair<std::string, std::shared_ptr<void>>> out;
  for (const auto& [key, asset] : assets_)
    if (key.first == type) out.emplace_back(key.second, asset);
  return out;
}

// [SECTION] Scenes.

std::vector<std::unique_ptr<GameObject>> Resources::BuildSceneFromDocument(const std::string& label, const Json& doc) {
  // One loader builds all roots, so a reference can go from one root to another, and an id may be
  // given once in the whole scene. Fields wait until the last root is made.
  std::string kind = KindOf(doc, label);
  if (kind != "Scene") throw ContentError(label, "/kind", "expected \"Scene\", found " + Quoted(kind));
  for (auto it = doc.begin(); it != doc.end(); ++it)
    if (it.key() != "kind" && it.key() != "objects")
      throw ContentError(label, "/" + EscapePointerToken(it.key()), "unknown key " + Quoted(it.key()));
  auto objects = doc.find("objects");
  if (objects == doc.end() || !objects->is_array())
    throw ContentError(label, "/objects", "expected an array of objects");
  ObjectLoader loader(*this, label);
  std::vector<std::unique_ptr<GameObject>> roots;
  for (size_t i = 0; i < objects->size(); ++i)
    roots.push_back(loader.BuildObject((*objects)[i], "/objects/" + std::to_string(i)));
  loader.ResolveFields();
  return roots;
}

std::vector<std::unique_ptr<GameObject>> Resources::BuildSceneObjects(std::string_view path) {
  std::string label = std::string(path) + ".json";
  if (auto it = failed_.find(label); it != failed_.end()) throw ContentError(it->second);
  fs::path file = ContentFileOrThrow(path, ".json", label);
  FileLoad load(*this, label);
  return load.Run([&] { return BuildSceneFromDocument(label, ParseContentFile(file, label)); });
}

bool Resources::LoadScene(std::string_view path, Scene& scene) {
  try {
    // The objects are complete before AddRoots is called, so a scene file that fails adds nothing
    // to the scene.
    scene.AddRoots(BuildSceneObjects(path));
    return true;
  } catch (const ContentError& e) {
    Report(e);
    return false;
  }
}

// [SECTION] Checking everything.

void Resources::CheckFile(const fs::path& file, const std::string& relative) {
  // Loads one file found on disk with the same builders as a normal load, choosing them by "kind"
  // or by extension. For "Sounds/Win.ogg" the last 4 of 14 characters go, leaving the resource
  // path "Sounds/Win".
  std::string ext = file.extension().string();
  std::string path = relative.substr(0, relative.size() - ext.size());
  // Already loaded, perhaps on the way by a file checked earlier.
  if (loadedFiles_.count(relative)) return;
  if (auto it = failed_.find(relative); it != failed_.end()) throw ContentError(it->second);
  if (auto problem = LinkProblem(file)) throw ContentError(relative, "", *problem);
  if (ext == ".json") {
    if (auto problem = ResourcePathProblem(path)) throw ContentError(relative, "", *problem);
    FileLoad load(*this, relative);
    load.Run([&] {
      Json doc = ParseContentFile(file, relative);
      std::string kind = KindOf(doc, relative);
      if (kind == "Template") {
        BuildTemplate(path, relative, doc);
      } else if (kind == "Scene") {
        checkedScenes_.emplace_back(relative, BuildSceneFromDocument(relative, doc));  // built, never run
      } else if (const AssetLoader* loader = AssetLoaders::FindByJsonKind(kind)) {
        BuildJsonAsset(*loader, path, relative, doc);
      } else {
        throw ContentError(relative, "/kind", "unknown kind " + Quoted(kind));
      }
      // Run keeps the result in a variable, so the function must return something.
      return true;
    });
  } else if (const AssetLoader* loader = AssetLoaders::FindByExtension(ext)) {
    if (auto problem = ResourcePathProblem(path)) throw ContentError(relative, "", *problem);
    LoadBinaryAsset(*loader, path, relative, file);  // this very file, even when another extension shadows it
  } else {
    throw ContentError(relative, "", "unknown kind of file " + Quoted(ext));
  }
}

std::vector<ContentError> Resources::CheckAll(const ContentCheckOptions& options) {
  std::vector<ContentError> problems;
  std::set<std::string> seen;
  // The same text is added once: a broken template nested by five files gives its error a single
  // time.
  auto add = [&](const ContentError& e) {
    if (seen.insert(e.what()).second) problems.push_back(e);
  };
  checkedScenes_.clear();

  std::error_code ec;
  std::vector<std::pair<fs::path, std::string>> files;  // (file, path relative to the folder)
  for (auto it = fs::recursive_directory_iterator(root_, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    std::string relative = it->path().lexically_relative(root_).generic_string();
    std::error_code entryEc;
    if (it->is_symlink(entryEc)) {
      // Never followed into; a link to a file is checked as that file, any other link only for
      // where it leads (the folder it names, if inside, is checked under its own name).
      if (!it->is_regular_file(entryEc)) {
        if (auto problem = LinkProblem(it->path())) add(ContentError(relative, "", *problem));
        continue;
      }
    } else if (it->is_directory(entryEc)) {
      if (std::find(options.skipFolders.begin(), options.skipFolders.end(), relative) != options.skipFolders.end())
        it.disable_recursion_pending();
      continue;
    }
    if (it->is_regular_file(entryEc)) files.emplace_back(it->path(), relative);
  }
  if (ec) add(ContentError(root_.string(), "", "cannot read the content folder: " + ec.message()));
  // Directory order is unspecified; sorting makes the problems come out in the same order each
  // time.
  std::sort(files.begin(), files.end());

  for (const auto& [file, relative] : files) {
    std::string ext = file.extension().string();
    if (ext == ".md" || ext == ".txt") continue;  // notes for people, not content
    try {
      CheckFile(file, relative);
    } catch (const ContentError& e) {
      add(e);
    }
  }
  // Scenes the walk has built are passed over. For the others BuildSceneObjects throws the
  // remembered error, reports a missing file, or builds a scene that lies in a skipped folder.
  for (const std::string& scene : options.requiredScenes) {
    const std::string label = scene + ".json";
    bool built = std::any_of(checkedScenes_.begin(), checkedScenes_.end(),
                             [&](const auto& checked) { return checked.first == label; });
    if (built) continue;
    try {
      checkedScenes_.emplace_back(label, BuildSceneObjects(scene));
    } catch (const ContentError& e) {
      // An empty pointer with the scene's own label means the file as a whole, so the note about
      // the start is added; errors at a place inside it, or in another file, stay as they are.
      add(e.file == label && e.pointer.empty()
              ? ContentError(e.file, "", e.problem + "; the game starts with this scene")
              : e);
    }
  }
  // These run last and receive this object, whose LoadedTrees and LoadedAssets by now give what
  // the walk has built.
  for (const ContentChecks::Check& check : ContentChecks::All()) {
    std::vector<ContentError> found;
    check.run(*this, found);
    for (const ContentError& e : found) add(e);
  }
  return problems;
}

}  // namespace engine
