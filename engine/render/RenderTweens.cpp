/*
 * Ties one property of a render component, given as a getter and a setter, to the generic
 * TweenColor or TweenFloat and returns the Tween they make. Nothing is stored here.
 */
#include "engine/render/RenderTweens.h"

#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"

#include <algorithm>

namespace engine {

Tween TweenMaterialColor(MeshRenderer& renderer, const Color& to, float duration) {
  return TweenColor(renderer, &MeshRenderer::color, &MeshRenderer::SetColor, to, duration);
}

Tween TweenMaterialOpacity(MeshRenderer& renderer, float to, float duration) {
  // The value sits in the material, so two lambdas stand in for the member functions used
  // elsewhere. The clamp bounds what is written: a curve that overshoots to 1.1 still writes 1.0.
  return TweenFloat(
      renderer, [](MeshRenderer& r) { return r.material().opacity; },
      [](MeshRenderer& r, float v) { r.material().opacity = std::clamp(v, 0.0f, 1.0f); }, to, duration);
}

Tween TweenTextColor(TextMesh& label, const Color& to, float duration) {
  return TweenColor(label, &TextMesh::color, &TextMesh::SetColor, to, duration);
}

Tween TweenLightColor(Light& light, const Color& to, float duration) {
  return TweenColor(light, &Light::color, &Light::SetColor, to, duration);
}

Tween TweenLightIntensity(Light& light, float to, float duration) {
  return TweenFloat(light, &Light::intensity, &Light::SetIntensity, to, duration);
}

Tween TweenSpotAngle(Light& light, float to, float duration) {
  return TweenFloat(light, &Light::spotAngle, &Light::SetSpotAngle, to, duration);
}

}  // namespace engine
