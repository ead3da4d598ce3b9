/*
 * Turns a plain shape description into triangles and keeps one live copy of each. Build clamps the
 * sizes, fills in default counts and calls the matching generator; Shared searches a process-wide
 * list first and calls Build only on a miss. The list holds weak pointers, so the callers own the
 * meshes and an entry expires with its last user.
 */
#include "engine/render/PrimitiveMesh.h"

#include "engine/render/MeshPrimitives.h"

#include <algorithm>
#include <vector>

namespace engine {

void PrimitiveMesh::Reflect(TypeBuilder<PrimitiveMesh>& t) {
  t.Field("shape", &PrimitiveMesh::shape);
  t.Field("size", &PrimitiveMesh::size);
  t.Field("radius", &PrimitiveMesh::radius);
  t.Field("height", &PrimitiveMesh::height);
  t.Field("segments", &PrimitiveMesh::segments);
  t.Field("rings", &PrimitiveMesh::rings);
  t.Field("subdivisions", &PrimitiveMesh::subdivisions);
  t.Field("flatShaded", &PrimitiveMesh::flatShaded);
}

namespace {

// Negative counts take the fallback just as 0 does: Or(-3, 16) gives 16, while Or(2, 16) stays 2.
int Or(int value, int fallback) { return value > 0 ? value : fallback; }

}  // namespace

Mesh PrimitiveMesh::Build() const {
  // Sizes are kept positive so a typo gives a tiny shape, not a broken mesh.
  const float r = std::max(radius, 1e-3f);
  const float h = std::max(height, 1e-3f);
  const glm::vec3 s = glm::max(size, glm::vec3(1e-3f));
  Mesh mesh;
  switch (shape) {
    case PrimitiveShape::None:
      return mesh;
    case PrimitiveShape::Box:
      mesh = MeshPrimitives::Box(s);
      break;
    case PrimitiveShape::Sphere:
      mesh = MeshPrimitives::Sphere(r, Or(segments, 16), Or(rings, 8));
      break;
    case PrimitiveShape::Capsule:
      mesh = MeshPrimitives::Capsule(r, h, Or(segments, 16), Or(rings, 4));
      break;
    case PrimitiveShape::Cylinder:
      mesh = MeshPrimitives::Cylinder(r, h, Or(segments, 16));
      break;
    case PrimitiveShape::Cone:
      mesh = MeshPrimitives::Cone(r, h, Or(segments, 16));
      break;
    case PrimitiveShape::Disc:
      mesh = MeshPrimitives::Disc(r, Or(segments, 32));
      break;
    case PrimitiveShape::Plane:
      mesh = MeshPrimitives::Plane(s.x, s.z, std::max(subdivisions, 1));
      break;
  }
  if (flatShaded) mesh.MakeFlatShaded();
  return mesh;
}

std::shared_ptr<const Mesh> PrimitiveMesh::Shared() const {
  if (shape == PrimitiveShape::None) return nullptr;
  struct Entry {
    PrimitiveMesh description;
    std::weak_ptr<const Mesh> mesh;
  };
  // A short list: a game uses a few dozen distinct shapes, so a linear search is cheapest.
  static std::vector<Entry> cache;
  // Equality covers every field, even ones the shape ignores, so spheres with segments 0 and 16
  // build alike but are cached apart. A match whose mesh has expired falls through to a rebuild.
  for (const Entry& e : cache) {
    if (e.description == *this) {
      if (std::shared_ptr<const Mesh> alive = e.mesh.lock()) return alive;
    }
  }
  // Runs only on a miss and also drops an expired entry equal to this one, so the push below
  // leaves no duplicate.
  std::erase_if(cache, [](const Entry& e) { return e.mesh.expired(); });
  auto mesh = std::make_shared<const Mesh>(Build());
  cache.push_back({*this, mesh});
  return mesh;
}

}  // namespace engine
