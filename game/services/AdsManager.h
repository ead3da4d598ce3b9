#pragma once
// AdsManager: the publisher library's advertisement service. It starts the mediation SDK (on the
// desktop, the simulated engine::AdNetwork), keeps one banner, one interstitial and one rewarded ad
// loaded, shows them on request, spaces interstitials out, pauses the music under an ad, reports ad
// events to analytics and the game's trace, counts shown ads in the settings store and opens the
// data-privacy entry point.
//
// Interstitial gate. The first interstitial request after launch is always refused (its callback
// runs at once) and opens the gate for good. After that an interstitial shows only when
// InterstitialInterval seconds of game clock have passed since the SDK started or since the last
// one closed (the count stops while the game clock is stopped), never while the rating prompt is on
// screen, and only when the SDK has one ready. A refused request calls its callback at once.
//
// Callbacks. Each request's callback runs exactly once. ShowInterstitial's: at once when refused,
// else when the ad closes or fails to display. ShowRewarded's, with whether the reward was earned:
// false at once when no ad is ready (a request already pending keeps its own callback), else when
// the ad closes, or false when it fails to display. An interstitial request made while one is on its
// way replaces the pending callback (only the newer one runs, when the ad closes). A display failure also reloads the
// format and resumes the music: the screen that asked carries on as after a declined ad, rather than waiting for a
// close that never comes.
//
// Trace: every request and outcome is an "ad" event with the format and the outcome
// ("refused", "replaced", "not ready", "shown", "display failed", "closed", "earned", "closed early").
//
// The SDK events arrive from the network's pump, which this component runs every frame with the
// frame's unscaled length: ads play on while the rescue prompt has the game clock stopped.

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Handle.h"
#include "engine/platform/AdNetwork.h"
#include "game/core/BaseManager.h"

namespace engine {
class UiImage;
}

namespace Vandrel::GameUtils {

class AdsManager : public BaseManager {
  ENGINE_COMPONENT(AdsManager, BaseManager)

 public:
  /// The publisher's privacy-policy page; from the configuration record.
  static inline std::string DATA_PRIVACY_URL;
  /// Ads close by themselves when their countdown ends (the headless game and autoplay set it
  /// before the scene loads).
  static inline bool AUTO_CLOSE_ADS = false;
  /// Spins [Units: degrees per second of game clock] (negative: clockwise).
  static constexpr float LOADER_SPEED = -270;
  /// Delay before a failed load is tried again [Units: s of game clock].
  static constexpr float RELOAD_DELAY = 2;

  engine::Handle<engine::UiImage> iInterstitial;
  engine::Handle<engine::UiImage> iLoader;
  engine::Handle<engine::UiImage> iBanner;
  std::function<void(bool)> aRewarded;
  std::function<void()> aInterstitial;

  /// Opens a web address (the privacy page); tests replace it.
  std::function<bool(const std::string&)> openUrl;

  bool ShowInterstitial(std::function<void()> action, float delai, bool force);
  bool ShowRewarded(std::function<void(bool)> action);
  bool IsRewardBasedVideo() const;
  bool IsInterstitial(bool force) const;
  void HideBanner(bool hide);
  void DisplayGDPR();
  void LoadInterstitial();
  void LoadRewardedAd();
  void _ShowInterstitial();

  /// The SDK (null until the service is created).
  engine::AdNetwork* network() const { return _network.get(); }
  bool isEnableInterstitial() const { return _isEnableInterstitial; }
  bool isEnableRewarded() const { return _isEnableRewarded; }
  bool isEnableBanner() const { return _isEnableBanner; }
  bool bannerHide() const { return _bannerHide; }
  bool hasDataPrivacy() const { return _hasDataPrivacy; }
  float delayInterstitial() const { return _delayInterstitial; }

 protected:
  void Awake() override;
  void Update() override;

 private:
  void OnSdkInitialised(engine::ConsentDialogState state);
  void ApplyConsent();
  void SetUpBanner();
  void SetUpInterstitial();
  void SetUpRewarded();
  void PauseMusic();
  void UnPauseMusic();
  /// The end of a shown (or failed) ad: music back, the pending callback taken and called once.
  void FinishInterstitial();
  void FinishRewarded(bool earned);
  void ShowImage(engine::UiImage* image, bool visible);

  std::unique_ptr<engine::AdNetwork> _network;
  std::string _interstitialUnit, _rewardedUnit, _bannerUnit;
  float _interstitialInterval = 30;
  bool _bannerDisplayOnInit = false;
  bool _finishRewarded = false;
  float _delayInterstitial = 0;
  bool _isEnableRewarded = false;
  bool _isEnableInterstitial = false;
  bool _isEnableBanner = false;
  bool _bannerHide = true;
  bool _hasDataPrivacy = false;
  bool _canDisplayInterstitial = false;
  bool _interstitialPending = false;
  engine::ConsentDialogState _sdkConfiguration = engine::ConsentDialogState::Unknown;
};

}  // namespace Vandrel::GameUtils
