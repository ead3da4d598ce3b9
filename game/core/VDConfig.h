#pragma once
// VDConfig: the publisher library's configuration record, set in the scene on the VDManager. With a
// switch off, the matching output never happens, whatever the user's own setting.
//
// Advertising: the three unit identifiers (an empty one disables its format), the interval between
// interstitials, the banner's start, the mediation SDK key and the privacy page; then the settings
// of the simulated ad network this desktop build runs on (engine/platform/AdNetwork.h). The SDK key
// is a secret of the publisher account: it is read from here and handed to the network only, never
// logged, shown or written back.

#include <cstdint>
#include <string>

#include "engine/core/Reflection.h"

namespace Vandrel::GameUtils {

struct VDConfig {
  bool SoundEffect = true;
  bool SoundMusic = true;
  bool Vibration = true;
  /// The fake lobby before each game: the bots drop in one by one while "waiting for players" and
  /// play starts 4.5 s later. Off in the shipped game; a scene (or a test) may switch it on.
  bool FakeMultiplayer = false;

  std::string AndroidInterstitial;
  std::string AndroidRewarded;
  std::string AndroidBanner;
  float InterstitialInterval = 30;  ///< [Units: s of game clock] between interstitials [Limit: >= 0]
  bool BannerDisplayOnInit = false;
  std::string SdkKey;          ///< 86 letters, digits, '-' or '_'
  std::string DataPrivacyUrl;  ///< https only

  // The simulated network.
  float AdInitSeconds = 0.2f;                ///< [Units: s]
  float AdLoadSeconds = 1.0f;                ///< [Units: s] from a load request to its result
  float AdFillProbability = 0.9f;            ///< [Limit: 0..1]
  float AdDisplayFailureProbability = 0.0f;  ///< [Limit: 0..1]
  float AdCountdownSeconds = 5.0f;           ///< [Units: s] an ad's countdown
  int AdConsentDialogState = 1;              ///< 0 Unknown, 1 Applies, 2 DoesNotApply
  int AdSeed = 1;

  /// Writes "[GameUtils][CONFIG]" followed by `text` to the log as a warning.
  static void LogWarning(const std::string& text);

  static void Reflect(engine::TypeBuilder<VDConfig>& t) {
    t.Field("SoundEffect", &VDConfig::SoundEffect);
    t.Field("SoundMusic", &VDConfig::SoundMusic);
    t.Field("Vibration", &VDConfig::Vibration);
    t.Field("FakeMultiplayer", &VDConfig::FakeMultiplayer);
    t.Field("AndroidInterstitial", &VDConfig::AndroidInterstitial);
    t.Field("AndroidRewarded", &VDConfig::AndroidRewarded);
    t.Field("AndroidBanner", &VDConfig::AndroidBanner);
    t.Field("InterstitialInterval", &VDConfig::InterstitialInterval);
    t.Field("BannerDisplayOnInit", &VDConfig::BannerDisplayOnInit);
    t.Field("SdkKey", &VDConfig::SdkKey);
    t.Field("DataPrivacyUrl", &VDConfig::DataPrivacyUrl);
    t.Field("AdInitSeconds", &VDConfig::AdInitSeconds);
    t.Field("AdLoadSeconds", &VDConfig::AdLoadSeconds);
    t.Field("AdFillProbability", &VDConfig::AdFillProbability);
    t.Field("AdDisplayFailureProbability", &VDConfig::AdDisplayFailureProbability);
    t.Field("AdCountdownSeconds", &VDConfig::AdCountdownSeconds);
    t.Field("AdConsentDialogState", &VDConfig::AdConsentDialogState);
    t.Field("AdSeed", &VDConfig::AdSeed);
  }
};

}  // namespace Vandrel::GameUtils
