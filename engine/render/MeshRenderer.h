#pragma once
// MeshRenderer: draws a mesh with its object's world matrix (position, rotation and scale).
//
// The mesh is a JSON mesh asset when `mesh` is set (content {"asset": "Props/Rock"}, a file of kind
// "Mesh", see MeshFromJson.h), else the procedural `primitive` (PrimitiveMesh.h). The look is the
// renderer's own Material (MaterialField.h for the content form):
//
//   { "type": "MeshRenderer", "fields": {
//       "primitive": { "shape": "Box", "size": [1, 1, 1], "flatShaded": true },
//       "material": { "color": "#ff8a3d", "lit": true } } }
//
// Materials are per renderer: material() is this renderer's own copy, and changing it (a tint, a
// fade, a flash) changes no other renderer, copies made by Instantiate included. Meshes are shared
// (never change a mesh in place: build a new one and SetMesh it).
//
// Only enabled renderers on active objects draw; the scene's RenderSystem collects them each frame.

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/PrimitiveMesh.h"

#include <glm/mat4x4.hpp>

#include <cstdint>
#include <memory>

namespace engine {

class MeshRenderer final : public Component {
  ENGINE_COMPONENT(MeshRenderer, Component)

 public:
  MeshRenderer() = default;

  /// The mesh drawn: the asset when one is set, else the shared mesh of the primitive (built on
  /// first use); null when there is neither.
  std::shared_ptr<const Mesh> mesh() const;
  /// Draws this mesh from now on (null: back to the primitive).
  void SetMesh(std::shared_ptr<const Mesh> mesh);
  const PrimitiveMesh& primitive() const { return primitive_; }
  /// Describes the procedural mesh (used while no mesh asset is set).
  void SetPrimitive(const PrimitiveMesh& primitive);

  /// This renderer's own material, to read or change in place.
  Material& material() { return material_; }
  const Material& material() const { return material_; }
  void SetMaterial(const Material& material) { material_ = material; }
  /// The material's colour (sRGB RGBA), as the colour tweens read and write it.
  Color color() const;
  void SetColor(const Color& color);

  /// The mesh's bounds moved by the object's world matrix (empty without a mesh) [Units: metres].
  MeshBounds worldBounds() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class RenderSystem;

  std::shared_ptr<const Mesh> mesh_;  // the asset, when set
  PrimitiveMesh primitive_;
  Material material_;
  mutable std::shared_ptr<const Mesh> built_;  // the primitive's shared mesh, once asked for
  size_t renderSlot_ = SIZE_MAX;               // its index in the RenderSystem's list while enabled
};

}  // namespace engine
