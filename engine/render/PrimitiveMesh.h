#pragma once
// PrimitiveMesh: a procedural mesh described by its shape and sizes (see MeshPrimitives.h), the way
// content asks a MeshRenderer for a box or a sphere:
//
//   "primitive": { "shape": "Capsule", "radius": 0.35, "height": 1.6, "segments": 10, "flatShaded": true }
//
// Which sizes each shape reads (all metres; the rest are ignored):
//   Box       size (full size along X, Y, Z)
//   Sphere    radius, segments, rings
//   Capsule   radius, height (full height, caps included), segments, rings (per cap)
//   Cylinder  radius, height, segments
//   Cone      radius, height, segments
//   Disc      radius, segments
//   Plane     size.x (width), size.z (depth), subdivisions
// A segment or ring count of 0 picks the shape's usual one (16 around; 8 rings for a sphere, 4 per
// capsule cap; 32 around a disc). flatShaded gives the faceted low-poly look.
//
// Sharing: Shared() hands out one mesh per distinct description for the whole process (fifty
// crates of the same size are one mesh, uploaded once), freed when the last user lets it go.
// Main thread only.

#include "engine/core/Reflection.h"
#include "engine/render/Mesh.h"

#include <glm/vec3.hpp>

#include <memory>

namespace engine {

enum class PrimitiveShape { None, Box, Sphere, Capsule, Cylinder, Cone, Disc, Plane };

template <>
struct EnumNames<PrimitiveShape> {
  static std::vector<std::pair<std::string, int>> Get() {
    return {{"None", 0},     {"Box", 1},  {"Sphere", 2}, {"Capsule", 3},
            {"Cylinder", 4}, {"Cone", 5}, {"Disc", 6},   {"Plane", 7}};
  }
};

struct PrimitiveMesh {
  PrimitiveShape shape = PrimitiveShape::None;
  glm::vec3 size{1.0f};  ///< [Units: metres] Box full size; Plane width (x) and depth (z)
  float radius = 0.5f;   ///< [Units: metres] [Limit: > 0]
  float height = 1.0f;   ///< [Units: metres] [Limit: > 0]
  int segments = 0;      ///< around Y; 0: the shape's usual count [Limit: 0 or >= 3]
  int rings = 0;         ///< Sphere pole to pole, Capsule per cap; 0: usual [Limit: 0 or >= 2]
  int subdivisions = 1;  ///< Plane cells per side [Limit: >= 1]
  bool flatShaded = false;

  static void Reflect(TypeBuilder<PrimitiveMesh>& t);

  bool operator==(const PrimitiveMesh&) const = default;

  /// A new mesh for this description; empty for shape None.
  Mesh Build() const;
  /// The process-wide shared mesh for this description (built on first request); null for None.
  std::shared_ptr<const Mesh> Shared() const;
};

}  // namespace engine
