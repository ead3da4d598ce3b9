/*
 * Gathers triangles and boxes into the flat lists the mesh builder reads, and supplies the corners
 * and faces of a box. Appended triangles have their indices shifted to follow the vertices already
 * stored, so parts can be added in turn without knowing of each other. Index ranges and box sizes
 * are not checked here.
 */
#include "engine/nav/NavMeshSource.h"

#include <array>
#include <cmath>

#include <glm/trigonometric.hpp>
#include <glm/vec2.hpp>

namespace engine {

namespace {

void AppendIndexed(std::vector<glm::vec3>& outVertices, std::vector<std::uint32_t>& outIndices,
                   std::span<const glm::vec3> vertices, std::span<const std::uint32_t> indices) {
  // Must be read before the insert. With 4 vertices already stored, an incoming index 2 becomes 6.
  const auto offset = static_cast<std::uint32_t>(outVertices.size());
  outVertices.insert(outVertices.end(), vertices.begin(), vertices.end());
  outIndices.reserve(outIndices.size() + indices.size());
  for (std::uint32_t index : indices) outIndices.push_back(index + offset);
}

// Corner order and face winding are written out in NavMeshSource.h.
constexpr std::array<std::uint32_t, 36> kBoxTriangles = {
    0, 1, 2, 0, 2, 3,  // bottom (-Y)
    4, 7, 6, 4, 6, 5,  // top (+Y)
    0, 4, 5, 0, 5, 1,  // -Z
    1, 5, 6, 1, 6, 2,  // +X
    2, 6, 7, 2, 7, 3,  // +Z
    3, 7, 4, 3, 4, 0,  // -X
};

}  // namespace

void NavMeshSource::AddTriangles(std::span<const glm::vec3> newVertices, std::span<const std::uint32_t> newIndices) {
  AppendIndexed(vertices, indices, newVertices, newIndices);
}

void NavMeshSource::AddObstacleTriangles(std::span<const glm::vec3> newVertices,
                                         std::span<const std::uint32_t> newIndices) {
  AppendIndexed(obstacleVertices, obstacleIndices, newVertices, newIndices);
}

void NavMeshSource::AddDisc(glm::vec3 center, float radius, int segments) {
  // The negated test also rejects a NaN radius.
  if (segments < 3 || !(radius > 0.0f)) return;
  // Taken before the push, so the fan refers to its own centre even when the source already holds
  // vertices.
  const auto centerIndex = static_cast<std::uint32_t>(vertices.size());
  vertices.push_back(center);
  for (int i = 0; i < segments; ++i) {
    // Rim points by increasing heading, which winds each fan triangle counter-clockwise seen
    // from above.
    const float heading = glm::radians(360.0f * static_cast<float>(i) / static_cast<float>(segments));
    vertices.push_back(center + radius * glm::vec3(std::sin(heading), 0.0f, std::cos(heading)));
  }
  for (int i = 0; i < segments; ++i) {
    indices.push_back(centerIndex);
    indices.push_back(centerIndex + 1 + static_cast<std::uint32_t>(i));
    // The modulo closes the fan: with 4 segments, the last triangle (i = 3) joins rim point 3 back
    // to rim point 0.
    indices.push_back(centerIndex + 1 + static_cast<std::uint32_t>((i + 1) % segments));
  }
}

void NavMeshSource::AddObstacleBox(const NavObstacleBox& box) { obstacleBoxes.push_back(box); }

// Judged by indices, not vertices: vertices that no triangle uses do not count as geometry.
bool NavMeshSource::IsEmpty() const { return indices.empty() && obstacleBoxes.empty() && obstacleIndices.empty(); }

std::vector<glm::vec3> GetBoxCorners(const NavObstacleBox& box) {
  const float yaw = glm::radians(box.yawDegrees);
  const float c = std::cos(yaw);
  // At a yaw of 90 degrees c is 0 and s is 1, so local +X points to (0, 0, -1) and local +Z to (1,
  // 0, 0).
  const float s = std::sin(yaw);
  // The box's local axes in world space: local +Z maps to (sin a, 0, cos a).
  const glm::vec3 axisX(c, 0.0f, -s);
  const glm::vec3 axisZ(s, 0.0f, c);
  const glm::vec3 h = box.halfExtents;

  std::vector<glm::vec3> corners;
  corners.reserve(8);
  // kBoxTriangles relies on this order: corners 0 to 3 are the bottom face, and corner i + 4 sits
  // right above corner i. Changing either one alone breaks the faces.
  for (float y : {-h.y, h.y}) {
    const std::array<glm::vec2, 4> footprint = {glm::vec2(-h.x, -h.z), glm::vec2(h.x, -h.z), glm::vec2(h.x, h.z),
                                                glm::vec2(-h.x, h.z)};
    for (const glm::vec2& xz : footprint)
      corners.push_back(box.center + axisX * xz.x + glm::vec3(0.0f, y, 0.0f) + axisZ * xz.y);
  }
  return corners;
}

// The span views a constant with static lifetime, so callers may keep it.
std::span<const std::uint32_t> GetBoxTriangleIndices() { return kBoxTriangles; }

}  // namespace engine
