/*
 * Turns pointer presses into clicks, and clicks into calls. A press adds a record to presses_,
 * moves update whether that pointer is over the button, and a release removes the record and
 * clicks if it ends over the target. SyncVisuals picks the tint from the same records, so there is
 * no separate pressed flag to keep in step.
 */
#include "engine/ui/Button.h"

#include <algorithm>
#include <charconv>

#include <spdlog/spdlog.h>

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"

namespace engine {

void ClickBinding::Reflect(TypeBuilder<ClickBinding>& t) {
  t.Field("target", &ClickBinding::target);
  t.Field("operation", &ClickBinding::operation);
  t.Field("argument", &ClickBinding::argument);
}

OperationArg ClickBinding::ParsedArgument() const {
  if (argument.empty()) return {};
  const char* begin = argument.data();
  const char* end = begin + argument.size();
  int whole = 0;
  // A number counts only if it uses up the whole text: "3" gives the int 3, "3.5" stops at the
  // point here and is read as a float below, and "3x" stays text.
  if (auto [p, ec] = std::from_chars(begin, end, whole); ec == std::errc() && p == end) return whole;
  float number = 0;
  if (auto [p, ec] = std::from_chars(begin, end, number); ec == std::errc() && p == end) return number;
  return argument;
}

void ClickBinding::Invoke() const {
  Component* component = target.Get();
  if (!component) {
    spdlog::warn("ClickBinding::Invoke: the target of '{}' is gone or was never set", operation);
    return;
  }
  if (!component->GetType().FindOperation(operation)) {
    // An object reference reads as its first component (the Transform): look at its siblings.
    for (const auto& sibling : component->gameObject().components())
      if (sibling->GetType().FindOperation(operation)) {
        component = sibling.get();
        break;
      }
  }
  component->CallOperation(operation, ParsedArgument());  // logs when nothing has the operation
}

ENGINE_REFLECT(Button) {
  t.Field("interactable", &Button::interactable);
  t.Field("targetGraphic", &Button::targetGraphic);
  t.Field("pressedTint", &Button::pressedTint);
  t.Field("disabledTint", &Button::disabledTint);
  t.Field("onClick", &Button::clickBindings);
  t.Operation("Click", &Button::Click);
}

Graphic* Button::graphic() const {
  if (Graphic* g = targetGraphic.Get()) return g;
  return GetComponent<Graphic>();
}

bool Button::isPressed() const {
  return std::any_of(presses_.begin(), presses_.end(), [](const Press& p) { return p.over; });
}

void Button::Click() {
  if (!interactable || !isActiveAndEnabled()) return;
  // onClick is a member, so it may be touched after the bindings only if this handle still finds
  // the button.
  Handle<Button> self = this;
  std::vector<ClickBinding> bindings = clickBindings;  // a binding may change or destroy the button
  for (const ClickBinding& b : bindings) b.Invoke();
  if (self) onClick.Invoke();
}

void Button::SyncVisuals() {
  Graphic* g = graphic();
  if (!g) return;
  if (!interactable)
    g->SetTint(disabledTint);
  else if (isPressed())
    g->SetTint(pressedTint);
  else
    g->SetTint(Color::White());
}

void Button::OnDisable() {
  // Forgets held pointers, so a release that arrives after disabling finds no record and does not
  // click.
  presses_.clear();
  if (Graphic* g = graphic()) g->SetTint(Color::White());
}

void Button::OnPointerDown(const PointerEventData& e) {
  if (!interactable) return;
  presses_.push_back({e.pointerId, true});
}

void Button::OnPointerMove(const PointerEventData& e) {
  for (Press& p : presses_)
    if (p.pointerId == e.pointerId) p.over = e.overTarget;
}

void Button::OnPointerUp(const PointerEventData& e) {
  auto it = std::find_if(presses_.begin(), presses_.end(), [&](const Press& p) { return p.pointerId == e.pointerId; });
  if (it == presses_.end()) return;
  // Erased before Click, since a binding may destroy the button and presses_ with it. Click tests
  // interactable again, so a button switched off while held does not fire.
  presses_.erase(it);
  if (e.overTarget) Click();
}

}  // namespace engine
