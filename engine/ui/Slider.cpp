/*
 * Keeps a number within limits and maps it to and from a position along a rect. Pointer input
 * becomes a fraction, then a value, and ends in Set, which constrains it, refreshes the visuals
 * and only then notifies. dragPointer_ ties a drag to one pointer id, with -1 for none.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"

namespace engine {

ENGINE_REFLECT(Slider) {
  t.Field("minValue", &Slider::minValue);
  t.Field("maxValue", &Slider::maxValue);
  t.Field("wholeNumbers", &Slider::wholeNumbers);
  t.Field("value", &Slider::value_);
  t.Field("interactable", &Slider::interactable);
  t.Field("direction", &Slider::direction);
  t.Field("fillImage", &Slider::fillImage);
  t.Field("handleRect", &Slider::handleRect);
  t.Operation("SetValue", &Slider::SetValue);
}

float Slider::Constrain(float v) const {
  // std::clamp is undefined when its upper bound is below the lower one, so reversed limits
  // collapse to minValue.
  float hi = std::max(minValue, maxValue);
  v = std::clamp(v, minValue, hi);
  if (wholeNumbers) {
    // Round, but stay inside a range whose ends are not whole.
    float r = std::round(v);
    if (r > hi) r = std::floor(hi);
    if (r < minValue) r = std::ceil(minValue);
    // Matters when the range holds no whole number: in 0.2..0.8, 0.3 rounds to 0, is raised to 1
    // and ends at 0.8.
    v = std::clamp(r, minValue, hi);
  }
  return v;
}

float Slider::normalizedValue() const {
  float range = maxValue - minValue;
  if (range <= 0) return 0.0f;
  return (value() - minValue) / range;
}

void Slider::SetNormalizedValue(float t) { SetValue(minValue + (maxValue - minValue) * std::clamp(t, 0.0f, 1.0f)); }

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

void Slider::Set(float v, bool notify) {
  // Read through the current limits, so a value that merely moved because a limit changed does not
  // count as a change here.
  float before = value();
  value_ = Constrain(v);
  SyncVisuals();
  if (notify && value_ != before) onValueChanged.Invoke(value_);
}

void Slider::SyncVisuals() {
  float t = normalizedValue();
  if (UiImage* fill = fillImage.Get()) fill->fillAmount = t;
  if (RectTransform* handle = handleRect.Get()) {
    switch (direction) {
      case SliderDirection::LeftToRight:
        // Equal anchors keep the handle a fixed size along this axis; the other axis is left
        // alone. The handle moves at its next layout.
        handle->anchorMin.x = handle->anchorMax.x = t;
        break;
      case SliderDirection::RightToLeft:
        handle->anchorMin.x = handle->anchorMax.x = 1 - t;
        break;
      case SliderDirection::BottomToTop:
        handle->anchorMin.y = handle->anchorMax.y = t;
        break;
      case SliderDirection::TopToBottom:
        handle->anchorMin.y = handle->anchorMax.y = 1 - t;
        break;
    }
  }
}

void Slider::Awake() {
  // The reflected field may hold a value outside the limits. It is corrected without notifying
  // listeners.
  value_ = Constrain(value_);
  SyncVisuals();
}

void Slider::SetFromPointer(const glm::vec2& screen) {
  RectTransform* rt = GetComponent<RectTransform>();
  if (!rt || !rt->laidOut()) return;
  glm::vec2 local = rt->ScreenToLocal(screen);
  const UiRect& r = rt->rect();
  float along = 0;
  switch (direction) {
    case SliderDirection::LeftToRight:
      // In a rect from 0 to 200, a pointer at 50 gives 0.25, or 0.75 for RightToLeft. Off the rect
      // the fraction leaves 0..1 and SetNormalizedValue clamps it.
      along = r.width() > 0 ? (local.x - r.min.x) / r.width() : 0;
      break;
    case SliderDirection::RightToLeft:
      along = r.width() > 0 ? (r.max.x - local.x) / r.width() : 0;
      break;
    case SliderDirection::BottomToTop:
      along = r.height() > 0 ? (local.y - r.min.y) / r.height() : 0;
      break;
    case SliderDirection::TopToBottom:
      along = r.height() > 0 ? (r.max.y - local.y) / r.height() : 0;
      break;
  }
  SetNormalizedValue(along);
}

void Slider::OnPointerDown(const PointerEventData& e) {
  if (!interactable || dragPointer_ >= 0) return;
  dragPointer_ = e.pointerId;
  SetFromPointer(e.position);
}

void Slider::OnPointerMove(const PointerEventData& e) {
  if (e.pointerId != dragPointer_) return;
  // Switching interactable off during a drag freezes the value but keeps the pointer, so the drag
  // can resume.
  if (!interactable) return;
  SetFromPointer(e.position);
}

void Slider::OnPointerUp(const PointerEventData& e) {
  if (e.pointerId == dragPointer_) dragPointer_ = -1;
}

// A leftover id would make OnPointerDown refuse later presses.
void Slider::OnDisable() { dragPointer_ = -1; }

}  // namespace engine
