#pragma once
// UiRect and UiFrame: the plain data of the UI layout.
//
// Canvas space: canvas units (the reference resolution's units), origin at the bottom-left corner of
// the screen, x to the right, y up — the same orientation as screen pixels (InputEvent, OverlayList),
// only scaled by the canvas's scale factor: pixel = canvas unit * scaleFactor.
//
// Every UI element has a local space: the space its own rect and its children's rects are written
// in. The element's scale and rotation (about its pivot) take that local space to its parent's
// local space; `toCanvas` takes it all the way to canvas space.

#include <glm/mat3x3.hpp>
#include <glm/vec2.hpp>

namespace engine {

/// An axis-aligned rectangle, `min` at the bottom-left corner, `max` at the top-right.
struct UiRect {
  glm::vec2 min{0.0f};
  glm::vec2 max{0.0f};

  glm::vec2 size() const { return max - min; }
  glm::vec2 center() const { return (min + max) * 0.5f; }
  float width() const { return max.x - min.x; }
  float height() const { return max.y - min.y; }
  /// Edges count as inside.
  bool Contains(const glm::vec2& p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
  /// The point at normalised coordinates `t` (0,0 = min, 1,1 = max).
  glm::vec2 PointAt(const glm::vec2& t) const { return min + (max - min) * t; }
  bool operator==(const UiRect&) const = default;
};

/// Where one element (or a canvas root) was laid out: its rect in its local space and the matrix
/// from that space to canvas space (a 2D affine transform in homogeneous form).
struct UiFrame {
  UiRect rect;               ///< canvas units, local space
  glm::mat3 toCanvas{1.0f};  ///< local space -> canvas space
  float scaleFactor = 1.0f;  ///< canvas units -> screen pixels
  bool valid = false;        ///< false until a layout pass reached the element
};

}  // namespace engine
