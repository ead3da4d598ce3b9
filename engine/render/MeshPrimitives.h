#pragma once
// MeshPrimitives: procedural meshes for props, arenas and the fighters' body parts.
//
// Every shape is centred on its own origin (bounds symmetric about it), sizes in metres, Y up,
// counter-clockwise front faces, unit normals, uvs. Round shapes have smooth normals; call
// Mesh::MakeFlatShaded() for the faceted look. All shapes but the disc and the plane are closed.
// Segment counts are clamped to sensible minimums (3 around, 2 from pole to pole).

#include "engine/render/Mesh.h"

#include <glm/vec3.hpp>

namespace engine {

struct MeshPrimitives {
  /// Box with the given full size (metres along X, Y, Z): 24 vertices, 12 triangles, flat faces.
  static Mesh Box(const glm::vec3& size = glm::vec3(1.0f));
  /// UV sphere. `segments` around Y, `rings` from pole to pole.
  static Mesh Sphere(float radius = 0.5f, int segments = 16, int rings = 8);
  /// Capsule along Y. `height` is the full height including both caps (at least 2 * radius; a
  /// smaller value gives a sphere). `rings` per cap from pole to equator.
  static Mesh Capsule(float radius = 0.5f, float height = 2.0f, int segments = 16, int rings = 4);
  /// Closed cylinder along Y, flat caps with sharp edges.
  static Mesh Cylinder(float radius = 0.5f, float height = 1.0f, int segments = 16);
  /// Closed cone along Y: tip at +height / 2, base disc at -height / 2.
  static Mesh Cone(float radius = 0.5f, float height = 1.0f, int segments = 16);
  /// Flat one-sided disc in the XZ plane, facing +Y.
  static Mesh Disc(float radius = 0.5f, int segments = 32);
  /// Flat one-sided rectangle in the XZ plane, facing +Y, cut into subdivisions x subdivisions cells.
  static Mesh Plane(float width = 1.0f, float depth = 1.0f, int subdivisions = 1);
};

}  // namespace engine
