#pragma once
// Slider: a value between minValue and maxValue that the player sets by pressing and dragging along
// the slider's rect.
//
// The value is always clamped to [minValue, maxValue] (and rounded to the nearest whole number with
// wholeNumbers). Pressing maps the pointer's position along the slider's own rect (in its direction)
// to the value; dragging keeps doing so while the pointer is held, even off the slider. onValueChanged
// fires with the new value whenever it changes, from a drag or from SetValue.
//
// Visuals follow the value: the fill image's fillAmount is the normalised value (give the image a
// fill method, usually Horizontal), and the handle's anchors along the slider's axis are set to it
// (so the handle slides across its parent, the handle area).

#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/core/Reflection.h"
#include "engine/ui/UiBehaviour.h"

namespace engine {

class UiImage;
class RectTransform;

/// Which way the value grows.
enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

template <>
struct EnumNames<SliderDirection> {
  static std::vector<std::pair<std::string, int>> Get() {
    return {{"LeftToRight", 0}, {"RightToLeft", 1}, {"BottomToTop", 2}, {"TopToBottom", 3}};
  }
};

class Slider final : public UiBehaviour {
  ENGINE_COMPONENT(Slider, UiBehaviour)

 public:
  Slider() = default;

  float minValue = 0.0f;
  float maxValue = 1.0f;  ///< [Limit: >= minValue; a smaller one reads as minValue]
  bool wholeNumbers = false;
  bool interactable = true;
  SliderDirection direction = SliderDirection::LeftToRight;
  Handle<UiImage> fillImage;
  Handle<RectTransform> handleRect;

  Event<float> onValueChanged;

  /// The current value, clamped (and rounded) to the current limits.
  float value() const { return Constrain(value_); }
  /// Clamps (and rounds), updates the visuals and notifies when the value changed.
  void SetValue(float value);
  void SetValueWithoutNotify(float value);
  /// The value as a fraction of the range [Limit: 0..1]; 0 for an empty range.
  float normalizedValue() const;
  void SetNormalizedValue(float t);

  void SyncVisuals() override;

 protected:
  void Awake() override;
  void OnPointerDown(const PointerEventData& e) override;
  void OnPointerMove(const PointerEventData& e) override;
  void OnPointerUp(const PointerEventData& e) override;
  void OnDisable() override;

 private:
  float Constrain(float v) const;
  void SetFromPointer(const glm::vec2& screen);
  void Set(float value, bool notify);

  float value_ = 0.0f;
  int dragPointer_ = -1;
};

}  // namespace engine
