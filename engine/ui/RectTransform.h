#pragma once
// RectTransform: where a UI element sits in its parent's rectangle.
//
// Put it on every object of a canvas, beside the object's Transform. The layout, in the parent's
// local space (canvas units; see UiRect.h):
//
//   anchor corners   aMin = parent.min + anchorMin * parent.size,  aMax likewise with anchorMax
//   size             (aMax - aMin) + sizeDelta
//                    (equal anchors: a fixed size; anchors apart: the rect stretches with the parent
//                     and sizeDelta is how much bigger than the anchored area it is)
//   pivot point      aMin + (aMax - aMin) * pivot + anchoredPosition + Transform.localPosition.xy
//   rect             placed so that its normalised point `pivot` lies on the pivot point
//
// Then the object's Transform turns and scales the element about its pivot point: localScale x and y
// stretch it, localRotation turns it (a rotation about z is anticlockwise on screen; other rotations
// are projected onto the screen plane). Children are laid out inside the element's rect in its local
// space, so they turn and scale with it. The Transform's localPosition is an extra offset in canvas
// units, which lets position tweens shake or slide an element without touching its layout fields.
//
// An object under a canvas without a RectTransform is transparent to layout: its children are laid
// out in its parent's rect, and its Transform is ignored.
//
// The results (rect, matrices, screen queries) are those of the last layout pass (UiSystem::Layout,
// BuildOverlay or HandleInput); an element that was inactive then keeps older values until the next
// pass or Relayout().

#include <array>

#include <glm/mat2x2.hpp>
#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/ui/UiRect.h"

namespace engine {

class RectTransform final : public Component {
  ENGINE_COMPONENT(RectTransform, Component)

 public:
  RectTransform() = default;

  // [SECTION] Layout fields (reflected).
  glm::vec2 anchorMin{0.5f, 0.5f};      ///< normalised point of the parent's rect [Limit: 0..1]
  glm::vec2 anchorMax{0.5f, 0.5f};      ///< [Limit: 0..1, >= anchorMin]
  glm::vec2 pivot{0.5f, 0.5f};          ///< normalised point of the own rect that turning/scaling keeps still
  glm::vec2 anchoredPosition{0.0f};     ///< [Units: canvas units] pivot point from the anchors' reference point
  glm::vec2 sizeDelta{100.0f, 100.0f};  ///< [Units: canvas units] size (equal anchors) or growth (stretched)

  void SetAnchors(const glm::vec2& min, const glm::vec2& max) {
    anchorMin = min;
    anchorMax = max;
  }
  /// Anchors and pivot on one normalised point (a fixed-size element), with a size and position.
  void Place(const glm::vec2& anchorAndPivot, const glm::vec2& position, const glm::vec2& size);
  /// Stretches over the whole parent rect, inset by nothing.
  void StretchFull();

  // [SECTION] Results of the last layout pass.
  const UiFrame& frame() const { return frame_; }
  bool laidOut() const { return frame_.valid; }
  /// The element's rect in its local space [Units: canvas units].
  const UiRect& rect() const { return frame_.rect; }
  /// The pivot point in the parent's local space [Units: canvas units].
  glm::vec2 pivotPoint() const { return pivotPoint_; }

  glm::vec2 LocalToScreen(const glm::vec2& local) const;
  /// The local point under a screen pixel; very far away when the element is scaled to nothing.
  glm::vec2 ScreenToLocal(const glm::vec2& screen) const;
  /// Corners in pixels: bottom-left, bottom-right, top-right, top-left (before rotation).
  std::array<glm::vec2, 4> ScreenCorners() const;
  /// Axis-aligned bounds of the corners [Units: pixels]; the rect itself when not rotated.
  UiRect ScreenBounds() const;
  glm::vec2 ScreenCenter() const { return LocalToScreen(rect().center()); }
  /// Width and height on screen, scale included [Units: pixels].
  glm::vec2 ScreenSize() const;
  /// Pixels per local canvas unit along the element's own x and y axes (scale factor times the
  /// element's and its ancestors' scales).
  glm::vec2 ScreenScale() const;
  /// The on-screen turn of the element's x axis [Units: degrees, anticlockwise].
  float ScreenRotation() const;
  /// Whether a pixel falls inside the rect, honouring rotation and scale (edges count as inside).
  bool ContainsScreenPoint(const glm::vec2& screen) const;

  /// Moves the element (by changing anchoredPosition) so that the centre of its rect lands on a
  /// screen pixel, and lays it and its children out again at once.
  void MoveCenterToScreenPoint(const glm::vec2& screen);
  /// Lays this element and its subtree out again from the parent's last layout.
  void Relayout();

  // [SECTION] Layout pass (used by UiSystem).
  /// Computes this element's frame inside `parent`.
  void ApplyLayout(const UiFrame& parent);
  /// Sets the frame directly: a canvas drives its own object's rect to the whole screen.
  void SetDrivenFrame(const UiFrame& frame);
  /// Lays out the active children of `node` (and their subtrees) inside `frame`.
  static void LayoutChildren(GameObject& node, const UiFrame& frame);

 private:
  /// The frame of the nearest laid-out ancestor (a RectTransform or a canvas root).
  UiFrame ParentFrame() const;

  UiFrame frame_;
  glm::vec2 pivotPoint_{0.0f};
  glm::mat2 turnScale_{1.0f};  // own rotation and scale, local -> parent
};

}  // namespace engine
