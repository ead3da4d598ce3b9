#pragma once
// MeshCollider: static triangles (arena pieces that primitives cannot describe). A triangle mesh
// floor costs about twice a box floor per physics step, so prefer primitive colliders.
//
// The triangles are in the object's own frame (its world scale applies to them); three indices a
// triangle. They come from the reflected `vertices` and `indices` (content) or from SetMesh
// (code). A mesh collider is always static: it never joins a Rigidbody above it, and follows its
// transform when it moves (teleported, without pushing). Keep mesh colliders out from under
// bodies: one there is dragged along and still collides with the body (a warning says so).
// `center` is not used. Instantiate shares the mesh with the copy.

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/physics/Collider.h"

namespace engine {

class MeshCollider final : public Collider {
  ENGINE_COMPONENT(MeshCollider, Collider)

 public:
  /// Replaces the triangles. [Units: metres, local]. A collider without triangles stays out of the
  /// world until it gets some; bad indices are refused with an error line.
  void SetMesh(std::vector<glm::vec3> vertices, std::vector<std::uint32_t> indices);
  void SetMesh(std::shared_ptr<const TriangleMesh> mesh);
  /// The triangles in use (built from the reflected lists on first use); may be null.
  std::shared_ptr<const TriangleMesh> mesh() const;

  void OnAfterClone(const Component& original, const CloneMap& map) override;

 protected:
  ColliderShape DescribeShape() const override { return ColliderShape::Mesh(mesh()); }
  bool CanBelongToBody() const override { return false; }
  bool UsesCenter() const override { return false; }
  bool HasShape() const override;

 private:
  // Reflected: the content form of the triangles.
  std::vector<glm::vec3> vertices_;
  std::vector<int> indices_;
  // Built from them, or given by SetMesh; shared by clones.
  mutable std::shared_ptr<const TriangleMesh> mesh_;
};

}  // namespace engine
