#pragma once
// VDDataManager: the publisher library's settings store (empty prefix, version 1, like the game's):
// the user's sound-effect, music and vibration switches, stored as 1 (on) or 0 (off), on by default;
// the user's consent to personalised ads ("GDPR_ADS", 1 = yes, yes until asked) and the counts of
// interstitial and rewarded ads shown so far (they only grow).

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
  static inline const std::string GDPR_ADS = "GDPR_ADS";
  static inline const std::string INTERSTITIALS_NB = "INTERSTITIALS_NB";
  static inline const std::string REWARDEDS_NB = "REWARDEDS_NB";

  VDDataManager() : ADataManager("", 1) {}

  bool GetSoundEffect() const { return GetInt(SOUNDEFFECT, DEFAULT_SOUNDEFFECT) == 1; }
  bool GetSoundMusic() const { return GetInt(SOUNDMUSIC, DEFAULT_SOUNDMUSIC) == 1; }
  bool GetVibration() const { return GetInt(VIBRATION, DEFAULT_VIBRATION) == 1; }
  void ToggleSoundEffect() { SetInt(SOUNDEFFECT, GetSoundEffect() ? 0 : 1); }
  void ToggleSoundMusic() { SetInt(SOUNDMUSIC, GetSoundMusic() ? 0 : 1); }
  void ToggleVibration() { SetInt(VIBRATION, GetVibration() ? 0 : 1); }

  bool GetGdprAds() const { return GetInt(GDPR_ADS, 1) == 1; }
  void SetGdprAds(bool consent) { SetInt(GDPR_ADS, consent ? 1 : 0); }
  /// Whether the user has answered the consent dialog yet.
  bool HasGdprAds() const { return HasKey(GDPR_ADS); }
  int GetInterstitialsNb() const { return GetInt(INTERSTITIALS_NB, 0); }
  int GetRewardedsNb() const { return GetInt(REWARDEDS_NB, 0); }
  void IncrementInterstitialsNb() { SetInt(INTERSTITIALS_NB, GetInterstitialsNb() + 1); }
  void IncrementRewardedsNb() { SetInt(REWARDEDS_NB, GetRewardedsNb() + 1); }
};

}  // namespace Vandrel::GameUtils
