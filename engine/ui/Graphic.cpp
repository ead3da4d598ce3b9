/*
 * Reflects the fields graphics share and computes their tinted draw colour, alpha included.
 */
#include "engine/ui/Graphic.h"

namespace engine {

ENGINE_REFLECT(Graphic) {
  t.Field("color", &Graphic::color);
  t.Field("raycastTarget", &Graphic::raycastTarget);
}

Color Graphic::DrawColor() const {
  return {color.r * tint_.r, color.g * tint_.g, color.b * tint_.b, color.a * tint_.a};
}

}  // namespace engine
