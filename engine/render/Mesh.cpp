/*
 * Measures, checks and edits triangle meshes stored as parallel arrays. One index addresses a
 * vertex's position, normal and optional colour and uv, so an edit that adds or splits vertices
 * has to grow all the arrays in step. Only Validate checks indices; the other methods index
 * straight into the arrays and need a well-formed mesh.
 */
#include "engine/render/Mesh.h"

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

#include <cmath>

namespace engine {

// On an empty box (min 1e30, max -1e30) the first point becomes both corners.
void MeshBounds::Include(const glm::vec3& p) {
  min = glm::min(min, p);
  max = glm::max(max, p);
}

MeshBounds MeshBounds::Transformed(const glm::mat4& transform) const {
  MeshBounds out;
  // Without this return the inverted corners would be transformed into a huge box that no longer
  // counts as empty.
  if (Empty()) return out;
  // Bits 0, 1 and 2 of i pick max over min for x, y and z: i = 5 gives (max.x, min.y, max.z). A
  // rotation can make any corner the extreme one, so all eight are needed.
  for (int i = 0; i < 8; ++i) {
    const glm::vec3 corner((i & 1) ? max.x : min.x, (i & 2) ? max.y : min.y, (i & 4) ? max.z : min.z);
    out.Include(glm::vec3(transform * glm::vec4(corner, 1.0f)));
  }
  return out;
}

MeshBounds Mesh::Bounds() const {
  MeshBounds bounds;
  for (const glm::vec3& p : positions) bounds.Include(p);
  return bounds;
}

// Returns the first problem found: array sizes, then indices, then positions. With 8 vertices,
// index 7 passes and 8 does not. A mesh with no vertices and no indices passes.
std::string Mesh::Validate() const {
  const size_t n = positions.size();
  if (normals.size() != n)
    return "normals: " + std::to_string(normals.size()) + " for " + std::to_string(n) + " vertices";
  if (!colors.empty() && colors.size() != n)
    return "colors: " + std::to_string(colors.size()) + " for " + std::to_string(n) + " vertices";
  if (!uvs.empty() && uvs.size() != n)
    return "uvs: " + std::to_string(uvs.size()) + " for " + std::to_string(n) + " vertices";
  if (indices.size() % 3 != 0) return "indices: " + std::to_string(indices.size()) + " is not a multiple of 3";
  for (size_t i = 0; i < indices.size(); ++i) {
    if (indices[i] >= n)
      return "indices[" + std::to_string(i) + "] = " + std::to_string(indices[i]) + " is out of range";
  }
  for (size_t i = 0; i < n; ++i) {
    const glm::vec3& p = positions[i];
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
      return "positions[" + std::to_string(i) + "] is not finite";
  }
  return {};
}

void Mesh::RecalculateNormals() {
  normals.assign(positions.size(), glm::vec3(0.0f));
  for (size_t t = 0; t + 2 < indices.size(); t += 3) {
    const uint32_t a = indices[t], b = indices[t + 1], c = indices[t + 2];
    // The cross product's length is twice the triangle's area: bigger faces weigh more.
    const glm::vec3 face = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
    normals[a] += face;
    normals[b] += face;
    normals[c] += face;
  }
  // A vertex used by no triangle, or only by zero-area ones, sums to about zero and gets +Y
  // instead of a division by zero.
  for (glm::vec3& n : normals) {
    const float len = glm::length(n);
    n = len > 1e-12f ? n / len : glm::vec3(0.0f, 1.0f, 0.0f);
  }
}

void Mesh::MakeFlatShaded() {
  Mesh flat;
  const size_t count = indices.size();
  flat.positions.reserve(count);
  flat.normals.reserve(count);
  if (HasColors()) flat.colors.reserve(count);
  if (HasUvs()) flat.uvs.reserve(count);
  for (size_t t = 0; t + 2 < count; t += 3) {
    const glm::vec3& a = positions[indices[t]];
    const glm::vec3& b = positions[indices[t + 1]];
    const glm::vec3& c = positions[indices[t + 2]];
    glm::vec3 n = glm::cross(b - a, c - a);
    const float len = glm::length(n);
    n = len > 1e-12f ? n / len : glm::vec3(0.0f, 1.0f, 0.0f);
    for (size_t k = 0; k < 3; ++k) {
      const uint32_t src = indices[t + k];
      flat.indices.push_back(static_cast<uint32_t>(flat.positions.size()));
      flat.positions.push_back(positions[src]);
      flat.normals.push_back(n);
      if (HasColors()) flat.colors.push_back(colors[src]);
      if (HasUvs()) flat.uvs.push_back(uvs[src]);
    }
  }
  *this = std::move(flat);
}

void Mesh::SetColor(const glm::vec4& rgba) { colors.assign(positions.size(), rgba); }

void Mesh::Transform(const glm::mat4& transform) {
  // The inverse transpose keeps normals perpendicular under uneven scaling: scale (2, 1, 1) takes
  // (1, 1, 0) to (0.5, 1, 0) before renormalising. The 3x3 part must be invertible.
  const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(transform)));
  for (glm::vec3& p : positions) p = glm::vec3(transform * glm::vec4(p, 1.0f));
  for (glm::vec3& n : normals) {
    const glm::vec3 moved = normalMatrix * n;
    const float len = glm::length(moved);
    n = len > 1e-12f ? moved / len : n;
  }
  // A mirroring transform turns the winding inside out; swap two corners to keep faces outward.
  if (glm::determinant(glm::mat3(transform)) < 0.0f) {
    for (size_t t = 0; t + 2 < indices.size(); t += 3) std::swap(indices[t + 1], indices[t + 2]);
  }
}

void Mesh::Append(const Mesh& other, const glm::mat4& transform) {
  // The copy leaves `other` unchanged and lets a mesh be appended to itself.
  Mesh moved = other;
  moved.Transform(transform);
  // Taken before positions grows: appended to 8 vertices, index 2 becomes 10. The two fills below
  // also depend on the old count.
  const auto base = static_cast<uint32_t>(positions.size());
  const bool wantColors = HasColors() || moved.HasColors();
  const bool wantUvs = HasUvs() || moved.HasUvs();
  if (wantColors && !HasColors()) colors.assign(positions.size(), glm::vec4(1.0f));
  if (wantUvs && !HasUvs()) uvs.assign(positions.size(), glm::vec2(0.0f));
  positions.insert(positions.end(), moved.positions.begin(), moved.positions.end());
  normals.insert(normals.end(), moved.normals.begin(), moved.normals.end());
  // positions has grown by now, so resizing to its count pads just the added vertices.
  if (wantColors) {
    if (moved.HasColors())
      colors.insert(colors.end(), moved.colors.begin(), moved.colors.end());
    else
      colors.resize(positions.size(), glm::vec4(1.0f));
  }
  if (wantUvs) {
    if (moved.HasUvs())
      uvs.insert(uvs.end(), moved.uvs.begin(), moved.uvs.end());
    else
      uvs.resize(positions.size(), glm::vec2(0.0f));
  }
  for (uint32_t i : moved.indices) indices.push_back(base + i);
}

}  // namespace engine
