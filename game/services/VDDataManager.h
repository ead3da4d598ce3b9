#pragma once
// VDDataManager: the publisher library's settings store (empty prefix, version 1, like the game's):
// the user's sound-effect, music and vibration switches, stored as 1 (on) or 0 (off), on by default.

#include <string>

#include "game/core/ADataManager.h"

namespace Vandrel::GameUtils {

class VDDataManager : public ADataManager {
  ENGINE_COMPONENT(VDDataManager, ADataManager)

 public:
  static inline const std::string SOUNDEFFECT = "SOUNDEFFECT";
  static inline const std::string SOUNDMUSIC = "SOUNDMUSIC";
  static inline const std::string VIBRATION = "VIBRATION";
  static constexpr int DEFAULT_SOUNDEFFECT = 1;
  static constexpr int DEFAULT_SOUNDMUSIC = 1;
  static constexpr int DEFAULT_VIBRATION = 1;

  VDDataManager() : ADataManager("", 1) {}

  bool GetSoundEffect() const { return GetInt(SOUNDEFFECT, DEFAULT_SOUNDEFFECT) == 1; }
  bool GetSoundMusic() const { return GetInt(SOUNDMUSIC, DEFAULT_SOUNDMUSIC) == 1; }
  bool GetVibration() const { return GetInt(VIBRATION, DEFAULT_VIBRATION) == 1; }
  void ToggleSoundEffect() { SetInt(SOUNDEFFECT, GetSoundEffect() ? 0 : 1); }
  void ToggleSoundMusic() { SetInt(SOUNDMUSIC, GetSoundMusic() ? 0 : 1); }
  void ToggleVibration() { SetInt(VIBRATION, GetVibration() ? 0 : 1); }
};

}  // namespace Vandrel::GameUtils
