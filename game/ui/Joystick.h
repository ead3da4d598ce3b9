#pragma once
// Vandrel::Joystick: the game's own minimal joystick visual, a base shown where a finger touches and
// a knob that follows the finger within KNOB_RANGE of it. The in-game joystick draws its own base
// and knob (engine::JoystickControl); this one is driven by whoever wants it.
//
// Positions are screen pixels (origin bottom-left, y up), as the input events give them.

#include <glm/vec2.hpp>

#include "engine/core/Handle.h"
#include "engine/ui/RectTransform.h"
#include "game/core/VDBehaviour.h"

namespace Vandrel {

class Joystick : public VDBehaviour {
  ENGINE_COMPONENT(Joystick, VDBehaviour)

 public:
  /// Farthest the knob goes from the base's centre [Units: pixels].
  static constexpr float KNOB_RANGE = 100;

  /// The knob graphic.
  engine::Handle<engine::RectTransform> tapPos;

  /// A touch at `pos`: the base appears there if it was hidden (and stays put while shown); the
  /// knob goes to `pos`, held within KNOB_RANGE of the base on the line towards the finger.
  void Display(const glm::vec2& pos);
  /// Hides the visual.
  void Released();
};

}  // namespace Vandrel
