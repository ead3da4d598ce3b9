/*
 * Turns a disc or box described in an object's space into world space input for the mesh builder.
 * A box that is not walkable leaves early as an upright obstacle box; the other cases become
 * triangles, pass through the object's transform and land in the walkable or the blocking list.
 */
#include "engine/nav/NavMeshGeometry.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "engine/core/Transform.h"

namespace engine {

ENGINE_REFLECT(NavMeshGeometry) {
  t.Trait(kNavigationGeometryTrait);  // its collector comes from RegisterNavigationTypes
  t.Field("shape", &NavMeshGeometry::shape);
  t.Field("center", &NavMeshGeometry::center);
  t.Field("radius", &NavMeshGeometry::radius);
  t.Field("segments", &NavMeshGeometry::segments);
  t.Field("size", &NavMeshGeometry::size);
  t.Field("walkable", &NavMeshGeometry::walkable);
}

void NavMeshGeometry::Collect(NavMeshSource& source) const {
  const Transform& objectTransform = transform();
  // Triangles are made in the object's space, then carried into the world.
  std::vector<glm::vec3> vertices;
  std::vector<std::uint32_t> indices;
  if (shape == NavGeometryShape::Disc) {
    // A scratch source reuses AddDisc's fan and its limit checks; a rejected disc leaves both
    // lists empty, so nothing is added below.
    NavMeshSource disc;
    disc.AddDisc(center, radius, segments);
    vertices = std::move(disc.vertices);
    indices = std::move(disc.indices);
  } else {
    if (!(size.x > 0.0f && size.y > 0.0f && size.z > 0.0f)) return;
    if (!walkable) {
      const glm::vec3 forward = objectTransform.TransformDirection(glm::vec3(0.0f, 0.0f, 1.0f));
      NavObstacleBox box;
      box.center = objectTransform.TransformPoint(center);
      // A size of 2 under a scale of 3 gives a half extent of 3.
      box.halfExtents = 0.5f * size * objectTransform.lossyScale();
      // A forward of (1, 0, 0) gives atan2(1, 0), a heading of 90 degrees.
      box.yawDegrees = glm::degrees(std::atan2(forward.x, forward.z));
      source.AddObstacleBox(box);
      return;
    }
    // Yaw stays 0 here because TransformPoint below applies the object's rotation.
    vertices = GetBoxCorners(NavObstacleBox{center, 0.5f * size, 0.0f});
    const auto boxIndices = GetBoxTriangleIndices();
    indices.assign(boxIndices.begin(), boxIndices.end());
  }
  for (glm::vec3& vertex : vertices) vertex = objectTransform.TransformPoint(vertex);
  if (walkable)
    source.AddTriangles(vertices, indices);
  else
    source.AddObstacleTriangles(vertices, indices);
}

}  // namespace engine
