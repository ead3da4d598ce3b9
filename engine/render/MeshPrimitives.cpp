#include "engine/render/MeshPrimitives.h"

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

namespace {

// One ring of a surface of revolution about Y: radius and height of the ring, and the outward
// normal in the profile plane (nr away from the axis, ny up). Rows run over the outline from the
// top pole to the bottom one; two consecutive rows at the same place make a sharp edge (different
// normals, no faces between them).
struct ProfileRow {
  float r;
  float y;
  float nr;
  float ny;
};

Mesh Lathe(const std::vector<ProfileRow>& rows, int segments) {
  Mesh mesh;
  const int columns = segments + 1;  // the seam column repeats the first with u = 1
  for (size_t i = 0; i < rows.size(); ++i) {
    const ProfileRow& row = rows[i];
    const glm::vec2 n = glm::normalize(glm::vec2(row.nr, row.ny));
    const float v = rows.size() > 1 ? static_cast<float>(i) / static_cast<float>(rows.size() - 1) : 0.0f;
    for (int s = 0; s < columns; ++s) {
      const float u = static_cast<float>(s) / static_cast<float>(segments);
      const float angle = u * glm::two_pi<float>();
      const float sx = std::sin(angle), cz = std::cos(angle);
      mesh.positions.emplace_back(row.r * sx, row.y, row.r * cz);
      mesh.normals.emplace_back(n.x * sx, n.y, n.x * cz);
      mesh.uvs.emplace_back(u, 1.0f - v);
    }
  }
  auto index = [columns](size_t row, int s) { return static_cast<uint32_t>(row * columns + s); };
  for (size_t i = 0; i + 1 < rows.size(); ++i) {
    const ProfileRow& a = rows[i];
    const ProfileRow& b = rows[i + 1];
    if (a.r == b.r && a.y == b.y) continue;  // a sharp edge, not a band
    for (int s = 0; s < segments; ++s) {
      if (a.r == 0.0f) {
        mesh.indices.insert(mesh.indices.end(), {index(i, s), index(i + 1, s), index(i + 1, s + 1)});
      } else if (b.r == 0.0f) {
        mesh.indices.insert(mesh.indices.end(), {index(i, s), index(i + 1, s), index(i, s + 1)});
      } else {
        mesh.indices.insert(mesh.indices.end(), {index(i, s), index(i + 1, s), index(i + 1, s + 1)});
        mesh.indices.insert(mesh.indices.end(), {index(i, s), index(i + 1, s + 1), index(i, s + 1)});
      }
    }
  }
  return mesh;
}

// Rows of a quarter circle from the pole (angle 0) to the equator, `steps` bands, centred at y0.
void AddCap(std::vector<ProfileRow>& rows, float radius, float y0, int steps, bool top) {
  for (int k = 0; k <= steps; ++k) {
    const float t = static_cast<float>(top ? k : steps - k) / static_cast<float>(steps);
    const float polar = t * glm::half_pi<float>();  // 0 at the pole
    const float r = k == (top ? 0 : steps) ? 0.0f : radius * std::sin(polar);
    const float dy = radius * std::cos(polar);
    const float ny = std::cos(polar);
    rows.push_back({r, top ? y0 + dy : y0 - dy, std::sin(polar), top ? ny : -ny});
  }
}

}  // namespace

Mesh MeshPrimitives::Box(const glm::vec3& size) {
  const glm::vec3 h = glm::abs(size) * 0.5f;
  struct Face {
    glm::vec3 n, u, v;
  };
  // cross(u, v) == n for every face, so the corner order below winds counter-clockwise outside.
  const Face faces[6] = {
      {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
      {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
  };
  Mesh mesh;
  for (const Face& f : faces) {
    const auto base = static_cast<uint32_t>(mesh.positions.size());
    const glm::vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const glm::vec2& c : corners) {
      mesh.positions.push_back((f.n + f.u * c.x + f.v * c.y) * h);
      mesh.normals.push_back(f.n);
      mesh.uvs.emplace_back(c.x * 0.5f + 0.5f, c.y * 0.5f + 0.5f);
    }
    mesh.indices.insert(mesh.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
  return mesh;
}

Mesh MeshPrimitives::Sphere(float radius, int segments, int rings) {
  segments = std::max(segments, 3);
  rings = std::max(rings, 2);
  radius = std::abs(radius);
  std::vector<ProfileRow> rows;
  for (int k = 0; k <= rings; ++k) {
    const float polar = static_cast<float>(k) / static_cast<float>(rings) * glm::pi<float>();
    const float r = (k == 0 || k == rings) ? 0.0f : radius * std::sin(polar);
    rows.push_back({r, radius * std::cos(polar), std::sin(polar), std::cos(polar)});
  }
  return Lathe(rows, segments);
}

Mesh MeshPrimitives::Capsule(float radius, float height, int segments, int rings) {
  segments = std::max(segments, 3);
  rings = std::max(rings, 1);
  radius = std::abs(radius);
  const float half = std::max(std::abs(height) * 0.5f - radius, 0.0f);  // half the straight part
  std::vector<ProfileRow> rows;
  AddCap(rows, radius, half, rings, true);
  AddCap(rows, radius, -half, rings, false);
  // With no straight part the two equator rows coincide and Lathe skips the empty band.
  return Lathe(rows, segments);
}

Mesh MeshPrimitives::Cylinder(float radius, float height, int segments) {
  segments = std::max(segments, 3);
  radius = std::abs(radius);
  const float h = std::abs(height) * 0.5f;
  return Lathe(
      {{0, h, 0, 1}, {radius, h, 0, 1}, {radius, h, 1, 0}, {radius, -h, 1, 0}, {radius, -h, 0, -1}, {0, -h, 0, -1}},
      segments);
}

Mesh MeshPrimitives::Cone(float radius, float height, int segments) {
  segments = std::max(segments, 3);
  radius = std::abs(radius);
  const float h = std::abs(height) * 0.5f;
  // The side's outward normal leans up by the slope: (height, radius) in the profile plane.
  const float nr = 2.0f * h, ny = radius;
  return Lathe({{0, h, nr, ny}, {radius, -h, nr, ny}, {radius, -h, 0, -1}, {0, -h, 0, -1}}, segments);
}

Mesh MeshPrimitives::Disc(float radius, int segments) {
  segments = std::max(segments, 3);
  return Lathe({{0, 0, 0, 1}, {std::abs(radius), 0, 0, 1}}, segments);
}

Mesh MeshPrimitives::Plane(float width, float depth, int subdivisions) {
  const int n = std::max(subdivisions, 1);
  const float w = std::abs(width), d = std::abs(depth);
  Mesh mesh;
  for (int j = 0; j <= n; ++j) {
    for (int i = 0; i <= n; ++i) {
      const float u = static_cast<float>(i) / static_cast<float>(n);
      const float v = static_cast<float>(j) / static_cast<float>(n);
      mesh.positions.emplace_back((u - 0.5f) * w, 0.0f, (v - 0.5f) * d);
      mesh.normals.emplace_back(0.0f, 1.0f, 0.0f);
      mesh.uvs.emplace_back(u, 1.0f - v);
    }
  }
  const auto row = static_cast<uint32_t>(n + 1);
  for (uint32_t j = 0; j < static_cast<uint32_t>(n); ++j) {
    for (uint32_t i = 0; i < static_cast<uint32_t>(n); ++i) {
      const uint32_t a = j * row + i, b = a + 1, c = a + row + 1, e = a + row;
      mesh.indices.insert(mesh.indices.end(), {a, e, c, a, c, b});
    }
  }
  return mesh;
}

}  // namespace engine
