/*
 * Keeps one process-wide list of asset loaders, at most one per type, searched linearly by type,
 * JSON kind or file extension. The Find functions return pointers into that list, so a later
 * Register can invalidate them.
 */
#include "engine/content/AssetLoaders.h"

#include <algorithm>

namespace engine {

namespace {
std::vector<AssetLoader>& All() {
  static std::vector<AssetLoader> loaders;
  return loaders;
}
}  // namespace

void AssetLoaders::Register(AssetLoader loader) {
  auto& all = All();
  auto it = std::find_if(all.begin(), all.end(), [&](const AssetLoader& l) { return l.type == loader.type; });
  if (it != all.end())
    *it = std::move(loader);
  else
    all.push_back(std::move(loader));
}

const AssetLoader* AssetLoaders::Find(std::type_index type) {
  for (const AssetLoader& l : All())
    if (l.type == type) return &l;
  return nullptr;
}

const AssetLoader* AssetLoaders::FindByJsonKind(const std::string& kind) {
  for (const AssetLoader& l : All())
    if (!l.jsonKind.empty() && l.jsonKind == kind) return &l;
  return nullptr;
}

const AssetLoader* AssetLoaders::FindByExtension(const std::string& extension) {
  // JSON loaders also list an extension, so they are skipped here; if two binary loaders share
  // one, the earlier registration wins.
  for (const AssetLoader& l : All())
    if (l.jsonKind.empty() && std::find(l.extensions.begin(), l.extensions.end(), extension) != l.extensions.end())
      return &l;
  return nullptr;
}

}  // namespace engine
