#pragma once
// MeshFromJson: simple low-poly meshes written by hand (or by a tool) in JSON.
//
//   {
//     "vertices":   [[x, y, z], ...],              metres, at least 3
//     "triangles":  [[a, b, c], ...],              vertex indices, counter-clockwise seen from outside
//     "faceColors": [[r, g, b], [r, g, b, a], "#rrggbb", "#rrggbbaa", ...]   optional, one per triangle,
//                                                  components 0..1, sRGB
//     "smooth":     false                          optional: smooth normals instead of faceted ones
//   }
//
// The result is ready to draw: faceted (or smooth) unit normals, per-vertex colours when face colours
// were given. Every error names the source, the JSON pointer and the problem, for example
// "props/rock.json: /triangles/3/1: index 12 is out of range (8 vertices)". Unknown keys are errors
// too (they are usually typos).

#include "engine/render/Mesh.h"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct MeshJsonResult {
  std::optional<Mesh> mesh;  ///< set on success
  std::string error;         ///< set on failure
  explicit operator bool() const { return mesh.has_value(); }
};

/// `source` names the document in error messages (a file path, a template name...).
MeshJsonResult MeshFromJson(const nlohmann::json& document, std::string_view source);
/// Parses `text` first; a syntax error is reported with its byte position.
MeshJsonResult MeshFromJsonText(std::string_view text, std::string_view source);
/// Reads and parses the file at `path` (the path is the source in messages).
MeshJsonResult MeshFromJsonFile(const std::string& path);

}  // namespace engine
