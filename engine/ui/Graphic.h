#pragma once
// Graphic: the base of the UI components that draw something in their object's rect (UiImage, Text).
//
// A graphic draws with `color` multiplied channel by channel by a run-time tint (buttons set it to
// show pressed and disabled states). With `raycastTarget` it catches pointers over its rect, so the
// element (or the nearest interactive component above it) receives them and nothing below does;
// without it, pointers pass through to whatever lies underneath.

#include "engine/core/Color.h"
#include "engine/core/Component.h"

namespace engine {

class OverlayList;
class RectTransform;

class Graphic : public Component {
  ENGINE_COMPONENT(Graphic, Component)

 public:
  Color color = Color::White();  ///< sRGB-encoded RGBA in 0..1, as an artist picks it
  bool raycastTarget = true;     ///< catches pointers over its rect

  /// The run-time colour multiplier (not saved in content); white unless a button tints it.
  const Color& tint() const { return tint_; }
  void SetTint(const Color& tint) { tint_ = tint; }
  /// color times tint.
  Color DrawColor() const;

  /// Appends this graphic's items to `out`, placed by `rect`'s last layout.
  virtual void AddToOverlay(const RectTransform& rect, OverlayList& out) const = 0;

 protected:
  Graphic() = default;

 private:
  Color tint_ = Color::White();
};

}  // namespace engine
