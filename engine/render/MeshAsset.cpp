/*
 * Connects the content loader to the JSON mesh parser: the registered callback passes a document
 * to FromContent, which returns a shared mesh or reports the parser's error through the reader.
 */
#include "engine/render/MeshAsset.h"

#include "engine/content/AssetLoaders.h"
#include "engine/render/MeshFromJson.h"

#include <nlohmann/json.hpp>

namespace engine {

std::shared_ptr<Mesh> MeshAsset::FromContent(const nlohmann::json& document, JsonAssetReader& reader) {
  nlohmann::json mesh = document;
  // MeshFromJson rejects unknown keys, "kind" among them, so it is removed from a copy.
  if (mesh.is_object()) mesh.erase("kind");
  // With an empty source the error reads ": <pointer>: <problem>", "(root)" standing for "".
  MeshJsonResult result = MeshFromJson(mesh, "");
  if (!result) {
    // ": /triangles/3: bad" loses its first two characters, then splits at the next ": " into
    // "/triangles/3" and "bad".
    std::string rest = result.error.rfind(": ", 0) == 0 ? result.error.substr(2) : result.error;
    const size_t split = rest.find(": ");
    std::string pointer = split == std::string::npos ? "" : rest.substr(0, split);
    std::string problem = split == std::string::npos ? rest : rest.substr(split + 2);
    if (pointer == "(root)") pointer.clear();
    reader.Fail(pointer, problem);
  }
  return std::make_shared<Mesh>(std::move(*result.mesh));
}

void MeshAsset::RegisterLoader() {
  AssetLoaders::RegisterJson<Mesh>("Mesh", "Mesh",
                                   [](const nlohmann::json& document, JsonAssetReader& reader, const std::string&) {
                                     return FromContent(document, reader);
                                   });
}

}  // namespace engine
