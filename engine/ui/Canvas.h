#pragma once
// Canvas: the root of a screen-space user interface. Its objects (with RectTransforms) are laid out
// over the whole screen and drawn over the 3D scene by the UiSystem.
//
// Scaling. Content is authored at the reference resolution (1248 x 2688 canvas units, portrait). The
// scale factor from canvas units to pixels blends the width ratio and the height ratio in log space:
//
//   scaleFactor = 2 ^ lerp(log2(screenW / refW), log2(screenH / refH), matchWidthOrHeight)
//
// matchWidthOrHeight 0 keeps the reference width across the screen (the height follows the aspect),
// 1 keeps the reference height (the default: portrait phones differ mostly in height, and a landscape
// desktop window still fits every element vertically), and 0.5 splits the difference evenly. The
// canvas rect is then (0, 0) to (screenW, screenH) / scaleFactor canvas units.
//
// Order. Canvases draw in ascending sortOrder (a higher order is drawn later, on top) and receive
// pointers in the opposite order. Canvases of equal order draw in the order they were enabled.
// A canvas under another canvas is an ordinary element of the outer one (its own settings unused).
//
// Ownership: the canvas registers itself with its scene's UiSystem while enabled; nothing else keeps
// it. Its own object's RectTransform, if any, is driven to the whole screen.

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/ui/UiRect.h"

namespace engine {

class Canvas final : public Component {
  ENGINE_COMPONENT(Canvas, Component)

 public:
  Canvas() = default;

  glm::vec2 referenceResolution{1248.0f, 2688.0f};  ///< [Units: canvas units] [Limit: > 0]
  float matchWidthOrHeight = 1.0f;                  ///< 0 = match width, 1 = match height [Limit: 0..1]
  int sortOrder = 0;                                ///< higher draws on top

  /// The scale factor for a screen of that size [Units: pixels per canvas unit]; 1 for a screen or a
  /// reference of zero size.
  float ScaleFactorFor(int screenWidth, int screenHeight) const;

  /// The root frame of the last layout pass: the whole screen in canvas units.
  const UiFrame& rootFrame() const { return rootFrame_; }
  float scaleFactor() const { return rootFrame_.scaleFactor; }
  /// Sets the root frame for a screen size and lays out every element (used by UiSystem).
  void Layout(int screenWidth, int screenHeight);

  /// True when another canvas sits above this one (then this one is an element of that one).
  bool IsNested() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  UiFrame rootFrame_;
};

}  // namespace engine
