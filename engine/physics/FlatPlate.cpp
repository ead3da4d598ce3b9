#include "engine/physics/FlatPlate.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <tuple>
#include <utility>

namespace engine::physics_detail {

namespace {

// Vertices farther than this from the plane make the mesh not flat. Content floors are flat to
// the last bit; this only forgives rounding in a mesh exported from an editor.
constexpr btScalar kFlatness = 1e-4f;  // [Units: metres]
// Triangle normals that differ by more than this (1 - cosine) make the mesh not flat.
constexpr btScalar kParallel = 1e-5f;
// The triangles' areas may add up to the polygon's by this share (rounding), no more.
constexpr btScalar kAreaMatch = 1e-4f;

using Key = std::tuple<btScalar, btScalar, btScalar>;

}  // namespace

std::optional<FlatPlate> FlatPlate::FromTriangles(const std::vector<btVector3>& vertices,
                                                  const std::vector<std::uint32_t>& indices) {
  if (indices.empty() || indices.size() % 3 != 0) return std::nullopt;
  for (std::uint32_t index : indices) {
    if (index >= vertices.size()) return std::nullopt;
  }

  // Vertices at the same place are one, however the mesh numbers them.
  std::map<Key, int> welded;
  std::vector<btVector3> points;
  std::vector<int> corner(indices.size());
  for (std::size_t i = 0; i < indices.size(); ++i) {
    const btVector3& v = vertices[indices[i]];
    auto [it, added] = welded.try_emplace(Key{v.x(), v.y(), v.z()}, static_cast<int>(points.size()));
    if (added) points.push_back(v);
    corner[i] = it->second;
  }

  // The plane: the largest triangle's normal; every triangle must face along it or against it.
  btVector3 normal(0, 0, 0);
  btScalar trianglesArea = 0;
  for (std::size_t t = 0; t < indices.size(); t += 3) {
    const btVector3 cross =
        (points[corner[t + 1]] - points[corner[t]]).cross(points[corner[t + 2]] - points[corner[t]]);
    if (cross.length2() > normal.length2()) normal = cross;
  }
  if (!(normal.length2() > 1e-12f)) return std::nullopt;
  normal.normalize();
  for (std::size_t t = 0; t < indices.size(); t += 3) {
    const int a = corner[t], b = corner[t + 1], c = corner[t + 2];
    if (a == b || b == c || a == c) return std::nullopt;
    const btVector3 cross = (points[b] - points[a]).cross(points[c] - points[a]);
    const btScalar length = cross.length();
    if (!(length > 1e-12f) || std::abs(cross.dot(normal)) / length < 1 - kParallel) return std::nullopt;
    trianglesArea += 0.5f * length;
  }
  const btScalar planeOffset = normal.dot(points[corner[0]]);
  for (const btVector3& p : points) {
    if (std::abs(normal.dot(p) - planeOffset) > kFlatness) return std::nullopt;
  }

  // The outline: the edges only one triangle has. Every other edge must have exactly two.
  std::map<std::pair<int, int>, int> edgeUses;
  for (std::size_t t = 0; t < indices.size(); t += 3) {
    for (int k = 0; k < 3; ++k) {
      const int a = corner[t + k], b = corner[t + (k + 1) % 3];
      ++edgeUses[{std::min(a, b), std::max(a, b)}];
    }
  }
  std::map<int, std::vector<int>> outlineNeighbours;
  std::size_t outlineEdges = 0;
  for (const auto& [edge, uses] : edgeUses) {
    if (uses > 2) return std::nullopt;
    if (uses == 1) {
      outlineNeighbours[edge.first].push_back(edge.second);
      outlineNeighbours[edge.second].push_back(edge.first);
      ++outlineEdges;
    }
  }
  if (outlineEdges < 3) return std::nullopt;
  for (const auto& [vertex, neighbours] : outlineNeighbours) {
    if (neighbours.size() != 2) return std::nullopt;
  }
  // Walk it: one loop through every outline edge, or it is more than one piece or has a hole.
  std::vector<int> loop{outlineNeighbours.begin()->first};
  int previous = -1;
  while (true) {
    const std::vector<int>& next = outlineNeighbours[loop.back()];
    const int step = next[0] != previous ? next[0] : next[1];
    previous = loop.back();
    if (step == loop.front()) break;
    loop.push_back(step);
    if (loop.size() > outlineEdges) return std::nullopt;
  }
  if (loop.size() != outlineEdges) return std::nullopt;

  // The plate's frame: Y along the normal, the origin at the outline's average, on the plane.
  btVector3 across;
  btVector3 unused;
  btPlaneSpace1(normal, across, unused);
  across.normalize();
  const btVector3 third = across.cross(normal);
  btVector3 centre(0, 0, 0);
  for (int v : loop) centre += points[v];
  centre /= static_cast<btScalar>(loop.size());
  centre -= normal * (normal.dot(centre) - planeOffset);
  FlatPlate plate;
  plate.frame_ = btTransform(btMatrix3x3(across.x(), normal.x(), third.x(), across.y(), normal.y(), third.y(),
                                         across.z(), normal.z(), third.z()),
                             centre);
  plate.toPlate_ = plate.frame_.inverse();

  std::vector<std::array<btScalar, 2>> outline;
  for (int v : loop) {
    const btVector3 p = plate.toPlate_(points[v]);
    outline.push_back({p.x(), p.z()});
  }
  // Signed area in XZ; the loop is turned to run the positive way round.
  btScalar doubleArea = 0;
  for (std::size_t i = 0; i < outline.size(); ++i) {
    const auto& p = outline[i];
    const auto& q = outline[(i + 1) % outline.size()];
    doubleArea += p[0] * q[1] - q[0] * p[1];
  }
  if (doubleArea < 0) {
    std::reverse(outline.begin(), outline.end());
    doubleArea = -doubleArea;
  }
  // The triangles must cover the outline's area once: more means they overlap.
  if (std::abs(0.5f * doubleArea - trianglesArea) > kAreaMatch * trianglesArea) return std::nullopt;

  plate.inradius_ = std::numeric_limits<btScalar>::max();
  for (std::size_t i = 0; i < outline.size(); ++i) {
    const auto& p = outline[i];
    const auto& q = outline[(i + 1) % outline.size()];
    const auto& r = outline[(i + 2) % outline.size()];
    // Convex: every corner turns the same way (a straight corner is allowed).
    const btScalar turn = (q[0] - p[0]) * (r[1] - q[1]) - (q[1] - p[1]) * (r[0] - q[0]);
    if (turn < -1e-6f) return std::nullopt;
    const btScalar dx = q[0] - p[0], dz = q[1] - p[1];
    const btScalar length = std::sqrt(dx * dx + dz * dz);
    if (!(length > 1e-6f)) return std::nullopt;
    Edge edge;
    edge.normalX = dz / length;
    edge.normalZ = -dx / length;
    edge.offset = edge.normalX * p[0] + edge.normalZ * p[1];
    if (!(edge.offset > 0)) return std::nullopt;  // the origin must be inside
    plate.inradius_ = std::min(plate.inradius_, edge.offset);
    plate.edges_.push_back(edge);
  }
  return plate;
}

bool FlatPlate::Contains(btScalar x, btScalar z, btScalar slack) const {
  if (x * x + z * z <= inradius_ * inradius_) return true;  // inside the inscribed circle
  for (const Edge& edge : edges_) {
    if (edge.normalX * x + edge.normalZ * z > edge.offset + slack) return false;
  }
  return true;
}

bool FlatPlate::CoversFootprint(const btVector3& min, const btVector3& max) const {
  return Contains(min.x(), min.z()) && Contains(min.x(), max.z()) && Contains(max.x(), min.z()) &&
         Contains(max.x(), max.z());
}

std::optional<btScalar> FlatPlate::SegmentFraction(const btVector3& from, const btVector3& to) const {
  const btVector3 a = toPlate_(from);
  const btVector3 b = toPlate_(to);
  if (a.y() * b.y() >= 0) return std::nullopt;  // both on one side, or in the plane
  const btScalar fraction = a.y() / (a.y() - b.y());
  const btVector3 hit = a.lerp(b, fraction);
  if (!Contains(hit.x(), hit.z())) return std::nullopt;
  return fraction;
}

}  // namespace engine::physics_detail
