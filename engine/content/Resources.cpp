#include "engine/content/Resources.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include <spdlog/spdlog.h>

#include "engine/content/ObjectLoader.h"
#include "engine/content/ResourcePath.h"
#include "engine/core/Scene.h"

namespace engine {

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {
Resources* current = nullptr;
}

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

fs::path Resources::PathOrThrow(std::string_view path, std::string_view extension, const std::string& from) const {
  if (auto problem = ResourcePathProblem(path))
    throw ContentError(from, "", *problem + " (\"" + std::string(path) + "\")");
  return root_ / fs::path(std::string(path) + std::string(extension));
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
  try {
    return Json::parse(text);
  } catch (const Json::parse_error& e) {
    std::string what = e.what();
    // nlohmann's message starts with "[json.exception.parse_error.101] "; keep the readable part.
    size_t bracket = what.find("] ");
    throw ContentError(label, "",
                       "not valid JSON: " + (bracket == std::string::npos ? what : what.substr(bracket + 2)));
  }
}

std::string Resources::KindOf(const Json& doc, const std::string& label) {
  if (!doc.is_object()) throw ContentError(label, "", "a content file holds a JSON object");
  auto it = doc.find("kind");
  if (it == doc.end()) throw ContentError(label, "", "a content file needs a \"kind\"");
  if (!it->is_string()) throw ContentError(label, "/kind", "expected a string");
  return it->get<std::string>();
}

// [SECTION] Templates.

GameObject* Resources::LoadTemplateOrThrow(std::string_view path) {
  if (auto it = templates_.find(path); it != templates_.end()) return it->second.get();
  std::string key(path);
  if (std::find(loading_.begin(), loading_.end(), key) != loading_.end())
    throw ContentError(key + ".json", "", "circular reference: \"" + key + "\" is being loaded");
  std::string label = key + ".json";
  fs::path file = PathOrThrow(path, ".json", label);
  Json doc = ReadJsonFile(file, label);
  std::string kind = KindOf(doc, label);
  if (kind != "Template") throw ContentError(label, "/kind", "expected \"Template\", found \"" + kind + "\"");
  auto root = doc.find("root");
  if (root == doc.end()) throw ContentError(label, "", "a template needs a \"root\" object");
  for (auto it = doc.begin(); it != doc.end(); ++it)
    if (it.key() != "kind" && it.key() != "root")
      throw ContentError(label, "/" + it.key(), "unknown key \"" + it.key() + "\"");

  loading_.push_back(key);
  struct PopOnExit {
    std::vector<std::string>& stack;
    ~PopOnExit() { stack.pop_back(); }
  } pop{loading_};

  ObjectLoader loader(*this, label);
  std::unique_ptr<GameObject> object = loader.BuildObject(*root, "/root");
  // Visible while its fields are read, so that the template may refer to itself.
  GameObject* raw = object.get();
  templates_.emplace(key, std::move(object));
  try {
    loader.ResolveFields();
  } catch (...) {
    templates_.erase(key);
    throw;
  }
  return raw;
}

GameObject* Resources::LoadTemplateForNesting(std::string_view path) {
  std::string key(path);
  if (std::find(loading_.begin(), loading_.end(), key) != loading_.end())
    throw ContentError(key + ".json", "", "the template \"" + key + "\" nests itself");
  return LoadTemplateOrThrow(path);
}

GameObject* Resources::LoadTemplate(std::string_view path) {
  try {
    return LoadTemplateOrThrow(path);
  } catch (const ContentError& e) {
    Report(e);
    return nullptr;
  }
}

std::vector<std::string> Resources::ListFolder(std::string_view folder,
                                               const std::vector<std::string>& extensions) const {
  std::vector<std::string> names;
  if (ResourcePathProblem(folder)) return names;
  std::error_code ec;
  fs::path dir = root_ / fs::path(std::string(folder));
  if (!fs::is_directory(dir, ec)) return names;
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    if (!entry.is_regular_file()) continue;
    std::string ext = entry.path().extension().string();
    if (std::find(extensions.begin(), extensions.end(), ext) == extensions.end()) continue;
    names.push_back(entry.path().stem().string());
  }
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

std::vector<std::pair<std::string, GameObject*>> Resources::LoadAllTemplates(std::string_view folder) {
  std::vector<std::pair<std::string, GameObject*>> out;
  for (const std::string& name : ListFolder(folder, {".json"})) {
    std::string path = std::string(folder) + "/" + name;
    try {
      Json doc = ReadJsonFile(root_ / fs::path(path + ".json"), path + ".json");
      if (KindOf(doc, path + ".json") != "Template") continue;
    } catch (const ContentError& e) {
      Report(e);
      continue;
    }
    if (GameObject* t = LoadTemplate(path)) out.emplace_back(name, t);
  }
  return out;
}

// [SECTION] Assets.

std::shared_ptr<void> Resources::LoadAssetOrThrow(std::type_index type, std::string_view path) {
  std::string key(path);
  if (auto it = assets_.find({type, key}); it != assets_.end()) return it->second;
  const AssetLoader* loader = AssetLoaders::Find(type);
  if (!loader) throw ContentError(key, "", "no loader is registered for this kind of asset");
  std::string name = fs::path(key).filename().string();
  std::shared_ptr<void> asset;
  if (!loader->jsonKind.empty()) {
    std::string label = key + ".json";
    Json doc = ReadJsonFile(PathOrThrow(path, ".json", label), label);
    std::string kind = KindOf(doc, label);
    if (kind != loader->jsonKind)
      throw ContentError(label, "/kind", "expected \"" + loader->jsonKind + "\", found \"" + kind + "\"");
    JsonAssetReader reader(*this, label);
    asset = loader->loadJson(doc, reader, name);
  } else {
    for (const std::string& ext : loader->extensions) {
      fs::path file = PathOrThrow(path, ext, key + ext);
      std::error_code ec;
      if (!fs::is_regular_file(file, ec)) continue;
      asset = loader->loadFile(file, name);
      break;
    }
    if (!asset) {
      std::string tried;
      for (const std::string& ext : loader->extensions) tried += (tried.empty() ? "" : ", ") + key + ext;
      throw ContentError(key, "", "no such resource \"" + key + "\" (looked for " + tried + ")");
    }
  }
  if (!asset) throw ContentError(key, "", "the " + loader->typeName + " loader returned nothing");
  assets_[{type, key}] = asset;
  return asset;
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
    if (!loader->jsonKind.empty()) {
      try {  // a folder may mix kinds of JSON files: keep only this one's
        Json doc = ReadJsonFile(root_ / fs::path(path + ".json"), path + ".json");
        if (!doc.is_object() || !doc.contains("kind") || doc["kind"] != loader->jsonKind) continue;
      } catch (const ContentError& e) {
        Report(e);
        continue;
      }
    }
    if (auto asset = LoadAsset(type, path)) out.emplace_back(name, asset);
  }
  return out;
}

bool Resources::Exists(std::string_view path) const {
  if (ResourcePathProblem(path)) return false;
  std::error_code ec;
  std::string base = (root_ / fs::path(std::string(path))).string();
  if (fs::is_regular_file(base + ".json", ec)) return true;
  for (const char* ext : {".wav", ".ogg", ".png"})
    if (fs::is_regular_file(base + ext, ec)) return true;
  return false;
}

// [SECTION] Scenes.

std::vector<std::unique_ptr<GameObject>> Resources::BuildSceneObjects(std::string_view path) {
  std::string label = std::string(path) + ".json";
  Json doc = ReadJsonFile(PathOrThrow(path, ".json", label), label);
  std::string kind = KindOf(doc, label);
  if (kind != "Scene") throw ContentError(label, "/kind", "expected \"Scene\", found \"" + kind + "\"");
  for (auto it = doc.begin(); it != doc.end(); ++it)
    if (it.key() != "kind" && it.key() != "objects")
      throw ContentError(label, "/" + it.key(), "unknown key \"" + it.key() + "\"");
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

bool Resources::LoadScene(std::string_view path, Scene& scene) {
  try {
    scene.AddRoots(BuildSceneObjects(path));
    return true;
  } catch (const ContentError& e) {
    Report(e);
    return false;
  }
}

// [SECTION] Checking everything.

std::vector<ContentError> Resources::CheckAll(const std::vector<std::string>& skipFolders) {
  std::vector<ContentError> problems;
  std::error_code ec;
  std::vector<fs::path> files;
  for (auto it = fs::recursive_directory_iterator(root_, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    std::string relative = fs::relative(it->path(), root_, ec).generic_string();
    if (it->is_directory()) {
      if (std::find(skipFolders.begin(), skipFolders.end(), relative) != skipFolders.end())
        it.disable_recursion_pending();
      continue;
    }
    if (it->is_regular_file()) files.push_back(it->path());
  }
  if (ec) problems.emplace_back(root_.string(), "", "cannot read the content folder: " + ec.message());
  std::sort(files.begin(), files.end());

  for (const fs::path& file : files) {
    std::string relative = fs::relative(file, root_, ec).generic_string();
    std::string ext = file.extension().string();
    std::string path = relative.substr(0, relative.size() - ext.size());
    if (ext == ".md" || ext == ".txt") continue;  // notes for people, not content
    try {
      if (ext == ".json") {
        Json doc = ReadJsonFile(file, relative);
        std::string kind = KindOf(doc, relative);
        if (kind == "Template") {
          LoadTemplateOrThrow(path);
        } else if (kind == "Scene") {
          BuildSceneObjects(path);  // built and thrown away: nothing runs
        } else if (const AssetLoader* loader = AssetLoaders::FindByJsonKind(kind)) {
          LoadAssetOrThrow(loader->type, path);
        } else {
          throw ContentError(relative, "/kind", "unknown kind \"" + kind + "\"");
        }
      } else if (const AssetLoader* loader = AssetLoaders::FindByExtension(ext)) {
        LoadAssetOrThrow(loader->type, path);
      } else {
        throw ContentError(relative, "", "unknown kind of file \"" + ext + "\"");
      }
    } catch (const ContentError& e) {
      problems.push_back(e);
    } catch (const std::exception& e) {
      problems.emplace_back(relative, "", std::string("unexpected failure: ") + e.what());
    }
  }
  return problems;
}

}  // namespace engine
