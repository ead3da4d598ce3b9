#pragma once

// Contacts between bodies and a flat plate (FlatPlate.h), worked out directly.
//
// A static mesh collider whose triangles make one flat convex polygon is built as a
// FlatPlateMeshShape: still Bullet's triangle mesh, so every query that walks triangles works on
// it as before, but carrying its plate. FlatPlateContacts puts its own collision algorithm into a
// dispatcher for boxes, spheres and capsules against triangle meshes. Against a plate, while the
// body's box seen from above lies over the polygon and some of the body is above the plane, the
// contacts are those with a plane: each sphere end of a capsule, a sphere, a box's lowest corners,
// with the plane's normal. That is what the triangles give there too, but Bullet's general test
// finds it by a GJK search per triangle under the body. Anywhere else (over the plate's edge, or
// wholly underneath it) the pair is handed to Bullet's own triangle-mesh algorithm, so a body going
// over the rim meets the edge exactly as it did. A body whose centre has gone under the plane but
// not all of it (a dead fighter's forearm landing at 8 m/s sinks 18 cm in one step) is still
// pushed back up: handed to the triangles then, it was held under the floor. Other meshes get
// Bullet's algorithm unchanged.

#include <memory>

#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>
#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>

#include "engine/physics/FlatPlate.h"

class btCollisionConfiguration;
class btCollisionDispatcher;

namespace engine::physics_detail {

/// A triangle mesh shape that is a flat plate. Its user index 2 marks it (see PlateOf).
class FlatPlateMeshShape : public btBvhTriangleMeshShape {
 public:
  FlatPlateMeshShape(btStridingMeshInterface* triangles, FlatPlate plate);
  const FlatPlate& plate() const { return plate_; }

 private:
  FlatPlate plate_;
};

/// The plate of a shape built as a FlatPlateMeshShape, or null.
const FlatPlate* PlateOf(const btCollisionShape* shape);

/// Registers the plate algorithm in `dispatcher` for boxes, spheres and capsules against
/// triangle meshes, both ways round. Keep this alive as long as the dispatcher and every
/// algorithm it made; `configuration` gives the algorithms for meshes that are not plates.
class FlatPlateContacts {
 public:
  FlatPlateContacts(btCollisionDispatcher& dispatcher, btCollisionConfiguration& configuration);
  ~FlatPlateContacts();
  FlatPlateContacts(const FlatPlateContacts&) = delete;
  FlatPlateContacts& operator=(const FlatPlateContacts&) = delete;

  /// The size of the algorithm, for the configuration's pool (m_customCollisionAlgorithmMaxElementSize).
  static int AlgorithmSize();

 private:
  struct CreateFunc;
  std::unique_ptr<CreateFunc> straight_;  // the body first, the mesh second
  std::unique_ptr<CreateFunc> swapped_;   // the mesh first
};

}  // namespace engine::physics_detail
