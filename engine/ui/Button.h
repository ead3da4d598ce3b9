#pragma once
// Button: a clickable element. A click is a press and a release of the same pointer on the same
// button (the button must still be the one under the pointer when it is released), while the button
// is interactable. Clicks call the bindings authored in content, then the code listeners of onClick.
//
// Looks: the target graphic (the Graphic on the button's object unless another is named) is tinted,
// its colour multiplied channel by channel: pressedTint while a pointer holds the button and is over
// it, disabledTint while it is not interactable, white otherwise. A button that is not interactable
// still catches pointers (nothing below it gets them) but never clicks.
//
// Content:
//   { "type": "Button", "fields": { "interactable": true, "pressedTint": "#c8c8c8",
//       "onClick": [ { "target": { "ref": "game" }, "operation": "Play" },
//                    { "target": { "ref": "shop" }, "operation": "Select", "argument": "3" } ] } }
// A binding's target is a component ({"ref": "componentId"}) or an object, in which case the first
// of its components that has the operation is called. The argument, when given, is passed as a whole
// number if it reads as one, else as a number, else as text.

#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/core/Reflection.h"
#include "engine/ui/UiBehaviour.h"

namespace engine {

class Graphic;

/// One content-authored click action: an operation (declared in the target's Reflect) to call.
struct ClickBinding {
  Handle<Component> target;
  std::string operation;
  std::string argument;  ///< empty: no argument

  static void Reflect(TypeBuilder<ClickBinding>& t);
  /// Calls the operation; logs (and does nothing) when the target is gone or lacks the operation.
  void Invoke() const;
  /// The argument as the operation receives it.
  OperationArg ParsedArgument() const;
};

class Button final : public UiBehaviour {
  ENGINE_COMPONENT(Button, UiBehaviour)

 public:
  Button() = default;

  bool interactable = true;
  Handle<Graphic> targetGraphic;                  ///< empty: the Graphic on this object
  Color pressedTint{0.78f, 0.78f, 0.78f, 1.0f};   ///< colour multiplier while held
  Color disabledTint{0.78f, 0.78f, 0.78f, 0.5f};  ///< colour multiplier while not interactable
  std::vector<ClickBinding> clickBindings;        ///< content name "onClick"

  /// Code listeners, called after the bindings on every click.
  Event<> onClick;

  /// Clicks as if pressed and released (nothing when not interactable, disabled or inactive).
  void Click();
  /// A pointer that pressed this button is down and over it.
  bool isPressed() const;
  /// The graphic the tints go to.
  Graphic* graphic() const;

  void SyncVisuals() override;

 protected:
  void OnDisable() override;
  void OnPointerDown(const PointerEventData& e) override;
  void OnPointerMove(const PointerEventData& e) override;
  void OnPointerUp(const PointerEventData& e) override;

 private:
  struct Press {
    int pointerId;
    bool over;
  };
  std::vector<Press> presses_;
};

}  // namespace engine
