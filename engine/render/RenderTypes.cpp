/*
 * Enters six component types in TypeRegistry, then has the mesh and font assets register their own
 * loaders, so content naming any of them can be loaded once this has run.
 */
#include "engine/render/RenderTypes.h"

#include "engine/render/BlobShadowCaster.h"
#include "engine/render/Camera.h"
#include "engine/render/FontAsset.h"
#include "engine/render/Light.h"
#include "engine/render/MeshAsset.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/render/WaterSurfaceRenderer.h"

namespace engine {

void RegisterRenderTypes() {
  TypeRegistry::Register<MeshRenderer>();
  TypeRegistry::Register<Camera>();
  TypeRegistry::Register<Light>();
  TypeRegistry::Register<TextMesh>();
  TypeRegistry::Register<BlobShadowCaster>();
  TypeRegistry::Register<WaterSurfaceRenderer>();
  MeshAsset::RegisterLoader();
  FontAsset::RegisterLoader();
}

}  // namespace engine
