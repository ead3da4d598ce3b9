#pragma once
// AResourcesManager: the resource-loading operations shared by the game's catalogue and the sound
// catalogue. T is either a component class (the resource is a template whose root carries a T) or an
// asset class (audio clips, sprites, ...). Both loaders log one line:
//   "[" + path + "] : " + count + " " + short type name + " load !"   e.g. "[MapsLite/Map] : 2 Map load !"

#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include <spdlog/spdlog.h>

#include "engine/content/Resources.h"
#include "engine/core/Component.h"
#include "game/core/VDBehaviour.h"

/// What a loaded resource of type T is handed out as: a pointer to the component on the template's
/// root, or a shared asset.
template <class T>
using ResourceOf = std::conditional_t<std::is_base_of_v<engine::Component, T>, T*, std::shared_ptr<T>>;

class AResourcesManager : public VDBehaviour {
  ENGINE_COMPONENT(AResourcesManager, VDBehaviour)

 public:
  /// The resource at `path` of type T, or none.
  template <class T>
  static ResourceOf<T> Load(const std::string& path) {
    engine::Resources* resources = engine::Resources::Current();
    if (!resources) return nullptr;
    if constexpr (std::is_base_of_v<engine::Component, T>)
      return resources->LoadTemplateComponent<T>(path);
    else
      return resources->Load<T>(path);
  }

  /// Loads path + startIndex, path + (startIndex + 1), ... until one is missing; in order.
  template <class T>
  static std::vector<ResourceOf<T>> LoadIterator(const std::string& path, int startIndex) {
    std::vector<ResourceOf<T>> loaded;
    engine::Resources* resources = engine::Resources::Current();
    for (int i = startIndex; resources; ++i) {
      std::string name = path + std::to_string(i);
      if (!resources->Exists(name)) break;
      ResourceOf<T> item = Load<T>(name);
      if (!item) break;  // a broken file ends the series too (its error is already logged)
      loaded.push_back(item);
    }
    LogCount(path, loaded.size(), ShortTypeName<T>());
    return loaded;
  }

  /// Every resource of type T in the folder `path`, keyed by asset name (a later asset with the same
  /// name replaces the earlier).
  template <class T>
  static std::map<std::string, ResourceOf<T>> LoadDictionary(const std::string& path) {
    std::map<std::string, ResourceOf<T>> out;
    if (engine::Resources* resources = engine::Resources::Current()) {
      if constexpr (std::is_base_of_v<engine::Component, T>) {
        for (auto& [name, object] : resources->LoadAllTemplates(path))
          if (T* c = object->template GetComponent<T>()) out[name] = c;
      } else {
        for (auto& [name, asset] : resources->template LoadAll<T>(path)) out[name] = asset;
      }
    }
    LogCount(path, out.size(), ShortTypeName<T>());
    return out;
  }

  template <class T>
  static std::string ShortTypeName() {
    if constexpr (std::is_base_of_v<engine::Component, T>) {
      return T::StaticType().name;
    } else {
      const engine::AssetLoader* loader = engine::AssetLoaders::Find(std::type_index(typeid(T)));
      return loader ? loader->typeName : "Object";
    }
  }

 private:
  static void LogCount(const std::string& path, size_t count, const std::string& typeName) {
    spdlog::debug("[{}] : {} {} load !", path, count, typeName);  // start-up detail: --verbose shows it
  }
};
