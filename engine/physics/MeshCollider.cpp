/*
 * Supplies the collider's triangles from a mesh given to SetMesh or from the reflected lists. The
 * lists are turned into a mesh when mesh() first finds none, and the result is cached in mesh_.
 * While mesh_ is set the lists are not read.
 */
#include "engine/physics/MeshCollider.h"

namespace engine {

ENGINE_REFLECT(MeshCollider) {
  t.Field("vertices", &MeshCollider::vertices_);
  t.Field("indices", &MeshCollider::indices_);
}

void MeshCollider::SetMesh(std::vector<glm::vec3> vertices, std::vector<std::uint32_t> indices) {
  auto mesh = std::make_shared<TriangleMesh>();
  mesh->vertices = std::move(vertices);
  mesh->indices = std::move(indices);
  SetMesh(std::move(mesh));
}

void MeshCollider::SetMesh(std::shared_ptr<const TriangleMesh> mesh) {
  mesh_ = std::move(mesh);
  ShapeChanged();
}

std::shared_ptr<const TriangleMesh> MeshCollider::mesh() const {
  if (mesh_ == nullptr && !vertices_.empty()) {
    // Negative indices become out-of-range ones, which the world refuses with an error line.
    auto built = std::make_shared<TriangleMesh>();
    built->vertices = vertices_;
    built->indices.reserve(indices_.size());
    for (int index : indices_) built->indices.push_back(static_cast<std::uint32_t>(index));
    mesh_ = std::move(built);
  }
  return mesh_;
}

bool MeshCollider::HasShape() const {
  const std::shared_ptr<const TriangleMesh> triangles = mesh();
  return triangles != nullptr && !triangles->indices.empty();
}

void MeshCollider::OnAfterClone(const Component& original, const CloneMap&) {
  // Calling mesh() on the original, rather than copying its pointer, builds the mesh first if
  // needed, so both share one instead of building two.
  mesh_ = static_cast<const MeshCollider&>(original).mesh();
}

}  // namespace engine
