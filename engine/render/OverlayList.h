#pragma once
// OverlayList: the 2D user interface of one frame, as screen-space quads and texts in painter's order.
//
// Screen space: drawable pixels, origin at the bottom-left corner, y up (the space of InputEvent
// positions and CameraView::WorldToScreenPoint). Shapes are cut out by a signed-distance fragment
// shader, so edges stay smooth at any size without MSAA: rectangles, rounded rectangles, circles and
// arrows (a triangle pointing along the quad's +x, i.e. to the right before rotation), each with an
// optional border, a soft edge, a texture and a fill amount (progress bars, cooldown dials).
//
// The UI toolkit fills this list every frame; the renderer draws it last, over the 3D scene.

#include "engine/render/Font.h"
#include "engine/render/Image.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class OverlayShape : uint8_t { Rect, RoundedRect, Circle, Arrow };

/// How much of the shape a fill amount below 1 shows: Horizontal grows from the left edge,
/// Vertical from the bottom edge, Radial clockwise from twelve o'clock. `fillInvert` grows from
/// the right, from the top or anticlockwise instead.
enum class OverlayFill : uint8_t { None, Horizontal, Vertical, Radial };

struct OverlayQuad {
  glm::vec2 center{0.0f};  ///< pixels
  glm::vec2 size{0.0f};    ///< full width and height, pixels
  float rotation = 0.0f;   ///< degrees, anticlockwise about the centre
  glm::vec4 color{1.0f};   ///< RGBA, sRGB
  OverlayShape shape = OverlayShape::Rect;
  float cornerRadius = 0.0f;  ///< pixels; RoundedRect corners, Arrow corner rounding
  float borderWidth = 0.0f;   ///< pixels, drawn inside the shape's edge
  glm::vec4 borderColor{0.0f, 0.0f, 0.0f, 1.0f};
  float softness = 0.0f;  ///< pixels of blur on the outer edge (0 = crisp, antialiased); drop shadows use more
  OverlayFill fill = OverlayFill::None;
  float fillAmount = 1.0f;  ///< [Limit: 0..1]
  bool fillInvert = false;
  std::shared_ptr<const Image> texture;  ///< RGBA, multiplied by `color`; null for a flat colour
  glm::vec2 uvMin{0.0f};                 ///< texture coordinates of the top-left corner (v down)
  glm::vec2 uvMax{1.0f};                 ///< and of the bottom-right corner
};

struct OverlayText {
  std::string text;          ///< UTF-8; '\n' breaks lines
  glm::vec2 position{0.0f};  ///< pixels: the anchor point chosen by align and valign
  float size = 32.0f;        ///< em size, pixels
  glm::vec4 color{1.0f};     ///< RGBA, sRGB
  TextAlign align = TextAlign::Center;
  TextVAlign valign = TextVAlign::Middle;
  float outlineWidth = 0.0f;  ///< em [Limit: 0..Font::SdfRange()]
  glm::vec4 outlineColor{0.0f, 0.0f, 0.0f, 1.0f};
  float rotation = 0.0f;  ///< degrees, anticlockwise about `position`
};

class OverlayList {
 public:
  struct Item {
    bool isText = false;
    OverlayQuad quad;
    OverlayText text;
  };

  void Add(const OverlayQuad& quad) {
    Item& item = items_.emplace_back();
    item.quad = quad;
  }
  void Add(const OverlayText& text) {
    Item& item = items_.emplace_back();
    item.isText = true;
    item.text = text;
  }
  /// Forgets the items and keeps the storage (an idle frame does not allocate).
  void Clear() { items_.clear(); }
  bool Empty() const { return items_.empty(); }
  size_t Size() const { return items_.size(); }
  const std::vector<Item>& Items() const { return items_; }

 private:
  std::vector<Item> items_;
};

}  // namespace engine
