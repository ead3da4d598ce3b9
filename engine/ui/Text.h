#pragma once
// Text: a string drawn in its object's rect with the game's font (League Spartan Bold, or DejaVu
// Sans Bold where it is missing; see Font::Default).
//
// The text is placed by its alignment inside the rect: Left puts the start of each line on the left
// edge, Center centres each line, Right ends it on the right edge; Top hangs the first line from the
// top edge, Middle centres the block (capitals to the last baseline), Bottom sets the block on the
// bottom edge. Text is neither wrapped nor clipped: break lines with '\n'. It turns and scales with
// its element (the font size follows the element's vertical scale).

#include <string>

#include <glm/vec2.hpp>

#include "engine/core/Reflection.h"
#include "engine/ui/Graphic.h"

namespace engine {

enum class HorizontalAlign { Left, Center, Right };
enum class VerticalAlign { Top, Middle, Bottom };

template <>
struct EnumNames<HorizontalAlign> {
  static std::vector<std::pair<std::string, int>> Get() { return {{"Left", 0}, {"Center", 1}, {"Right", 2}}; }
};
template <>
struct EnumNames<VerticalAlign> {
  static std::vector<std::pair<std::string, int>> Get() { return {{"Top", 0}, {"Middle", 1}, {"Bottom", 2}}; }
};

class Text final : public Graphic {
  ENGINE_COMPONENT(Text, Graphic)

 public:
  Text() = default;

  std::string text;        ///< UTF-8; '\n' breaks lines
  float fontSize = 64.0f;  ///< [Units: canvas units] em size [Limit: > 0]
  HorizontalAlign alignment = HorizontalAlign::Center;
  VerticalAlign verticalAlignment = VerticalAlign::Middle;
  float outlineWidth = 0.0f;  ///< [Units: em] [Limit: 0..0.15, the font's distance range]
  Color outlineColor = Color::Black();

  /// Width of the widest line and height of the block at fontSize [Units: canvas units], measured
  /// with the default font (zero when no font is installed). Loads the font on first use.
  glm::vec2 PreferredSize() const;

  void AddToOverlay(const RectTransform& rect, OverlayList& out) const override;
};

}  // namespace engine
