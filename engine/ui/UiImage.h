#pragma once
// UiImage (content type name "Image"): a flat shape or a sprite filling its object's rect.
//
// The shape is cut out by the renderer (rectangle, rounded rectangle, circle or ellipse in the rect,
// arrow pointing along the rect's +x); a sprite, when set, is drawn inside that shape and multiplied
// by the colour. A fill amount below 1 shows part of it (bars, cooldown dials):
//   Horizontal grows from the left edge, Vertical from the bottom, Radial clockwise from twelve
//   o'clock; fillInvert grows from the right, the top, or anticlockwise instead.
// Pointer hits use the rect, whatever the shape.

#include <memory>

#include "engine/core/Reflection.h"
#include "engine/ui/Graphic.h"

namespace engine {

struct Sprite;

enum class ImageShape { Rect, RoundedRect, Circle, Arrow };
enum class FillMethod { None, Horizontal, Vertical, Radial };

template <>
struct EnumNames<ImageShape> {
  static std::vector<std::pair<std::string, int>> Get() {
    return {{"Rect", 0}, {"RoundedRect", 1}, {"Circle", 2}, {"Arrow", 3}};
  }
};
template <>
struct EnumNames<FillMethod> {
  static std::vector<std::pair<std::string, int>> Get() {
    return {{"None", 0}, {"Horizontal", 1}, {"Vertical", 2}, {"Radial", 3}};
  }
};

class UiImage final : public Graphic {
  ENGINE_COMPONENT(UiImage, Graphic)

 public:
  UiImage() = default;

  ImageShape shape = ImageShape::Rect;
  float cornerRadius = 0.0f;             ///< [Units: canvas units] RoundedRect corners, Arrow corner rounding
  std::shared_ptr<const Sprite> sprite;  ///< null: a flat colour
  FillMethod fillMethod = FillMethod::None;
  float fillAmount = 1.0f;  ///< [Limit: 0..1] (clamped when drawn)
  bool fillInvert = false;
  float borderWidth = 0.0f;  ///< [Units: canvas units] drawn inside the edge; 0 for none
  Color borderColor = Color::Black();
  float softness = 0.0f;  ///< [Units: canvas units] blur of the outer edge (soft shadows)

  void AddToOverlay(const RectTransform& rect, OverlayList& out) const override;
};

}  // namespace engine
