#pragma once
// Mesh: triangle geometry on the CPU, the renderer's input.
//
// Positions in metres in the mesh's own space (right-handed, Y up), one normal per vertex (unit
// length), optional per-vertex colours (RGBA, sRGB-encoded, multiplied with the material colour),
// optional texture coordinates, and counter-clockwise triangles (front faces wind counter-clockwise
// seen from outside). Low-poly shapes look best flat shaded: MakeFlatShaded gives every triangle
// its own vertices and face normal.
//
// Sharing: draws hold a std::shared_ptr<const Mesh>; the renderer uploads a mesh the first time it is
// drawn and keeps the GPU copy while any shared_ptr to it lives. Do not change a shared mesh: build a
// new one.

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

/// Axis-aligned box. An empty box has min > max.
struct MeshBounds {
  glm::vec3 min{1e30f};
  glm::vec3 max{-1e30f};

  bool Empty() const { return min.x > max.x; }
  glm::vec3 Center() const { return (min + max) * 0.5f; }
  glm::vec3 Size() const { return Empty() ? glm::vec3(0.0f) : max - min; }
  void Include(const glm::vec3& p);
  /// The box around this box after `transform` (all eight corners transformed).
  MeshBounds Transformed(const glm::mat4& transform) const;
};

struct Mesh {
  std::vector<glm::vec3> positions;
  std::vector<glm::vec3> normals;  ///< same count as positions
  std::vector<glm::vec4> colors;   ///< empty, or same count as positions
  std::vector<glm::vec2> uvs;      ///< empty, or same count as positions
  std::vector<uint32_t> indices;   ///< three a triangle

  size_t VertexCount() const { return positions.size(); }
  size_t TriangleCount() const { return indices.size() / 3; }
  bool HasColors() const { return !colors.empty(); }
  bool HasUvs() const { return !uvs.empty(); }

  MeshBounds Bounds() const;
  /// Empty when the mesh is well formed; otherwise what is wrong (array sizes, index range...).
  std::string Validate() const;

  /// Smooth normals: the area-weighted average of the faces around each vertex.
  void RecalculateNormals();
  /// Gives every triangle its own three vertices with the face normal: the faceted low-poly look.
  void MakeFlatShaded();
  /// Sets every vertex colour (adds the colour array when missing).
  void SetColor(const glm::vec4& rgba);
  /// Appends `other` moved by `transform` (normals follow). When the two disagree on colours or uvs
  /// the missing ones are filled with white and (0, 0), so parts can be built separately and merged.
  void Append(const Mesh& other, const glm::mat4& transform = glm::mat4(1.0f));
  /// Moves every vertex by `transform` (normals follow, renormalised).
  void Transform(const glm::mat4& transform);
};

}  // namespace engine
