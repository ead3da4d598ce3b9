#pragma once

// A static triangle mesh that is one flat, convex polygon without holes: an arena's floor is one
// (a fan of 32 triangles around its centre). Bodies standing or lying on such a mesh touch a
// plane, so their contacts and the rays that hit it can be worked out directly instead of by
// Bullet's general convex-against-triangle tests, which cost about 14 k instructions a body a
// step on the floor fan and 4 k a ray. See FlatPlateContacts.h for where this is used.

#include <cstdint>
#include <optional>
#include <vector>

#include <LinearMath/btTransform.h>

namespace engine::physics_detail {

class FlatPlate {
 public:
  /// The plate the triangles make, or nothing when they are not one flat, convex polygon that
  /// they cover once (no holes, no overlaps, no second piece). Degenerate triangles refuse it too.
  static std::optional<FlatPlate> FromTriangles(const std::vector<btVector3>& vertices,
                                                const std::vector<std::uint32_t>& indices);

  /// The plate's own frame, in the mesh's frame: its origin is inside the polygon, on its
  /// plane, and its Y axis is the plane's normal; the polygon lies in its XZ plane.
  const btTransform& frame() const { return frame_; }

  /// Whether the point (x, 0, z) of the plate's frame is inside the polygon, or within `slack`
  /// of it. [Units: metres]
  bool Contains(btScalar x, btScalar z, btScalar slack = 0) const;

  /// Whether everything above the box [min, max] (in the plate's frame) is over the polygon:
  /// the box's four corners seen from above are all inside it.
  bool CoversFootprint(const btVector3& min, const btVector3& max) const;

  /// Where the segment from..to, in the mesh's frame, crosses the plate: the fraction of the way
  /// from `from`; nothing when it does not cross (a segment in the plane does not cross it).
  std::optional<btScalar> SegmentFraction(const btVector3& from, const btVector3& to) const;

  /// The distance from the origin to the nearest edge. [Units: metres]
  btScalar inradius() const { return inradius_; }

 private:
  // An edge as a line in the XZ plane: a point (x, z) is on the inner side when
  // normalX * x + normalZ * z <= offset (the normal points out of the polygon).
  struct Edge {
    btScalar normalX = 0;
    btScalar normalZ = 0;
    btScalar offset = 0;
  };

  btTransform frame_ = btTransform::getIdentity();
  btTransform toPlate_ = btTransform::getIdentity();  // the mesh's frame -> the plate's
  std::vector<Edge> edges_;
  btScalar inradius_ = 0;
};

}  // namespace engine::physics_detail
