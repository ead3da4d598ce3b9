/*
 * Feeds scene lights to the renderer. Enabling a light registers it with its scene's RenderSystem
 * and disabling removes it; AddToFrame copies the current fields into a RenderFrame. Reflected
 * fields can be filled without the setters, so the limits appear in both places and must be
 * changed together.
 */
#include "engine/render/Light.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/RenderSystem.h"

#include <algorithm>

namespace engine {

ENGINE_REFLECT(Light) {
  t.Field("type", &Light::type_);
  t.Field("color", &Light::color_);
  t.Field("intensity", &Light::intensity_);
  t.Field("spotAngle", &Light::spotAngle_);
  t.Field("range", &Light::range_);
  t.Field("softness", &Light::softness_);
  t.Field("wrap", &Light::wrap_);
}

void Light::SetIntensity(float intensity) { intensity_ = std::max(intensity, 0.0f); }
void Light::SetSpotAngle(float degrees) { spotAngle_ = std::clamp(degrees, 1.0f, 179.0f); }
void Light::SetRange(float metres) { range_ = std::max(metres, 1e-3f); }
void Light::SetSoftness(float softness) { softness_ = std::clamp(softness, 0.0f, 1.0f); }
void Light::SetWrap(float wrap) { wrap_ = std::clamp(wrap, 0.0f, 1.0f); }

void Light::AddToFrame(RenderFrame& frame) const {
  const glm::vec3 rgb(color_.r, color_.g, color_.b);
  // Content is not clamped on load, so the limits are applied here as well.
  const float intensity = std::max(intensity_, 0.0f);
  // Directional lights overwrite the one frame.sun, so the last one added wins, while spots are
  // appended and accumulate.
  if (type_ == LightType::Directional) {
    frame.sun.direction = transform().forward();
    frame.sun.color = rgb;
    frame.sun.intensity = intensity;
    frame.sun.wrap = std::clamp(wrap_, 0.0f, 1.0f);
    return;
  }
  SpotLight spot;
  spot.position = transform().position();
  spot.direction = transform().forward();
  spot.color = rgb;
  spot.intensity = intensity;
  // Half of 1..179 degrees is 0.5..89.5, so the half angle's tangent stays positive and finite.
  spot.angle = std::clamp(spotAngle_, 1.0f, 179.0f);
  spot.range = std::max(range_, 1e-3f);
  spot.softness = std::clamp(softness_, 0.0f, 1.0f);
  frame.spotLights.push_back(spot);
}

void Light::OnEnable() {
  if (Scene* scene = gameObject().scene()) RenderSystem::Of(*scene).Add(*this);
}

void Light::OnDisable() {
  // Unlike OnEnable, this looks the system up with GetSystem and does nothing when the scene has
  // none.
  if (Scene* scene = gameObject().scene())
    if (RenderSystem* system = scene->GetSystem<RenderSystem>()) system->Remove(*this);
}

}  // namespace engine
