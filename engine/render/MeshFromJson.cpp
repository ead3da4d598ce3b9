/*
 * Turns hand-written JSON into a mesh, checking values before they are used. The file reader hands
 * its text to the text parser, which hands a document to MeshFromJson and so to Build. Build and
 * its helpers throw a JsonError at the first problem, and MeshFromJson turns it into the result's
 * error string. Pointers are extended on the way down, so a message names the exact element.
 */
#include "engine/render/MeshFromJson.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

namespace engine {

namespace {

// Thrown inside this file only, caught by MeshFromJson: it keeps the checks readable.
struct JsonError {
  // Empty means the document itself, printed as "(root)".
  std::string pointer;
  std::string message;
};

[[noreturn]] void Fail(const std::string& pointer, const std::string& message) { throw JsonError{pointer, message}; }

std::string At(const std::string& parent, size_t index) { return parent + "/" + std::to_string(index); }

float Number(const nlohmann::json& value, const std::string& pointer) {
  if (!value.is_number()) Fail(pointer, "expected a number, found " + std::string(value.type_name()));
  const double v = value.get<double>();
  if (!std::isfinite(v)) Fail(pointer, "the number is not finite");
  // Compared as a double, before the cast, because converting a value beyond float's range is
  // undefined. 1e39 fails here, as the largest float is about 3.4e38.
  if (std::fabs(v) > std::numeric_limits<float>::max()) Fail(pointer, "the number is out of range");
  return static_cast<float>(v);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

glm::vec4 Colour(const nlohmann::json& value, const std::string& pointer) {
  if (value.is_string()) {
    const std::string text = value.get<std::string>();
    // The lengths count the '#': 7 for six digits, 9 for eight.
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') {
      Fail(pointer, "a colour string must look like \"#rrggbb\" or \"#rrggbbaa\", found \"" + text + "\"");
    }
    // Alpha stays 1 when the text has only six digits.
    glm::vec4 c(1.0f);
    // Runs three times for 7 characters and four times for 9. In "#ff8000", k = 1 reads '8' and
    // '0', giving 128 / 255, about 0.502.
    for (size_t k = 0; k * 2 + 1 < text.size(); ++k) {
      const int hi = HexDigit(text[1 + 2 * k]), lo = HexDigit(text[2 + 2 * k]);
      if (hi < 0 || lo < 0) Fail(pointer, "\"" + text + "\" is not a hexadecimal colour");
      c[static_cast<int>(k)] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return c;
  }
  if (!value.is_array() || (value.size() != 3 && value.size() != 4)) {
    Fail(pointer, "a colour is [r, g, b], [r, g, b, a] or \"#rrggbb\"");
  }
  glm::vec4 c(1.0f);
  for (size_t k = 0; k < value.size(); ++k) {
    const float v = Number(value[k], At(pointer, k));
    if (v < 0.0f || v > 1.0f) Fail(At(pointer, k), "colour components are between 0 and 1, found " + std::to_string(v));
    c[static_cast<int>(k)] = v;
  }
  return c;
}

Mesh Build(const nlohmann::json& doc) {
  if (!doc.is_object()) Fail("", "the mesh must be a JSON object with \"vertices\" and \"triangles\"");
  // Checked before the required keys, so a misspelt "vertices" is reported as an unknown key and
  // not as a missing one.
  for (const auto& item : doc.items()) {
    const std::string& key = item.key();
    if (key != "vertices" && key != "triangles" && key != "faceColors" && key != "smooth") {
      Fail("/" + key, "unknown key (expected vertices, triangles, faceColors, smooth)");
    }
  }

  if (!doc.contains("vertices")) Fail("", "missing \"vertices\"");
  const nlohmann::json& vertices = doc["vertices"];
  if (!vertices.is_array()) Fail("/vertices", "expected an array of [x, y, z]");
  if (vertices.size() < 3)
    Fail("/vertices", "a mesh needs at least 3 vertices, found " + std::to_string(vertices.size()));
  std::vector<glm::vec3> positions;
  positions.reserve(vertices.size());
  for (size_t i = 0; i < vertices.size(); ++i) {
    const std::string p = At("/vertices", i);
    const nlohmann::json& v = vertices[i];
    if (!v.is_array() || v.size() != 3) Fail(p, "a vertex is [x, y, z]");
    positions.emplace_back(Number(v[0], At(p, 0)), Number(v[1], At(p, 1)), Number(v[2], At(p, 2)));
  }

  if (!doc.contains("triangles")) Fail("", "missing \"triangles\"");
  const nlohmann::json& triangles = doc["triangles"];
  if (!triangles.is_array() || triangles.empty()) Fail("/triangles", "expected a non-empty array of [a, b, c]");
  Mesh mesh;
  mesh.positions = positions;
  for (size_t t = 0; t < triangles.size(); ++t) {
    const std::string p = At("/triangles", t);
    const nlohmann::json& tri = triangles[t];
    if (!tri.is_array() || tri.size() != 3) Fail(p, "a triangle is [a, b, c] (three vertex indices)");
    uint32_t corner[3];
    for (size_t k = 0; k < 3; ++k) {
      const nlohmann::json& index = tri[k];
      if (!index.is_number_integer()) Fail(At(p, k), "a vertex index is a whole number");
      // Read as signed, so -1 is caught as negative instead of wrapping to a huge index.
      const auto value = index.get<int64_t>();
      if (value < 0 || value >= static_cast<int64_t>(positions.size())) {
        Fail(At(p, k),
             "index " + std::to_string(value) + " is out of range (" + std::to_string(positions.size()) + " vertices)");
      }
      corner[k] = static_cast<uint32_t>(value);
    }
    // Such a triangle has no area and so no normal direction. Only indices are compared: distinct
    // vertices at the same position pass, and the face may then get the +Y fallback normal.
    if (corner[0] == corner[1] || corner[1] == corner[2] || corner[0] == corner[2]) {
      Fail(p, "the triangle uses the same vertex twice");
    }
    mesh.indices.insert(mesh.indices.end(), {corner[0], corner[1], corner[2]});
  }

  bool smooth = false;
  if (doc.contains("smooth")) {
    if (!doc["smooth"].is_boolean()) Fail("/smooth", "expected true or false");
    smooth = doc["smooth"].get<bool>();
  }

  std::vector<glm::vec4> faceColours;
  if (doc.contains("faceColors")) {
    const nlohmann::json& colours = doc["faceColors"];
    if (!colours.is_array()) Fail("/faceColors", "expected an array with one colour per triangle");
    // Colours are looked up by triangle number further down, so the counts have to match exactly.
    if (colours.size() != triangles.size()) {
      Fail("/faceColors",
           std::to_string(colours.size()) + " colours for " + std::to_string(triangles.size()) + " triangles");
    }
    for (size_t t = 0; t < colours.size(); ++t) faceColours.push_back(Colour(colours[t], At("/faceColors", t)));
  }

  if (smooth) {
    // Must run while triangles still share vertices; after the split each vertex would belong to
    // one triangle and the shading would come out faceted.
    mesh.RecalculateNormals();
    if (!faceColours.empty()) {
      // Face colours need their own vertices; keep the smooth normals while splitting.
      Mesh split;
      for (size_t i = 0; i < mesh.indices.size(); ++i) {
        const uint32_t src = mesh.indices[i];
        split.indices.push_back(static_cast<uint32_t>(split.positions.size()));
        split.positions.push_back(mesh.positions[src]);
        split.normals.push_back(mesh.normals[src]);
        // Three corners make a triangle, so corner 7 takes the colour of triangle 7 / 3 = 2.
        split.colors.push_back(faceColours[i / 3]);
      }
      mesh = std::move(split);
    }
  } else {
    // Placeholders that keep the array at the vertex count; MakeFlatShaded works out its own
    // normals from the positions.
    mesh.normals.assign(mesh.positions.size(), glm::vec3(0, 1, 0));
    mesh.MakeFlatShaded();
    if (!faceColours.empty()) {
      // Done after MakeFlatShaded, because only then does each vertex belong to one triangle, in
      // triangle order, which makes i / 3 the right colour.
      mesh.colors.resize(mesh.positions.size());
      for (size_t i = 0; i < mesh.colors.size(); ++i) mesh.colors[i] = faceColours[i / 3];
    }
  }
  return mesh;
}

}  // namespace

MeshJsonResult MeshFromJson(const nlohmann::json& document, std::string_view source) {
  MeshJsonResult result;
  // When Build throws, result.mesh stays unset, so the result tests false. Only JsonError is
  // caught; any other exception reaches the caller.
  try {
    result.mesh = Build(document);
  } catch (const JsonError& e) {
    result.error = std::string(source) + ": " + (e.pointer.empty() ? "(root)" : e.pointer) + ": " + e.message;
  }
  return result;
}

MeshJsonResult MeshFromJsonText(std::string_view text, std::string_view source) {
  nlohmann::json document;
  try {
    document = nlohmann::json::parse(text.begin(), text.end());
  } catch (const nlohmann::json::parse_error& e) {
    return {std::nullopt, std::string(source) + ": not valid JSON (" + e.what() + ")"};
  }
  return MeshFromJson(document, source);
}

MeshJsonResult MeshFromJsonFile(const std::string& path) {
  // Binary mode leaves line endings alone, so the byte position in a syntax error matches the
  // file.
  std::ifstream file(path, std::ios::binary);
  if (!file) return {std::nullopt, path + ": cannot open the file"};
  std::ostringstream text;
  text << file.rdbuf();
  return MeshFromJsonText(text.str(), path);
}

}  // namespace engine
