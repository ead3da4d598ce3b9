#pragma once
// VibrationManager: short haptic pulses, throttled per key, obeying the configuration switch and the
// user's vibration setting.

#include <map>
#include <string>

#include "engine/platform/Haptics.h"
#include "game/core/BaseManager.h"

namespace Vandrel::GameUtils {

class VibrationManager : public BaseManager {
  ENGINE_COMPONENT(VibrationManager, BaseManager)

 public:
  /// Strength and length of a light impact [Limit: 0..1] [Units: s].
  float lightStrength = 0.35f;
  float lightSeconds = 0.04f;

  /// One light pulse, unless vibration is off or the same key pulsed less than `delta` s ago.
  void LightImpact(float delta, const std::string& key);
  engine::Haptics& haptics() { return _haptics; }

 private:
  std::map<std::string, float> _vibrations;
  engine::Haptics _haptics;
};

}  // namespace Vandrel::GameUtils
