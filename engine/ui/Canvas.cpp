/*
 * Works out the scale from canvas units to pixels and lays out the canvas's elements from a root
 * frame built with it. The canvas joins its scene's UiSystem when enabled and leaves it when
 * disabled.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace engine {

ENGINE_REFLECT(Canvas) {
  t.Field("referenceResolution", &Canvas::referenceResolution);
  t.Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
  t.Field("sortOrder", &Canvas::sortOrder);
}

float Canvas::ScaleFactorFor(int screenWidth, int screenHeight) const {
  if (screenWidth <= 0 || screenHeight <= 0 || referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1.0f;
  float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  // With the reference at 1248 x 2688, a 624 x 2688 screen gives logs of -1 and 0: match 0 returns
  // 0.5, match 1 returns 1, and match 0.5 returns 2^-0.5, about 0.71.
  float logWidth = std::log2(static_cast<float>(screenWidth) / referenceResolution.x);
  float logHeight = std::log2(static_cast<float>(screenHeight) / referenceResolution.y);
  return std::exp2(logWidth + (logHeight - logWidth) * match);
}

void Canvas::Layout(int screenWidth, int screenHeight) {
  float scale = ScaleFactorFor(screenWidth, screenHeight);
  rootFrame_.scaleFactor = scale;
  rootFrame_.rect = {{0, 0}, glm::vec2(static_cast<float>(screenWidth), static_cast<float>(screenHeight)) / scale};
  rootFrame_.toCanvas = glm::mat3(1.0f);
  rootFrame_.valid = true;
  if (RectTransform* own = GetComponent<RectTransform>()) own->SetDrivenFrame(rootFrame_);
  RectTransform::LayoutChildren(gameObject(), rootFrame_);
}

bool Canvas::IsNested() const {
  for (GameObject* o = gameObject().parent(); o; o = o->parent())
    if (o->GetComponent<Canvas>()) return true;
  return false;
}

void Canvas::OnEnable() {
  if (Scene* scene = gameObject().scene()) UiSystem::Of(*scene).AddCanvas(*this);
}

void Canvas::OnDisable() {
  // The scene or its UiSystem may be absent by now; then there is no list to leave.
  if (Scene* scene = gameObject().scene())
    if (UiSystem* ui = scene->GetSystem<UiSystem>()) ui->RemoveCanvas(*this);
}

}  // namespace engine
