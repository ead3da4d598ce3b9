/*
 * Turns a pulse request into rumble on the opened SDL game controllers and records the cleaned
 * values with the delivery count, even when nothing rumbled.
 */
#include "engine/platform/Haptics.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace engine {

bool Haptics::Pulse(float strength, float seconds) {
  HapticPulse pulse;
  // The finite check comes first because clamp would let NaN through; infinity becomes 0, not full
  // strength.
  pulse.strength = std::isfinite(strength) ? std::clamp(strength, 0.0f, 1.0f) : 0.0f;
  pulse.seconds = std::isfinite(seconds) ? std::max(seconds, 0.0f) : 0.0f;
  ++requests_;

  if (pulse.strength > 0.0f && pulse.seconds > 0.0f && SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0) {
    // Strength 0.5 gives 32767.5, rounded to 32768 of the 16-bit range.
    const auto motor = static_cast<Uint16>(std::lround(pulse.strength * 65535.0f));
    const auto ms = static_cast<Uint32>(std::lround(pulse.seconds * 1000.0f));
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
      if (!SDL_IsGameController(i)) continue;
      // Only controllers the window has opened (FromInstanceID does not open a device).
      SDL_GameController* pad = SDL_GameControllerFromInstanceID(SDL_JoystickGetDeviceInstanceID(i));
      if (pad && SDL_GameControllerRumble(pad, motor, motor, ms) == 0) ++pulse.deliveredTo;
    }
  }
  last_ = pulse;
  return pulse.deliveredTo > 0;
}

}  // namespace engine
