/*
 * Checks the configuration switch, the user's setting and a per-key deadline before pulsing.
 */
#include "game/services/VibrationManager.h"

#include "engine/core/Clock.h"
#include "game/core/VDManager.h"
#include "game/services/VDDataManager.h"

namespace Vandrel::GameUtils {

ENGINE_REFLECT(VibrationManager) {
  t.Field("lightStrength", &VibrationManager::lightStrength);
  t.Field("lightSeconds", &VibrationManager::lightSeconds);
}

void VibrationManager::LightImpact(float delta, const std::string& key) {
  const std::string throttleKey = "LightImpact-" + key;
  VDManager* root = vdManager();
  if (!root || !root->vdConfig.Vibration) return;
  if (root->dataManager() && !root->dataManager()->GetVibration()) return;
  const float now = engine::Time::time();
  auto it = _vibrations.find(throttleKey);
  // The map holds when a key may pulse again: a pulse at 10 s with delta 0.5 blocks that key until
  // 10.5 s, and refused calls do not extend it.
  if (it != _vibrations.end() && now < it->second) return;
  _vibrations[throttleKey] = now + delta;
  _haptics.Pulse(lightStrength, lightSeconds);
}

}  // namespace Vandrel::GameUtils
