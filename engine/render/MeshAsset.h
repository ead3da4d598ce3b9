#pragma once
// MeshAsset: meshes as content assets. A JSON file of kind "Mesh" is a mesh in the MeshFromJson
// format (vertices, triangles, optional faceColors and smooth) with the "kind" key beside them:
//
//   { "kind": "Mesh", "vertices": [[0, 0, 0], [1, 0, 0], [0, 1, 0]], "triangles": [[0, 1, 2]] }
//
// A MeshRenderer names one with "mesh": {"asset": "Props/Rock"}. Errors are content errors naming
// the file and the JSON pointer, like every other content file.

#include "engine/render/Mesh.h"

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <string>

namespace engine {

class JsonAssetReader;

struct MeshAsset {
  /// Registers the "Mesh" asset kind with the content loader (RegisterRenderTypes does it).
  static void RegisterLoader();
  /// Builds the mesh of a "Mesh" document; throws ContentError (through `reader`) when it is wrong.
  static std::shared_ptr<Mesh> FromContent(const nlohmann::json& document, JsonAssetReader& reader);
};

}  // namespace engine
