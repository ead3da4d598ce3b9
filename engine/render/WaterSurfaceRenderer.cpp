/*
 * Feeds the scene's sea into the frame as plain values. While enabled, the component is registered
 * with the scene's RenderSystem, and FillFrame copies its fields and its object's position into
 * frame.water. It keeps nothing between frames, so moving the object moves the sea.
 */
#include "engine/render/WaterSurfaceRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/RenderSystem.h"

namespace engine {

ENGINE_REFLECT_NAMED(WaterSurfaceRenderer, "WaterSurface") {
  t.Field("innerRadius", &WaterSurfaceRenderer::innerRadius);
  t.Field("outerRadius", &WaterSurfaceRenderer::outerRadius);
  t.Field("shoreRadius", &WaterSurfaceRenderer::shoreRadius);
  t.Field("shallowColor", &WaterSurfaceRenderer::shallowColor);
  t.Field("deepColor", &WaterSurfaceRenderer::deepColor);
  t.Field("foamColor", &WaterSurfaceRenderer::foamColor);
  t.Field("waveHeight", &WaterSurfaceRenderer::waveHeight);
  t.Field("bandSpeed", &WaterSurfaceRenderer::bandSpeed);
}

// Overwrites the frame's single water entry, so the last sea to fill a frame wins. The radii go
// through as they are; WaterPass::Draw clamps them.
void WaterSurfaceRenderer::FillFrame(RenderFrame& frame) const {
  const glm::vec3 position = transform().position();
  WaterSurface& water = frame.water;
  water.enabled = true;
  water.height = position.y;
  // The second component is the world z, not the height.
  water.center = {position.x, position.z};
  water.innerRadius = innerRadius;
  water.outerRadius = outerRadius;
  water.shoreRadius = shoreRadius;
  water.shallowColor = {shallowColor.r, shallowColor.g, shallowColor.b};
  water.deepColor = {deepColor.r, deepColor.g, deepColor.b};
  water.foamColor = {foamColor.r, foamColor.g, foamColor.b};
  water.waveHeight = waveHeight;
  water.bandSpeed = bandSpeed;
}

void WaterSurfaceRenderer::OnEnable() {
  if (Scene* scene = gameObject().scene()) RenderSystem::Of(*scene).Add(*this);
}

void WaterSurfaceRenderer::OnDisable() {
  if (Scene* scene = gameObject().scene())
    if (RenderSystem* system = scene->GetSystem<RenderSystem>()) system->Remove(*this);
}

}  // namespace engine
