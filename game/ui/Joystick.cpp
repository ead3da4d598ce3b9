/*
 * Shows the base at the first touch, then moves the knob and pulls it back when it is out of
 * range.
 */
#include "game/ui/Joystick.h"

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"

namespace Vandrel {

ENGINE_REFLECT(Joystick) { t.Field("tapPos", &Joystick::tapPos); }

void Joystick::Display(const glm::vec2& pos) {
  auto* base = GetComponent<engine::RectTransform>();
  if (!base) return;
  if (!gameObject().activeSelf()) {
    gameObject().SetActive(true);
    base->MoveCenterToScreenPoint(pos);
  }
  engine::RectTransform* knob = tapPos.Get();
  if (!knob) return;
  knob->MoveCenterToScreenPoint(pos);
  const glm::vec2 centre = base->ScreenCenter();
  const glm::vec2 d = centre - knob->ScreenCenter();
  // A finger 250 px right of the centre gives d = (-250, 0), so the knob lands 100 px right;
  // within the limit, a zero d included, normalize is not reached.
  if (glm::length(d) > KNOB_RANGE) knob->MoveCenterToScreenPoint(centre - glm::normalize(d) * KNOB_RANGE);
}

void Joystick::Released() { gameObject().SetActive(false); }

}  // namespace Vandrel
