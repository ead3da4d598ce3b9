/*
 * Copies a camera component's pose and settings into plain data for the renderer and for
 * projection maths. ViewFor takes the snapshot, View does so for the current screen, and FillFrame
 * adds the surroundings to the same snapshot. Enabling and disabling register the camera with the
 * scene's RenderSystem, which main() asks for the current choice.
 */
#include "engine/render/Camera.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/RenderSystem.h"

namespace engine {

ENGINE_REFLECT(Camera) {
  t.Field("fieldOfView", &Camera::fieldOfView);
  t.Field("nearClipPlane", &Camera::nearClipPlane);
  t.Field("farClipPlane", &Camera::farClipPlane);
  t.Field("rect", &Camera::rect);
  t.Field("skyTopColor", &Camera::skyTopColor);
  t.Field("skyBottomColor", &Camera::skyBottomColor);
  t.Field("ambientSkyColor", &Camera::ambientSkyColor);
  t.Field("ambientGroundColor", &Camera::ambientGroundColor);
  t.Field("ambientIntensity", &Camera::ambientIntensity);
  t.Field("fogColor", &Camera::fogColor);
  t.Field("fogStart", &Camera::fogStart);
  t.Field("fogEnd", &Camera::fogEnd);
  t.Field("fogAmount", &Camera::fogAmount);
  t.Field("rimStrength", &Camera::rimStrength);
  t.Field("shadowColor", &Camera::shadowColor);
}

namespace {
glm::vec3 Rgb(const Color& c) { return {c.r, c.g, c.b}; }
}  // namespace

// Null when there is no active scene, when that scene has no RenderSystem, or when the system has
// no main camera.
Camera* Camera::main() {
  Scene* scene = Scene::ActiveOrNull();
  if (!scene) return nullptr;
  RenderSystem* system = scene->GetSystem<RenderSystem>();
  return system ? system->mainCamera() : nullptr;
}

// Each call returns a new CameraView with an empty matrix cache, so the projection helpers of
// Camera rebuild the matrices every time. To project many points, keep one View() and call its
// methods.
CameraView Camera::View() const { return ViewFor({Screen::width(), Screen::height()}); }

CameraView Camera::ViewFor(glm::ivec2 screenSize) const {
  CameraView view;
  view.position = transform().position();
  view.rotation = transform().rotation();
  view.fieldOfView = fieldOfView;
  view.nearClip = nearClipPlane;
  view.farClip = farClipPlane;
  view.viewportRect = rect;
  view.screenSize = screenSize;
  return view;
}

// Every colour goes in as stored, still sRGB and without its alpha; nothing is converted to linear
// light here.
void Camera::FillFrame(RenderFrame& frame, glm::ivec2 screenSize) const {
  frame.camera = ViewFor(screenSize);
  frame.sky.top = Rgb(skyTopColor);
  frame.sky.bottom = Rgb(skyBottomColor);
  frame.ambient.skyColor = Rgb(ambientSkyColor);
  frame.ambient.groundColor = Rgb(ambientGroundColor);
  frame.ambient.intensity = ambientIntensity;
  frame.fog.color = Rgb(fogColor);
  frame.fog.start = fogStart;
  frame.fog.end = fogEnd;
  frame.fog.amount = fogAmount;
  frame.rimStrength = rimStrength;
  frame.shadowColor = Rgb(shadowColor);
}

void Camera::OnEnable() {
  if (Scene* scene = gameObject().scene()) RenderSystem::Of(*scene).Add(*this);
}

void Camera::OnDisable() {
  if (Scene* scene = gameObject().scene())
    if (RenderSystem* system = scene->GetSystem<RenderSystem>()) system->Remove(*this);
}

}  // namespace engine
