#pragma once
// Haptics: short vibration pulses for hits and kills.
//
// A phone build vibrates the device; on the desktop the pulse goes to every open game controller
// that can rumble (SDL's controller rumble), and nothing happens without one. Every request is
// remembered, delivered or not, so tests and the headless game can check what would have been felt.

#include <optional>

namespace engine {

struct HapticPulse {
  float strength = 0.0f;  ///< [Limit: 0..1] fraction of the motors' full strength
  float seconds = 0.0f;   ///< [Units: seconds of real time] [Limit: >= 0]
  int deliveredTo = 0;    ///< number of controllers that accepted the rumble
};

class Haptics {
 public:
  /// Asks for one pulse; values outside the limits are clamped. Returns true when at least one
  /// controller rumbled. Needs SDL's game-controller subsystem running (Window starts it);
  /// without it the request is only recorded.
  bool Pulse(float strength, float seconds);

  /// The last request (clamped values and delivery count), or nothing before the first.
  const std::optional<HapticPulse>& LastRequest() const { return last_; }
  /// Number of requests so far.
  int RequestCount() const { return requests_; }

 private:
  std::optional<HapticPulse> last_;
  int requests_ = 0;
};

}  // namespace engine
