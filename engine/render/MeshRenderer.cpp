/*
 * Chooses the mesh to draw, an assigned asset ahead of the procedural primitive, and keeps the
 * component listed in its scene's RenderSystem while it is enabled. The primitive's mesh is
 * fetched on the first mesh() call and kept until SetPrimitive drops it.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/MaterialField.h"
#include "engine/render/RenderSystem.h"

namespace engine {

ENGINE_REFLECT(MeshRenderer) {
  t.Field("mesh", &MeshRenderer::mesh_);
  t.Field("primitive", &MeshRenderer::primitive_);
  t.Field("material", &MeshRenderer::material_);
}

std::shared_ptr<const Mesh> MeshRenderer::mesh() const {
  if (mesh_) return mesh_;
  if (!built_ && primitive_.shape != PrimitiveShape::None) built_ = primitive_.Shared();
  return built_;
}

void MeshRenderer::SetMesh(std::shared_ptr<const Mesh> mesh) { mesh_ = std::move(mesh); }

void MeshRenderer::SetPrimitive(const PrimitiveMesh& primitive) {
  primitive_ = primitive;
  // mesh() fetches only while built_ is null, so without this reset the old shape would go on
  // being drawn.
  built_.reset();
}

Color MeshRenderer::color() const {
  return {material_.color.r, material_.color.g, material_.color.b, material_.color.a};
}

void MeshRenderer::SetColor(const Color& color) { material_.color = color.ToVec4(); }

MeshBounds MeshRenderer::worldBounds() const {
  std::shared_ptr<const Mesh> m = mesh();
  if (!m) return {};
  return m->Bounds().Transformed(transform().localToWorldMatrix());
}

void MeshRenderer::OnEnable() {
  if (Scene* scene = gameObject().scene()) RenderSystem::Of(*scene).Add(*this);
}

void MeshRenderer::OnDisable() {
  // The scene or its system may be null here; there is then no list to leave.
  if (Scene* scene = gameObject().scene())
    if (RenderSystem* system = scene->GetSystem<RenderSystem>()) system->Remove(*this);
}

}  // namespace engine
