/*
 * Turns a string and its element's last layout into one overlay entry measured in pixels. Each
 * alignment picks an anchor point on the rect together with the matching text alignment, and the
 * two must stay paired or the text would hang off the wrong edge.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Font.h"
#include "engine/render/OverlayList.h"
#include "engine/ui/RectTransform.h"

namespace engine {

ENGINE_REFLECT(Text) {
  t.Field("text", &Text::text);
  t.Field("fontSize", &Text::fontSize);
  t.Field("alignment", &Text::alignment);
  t.Field("verticalAlignment", &Text::verticalAlignment);
  t.Field("outlineWidth", &Text::outlineWidth);
  t.Field("outlineColor", &Text::outlineColor);
}

namespace {
// The renderer's text outline cannot reach past the distance field baked around each glyph.
constexpr float kMaxOutlineEm = 0.15f;
}  // namespace

glm::vec2 Text::PreferredSize() const {
  std::shared_ptr<const Font> font = Font::Default();
  if (!font) return glm::vec2(0.0f);
  return font->Measure(text, fontSize);
}

void Text::AddToOverlay(const RectTransform& rect, OverlayList& out) const {
  Color drawn = DrawColor();
  // Leaves before any layout value is read, so empty or fully transparent text adds no entry,
  // outline included.
  if (text.empty() || drawn.a <= 0) return;

  const UiRect& r = rect.rect();
  glm::vec2 anchor;
  OverlayText t;
  switch (alignment) {
    case HorizontalAlign::Left:
      anchor.x = r.min.x;
      t.align = TextAlign::Left;
      break;
    case HorizontalAlign::Center:
      anchor.x = r.center().x;
      t.align = TextAlign::Center;
      break;
    case HorizontalAlign::Right:
      anchor.x = r.max.x;
      t.align = TextAlign::Right;
      break;
  }
  switch (verticalAlignment) {
    case VerticalAlign::Top:
      anchor.y = r.max.y;
      t.valign = TextVAlign::Top;
      break;
    case VerticalAlign::Middle:
      anchor.y = r.center().y;
      t.valign = TextVAlign::Middle;
      break;
    case VerticalAlign::Bottom:
      anchor.y = r.min.y;
      t.valign = TextVAlign::Bottom;
      break;
  }
  t.text = text;
  // The anchor goes through the element's matrix, so it follows rotation and scale.
  t.position = rect.LocalToScreen(anchor);
  // Only the vertical scale counts: size 64 at 0.5 pixels per unit gives 32, however wide the
  // element is stretched.
  t.size = fontSize * rect.ScreenScale().y;
  t.color = drawn.ToVec4();
  t.outlineWidth = std::clamp(outlineWidth, 0.0f, kMaxOutlineEm);
  // The tint multiplies alpha too, so a tint alpha of 0.5 halves the outline's opacity.
  t.outlineColor = {outlineColor.r * tint().r, outlineColor.g * tint().g, outlineColor.b * tint().b,
                    outlineColor.a * tint().a};
  t.rotation = rect.ScreenRotation();
  out.Add(t);
}

}  // namespace engine
