/*
 * Turns one image component into at most one overlay quad. AddToOverlay first decides whether
 * anything would show, then scales canvas-unit lengths to screen pixels, multiplies the border
 * colour by the tint and hands the finished quad to the list, leaving the component unchanged. The
 * two ToOverlay overloads translate the component's enums into the renderer's.
 */
#include "engine/ui/UiImage.h"

#include <algorithm>

#include "engine/render/OverlayList.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"

namespace engine {

ENGINE_REFLECT_NAMED(UiImage, "Image") {
  t.Field("shape", &UiImage::shape);
  t.Field("cornerRadius", &UiImage::cornerRadius);
  t.Field("sprite", &UiImage::sprite);
  t.Field("fillMethod", &UiImage::fillMethod);
  t.Field("fillAmount", &UiImage::fillAmount);
  t.Field("fillInvert", &UiImage::fillInvert);
  t.Field("borderWidth", &UiImage::borderWidth);
  t.Field("borderColor", &UiImage::borderColor);
  t.Field("softness", &UiImage::softness);
}

namespace {
// There is no default label, so a compiler can warn when a new shape is left unmapped. Rect, or a
// value outside the enum, ends at the plain rectangle below.
OverlayShape ToOverlay(ImageShape shape) {
  switch (shape) {
    case ImageShape::RoundedRect:
      return OverlayShape::RoundedRect;
    case ImageShape::Circle:
      return OverlayShape::Circle;
    case ImageShape::Arrow:
      return OverlayShape::Arrow;
    case ImageShape::Rect:
      break;
  }
  return OverlayShape::Rect;
}
OverlayFill ToOverlay(FillMethod fill) {
  switch (fill) {
    case FillMethod::Horizontal:
      return OverlayFill::Horizontal;
    case FillMethod::Vertical:
      return OverlayFill::Vertical;
    case FillMethod::Radial:
      return OverlayFill::Radial;
    case FillMethod::None:
      break;
  }
  return OverlayFill::None;
}
}  // namespace

void UiImage::AddToOverlay(const RectTransform& rect, OverlayList& out) const {
  Color drawn = DrawColor();
  // The border can show around a fully transparent fill: width 2, border alpha 1 and tint alpha
  // 0.5 give 0.5, so the quad is still drawn.
  bool bordered = borderWidth > 0 && borderColor.a * tint().a > 0;
  if (drawn.a <= 0 && !bordered) return;  // invisible: a pointer catcher only

  glm::vec2 scale = rect.ScreenScale();
  // The smaller axis keeps borders and corners even under uneven scale: with scale (2, 3), a
  // borderWidth of 4 becomes 8 pixels.
  float unit = std::min(scale.x, scale.y);  // pixels per canvas unit for lengths that do not stretch
  OverlayQuad q;
  q.center = rect.ScreenCenter();
  q.size = rect.ScreenSize();
  q.rotation = rect.ScreenRotation();
  q.color = drawn.ToVec4();
  q.shape = ToOverlay(shape);
  q.cornerRadius = cornerRadius * unit;
  q.borderWidth = borderWidth * unit;
  q.borderColor = {borderColor.r * tint().r, borderColor.g * tint().g, borderColor.b * tint().b,
                   borderColor.a * tint().a};
  q.softness = softness * unit;
  q.fill = ToOverlay(fillMethod);
  // Without a fill method the amount is ignored, so a leftover 0.3 still draws the whole shape.
  // Otherwise 1.4 draws as 1.
  q.fillAmount = fillMethod == FillMethod::None ? 1.0f : std::clamp(fillAmount, 0.0f, 1.0f);
  q.fillInvert = fillInvert;
  if (sprite && sprite->image) {
    q.texture = sprite->image;
    q.uvMin = sprite->uvMin;
    q.uvMax = sprite->uvMax;
  }
  out.Add(q);
}

}  // namespace engine
