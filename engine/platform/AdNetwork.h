#pragma once
// AdNetwork: the desktop stand-in for a phone's advertising mediation SDK. It simulates what the game
// relies on of a real one, with nothing fetched from anywhere:
//
//   - an SDK key and an initialisation that completes after `initSeconds`, reporting the consent
//     dialog state the settings name (Unknown, Applies, DoesNotApply);
//   - per format (interstitial, rewarded) one ad per unit identifier, loaded after `loadSeconds`;
//     a load fills with probability `fillProbability`, else fails ("no fill");
//   - a shown ad is a full-screen ad of our own art (drawn by whoever reads current(), the game's
//     ad overlay) with a countdown of `countdownSeconds` and a close button. A rewarded ad grants
//     its reward only when the countdown ends; closing earlier forfeits it. A show fails to display
//     with probability `displayFailureProbability`;
//   - a banner that is created, shown and hidden (its "loaded" event follows the first show).
//
// Time and threads. The network keeps no clock of its own: the game pumps it with Advance(seconds)
// once a frame, on the main thread, with the frame's unscaled length (an ad plays over a frozen game).
// Every event is queued when it happens and delivered from Advance, never from inside the call that
// caused it, as a real SDK delivers its callbacks later on the main thread. With `autoClose` (the
// headless game and autoplay) a shown ad closes by itself the moment its countdown ends.
//
// The SDK key is kept only to check its shape (86 characters of letters, digits, '-' and '_'); it is
// never written to the log, and no accessor hands it back. Randomness comes from the network's own
// generator seeded by `seed`, so runs replay.

#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace engine {

enum class AdFormat { Interstitial, Rewarded, Banner };
const char* ToString(AdFormat format);

/// The consent-rules state the SDK reports at initialisation.
enum class ConsentDialogState { Unknown = 0, Applies = 1, DoesNotApply = 2 };

struct AdNetworkSettings {
  float initSeconds = 0.2f;                ///< [Units: s] until the initialisation event [Limit: >= 0]
  float loadSeconds = 1.0f;                ///< [Units: s] from a load request to its result [Limit: >= 0]
  float fillProbability = 0.9f;            ///< chance a load fills [Limit: 0..1]
  float displayFailureProbability = 0.0f;  ///< chance a show fails to display [Limit: 0..1]
  float countdownSeconds = 5.0f;           ///< [Units: s] an ad's countdown [Limit: > 0]
  bool autoClose = false;                  ///< ads close by themselves when their countdown ends
  ConsentDialogState consentDialogState = ConsentDialogState::Applies;
  std::uint32_t seed = 1;  ///< of the network's random draws
};

/// Events, each delivered from Advance on the main thread. Unit identifiers name the ad.
struct AdNetworkListener {
  std::function<void(ConsentDialogState)> initialised;
  std::function<void(const std::string&unit)> interstitialLoaded, interstitialLoadFailed, interstitialDisplayFailed,
      interstitialDisplayed, interstitialClicked, interstitialHidden;
  std::function<void(const std::string&unit)> rewardedLoaded, rewardedLoadFailed, rewardedDisplayFailed,
      rewardedDisplayed, rewardedClicked, rewardedHidden, rewardReceived;
  std::function<void(const std::string&unit)> bannerLoaded, bannerClicked;
};

class AdNetwork {
 public:
  explicit AdNetwork(AdNetworkSettings settings = {});

  AdNetworkSettings& settings() { return settings_; }
  AdNetworkListener& listener() { return listener_; }

  /// An SDK key is 86 characters of letters, digits, '-' and '_'.
  static bool IsWellFormedKey(const std::string& key);
  void SetSdkKey(const std::string& key);
  /// Starts the initialisation; `initialised` follows after initSeconds. A malformed key makes it
  /// fail: one log line (without the key) and no event, so no format ever works.
  void Initialize();
  bool initialised() const { return initialised_; }

  void SetHasUserConsent(bool consent) { hasUserConsent_ = consent; }
  bool hasUserConsent() const { return hasUserConsent_; }
  void SetIsAgeRestrictedUser(bool restricted) { ageRestricted_ = restricted; }
  bool isAgeRestrictedUser() const { return ageRestricted_; }

  // [SECTION] Full-screen formats (interstitial, rewarded). Requests before initialisation are
  // ignored; a load while one is loading or ready is ignored.
  void LoadInterstitial(const std::string& unit) { Load(AdFormat::Interstitial, unit); }
  bool IsInterstitialReady(const std::string& unit) const { return IsReady(AdFormat::Interstitial, unit); }
  void ShowInterstitial(const std::string& unit) { Show(AdFormat::Interstitial, unit); }
  void LoadRewarded(const std::string& unit) { Load(AdFormat::Rewarded, unit); }
  bool IsRewardedReady(const std::string& unit) const { return IsReady(AdFormat::Rewarded, unit); }
  void ShowRewarded(const std::string& unit) { Show(AdFormat::Rewarded, unit); }

  // [SECTION] Banner (bottom centre).
  void CreateBanner(const std::string& unit);
  void ShowBanner(const std::string& unit);
  void HideBanner(const std::string& unit);
  bool bannerVisible() const { return bannerVisible_; }

  // [SECTION] The ad on screen.
  struct ShownAd {
    AdFormat format = AdFormat::Interstitial;
    std::string unit;
    float secondsLeft = 0;  ///< [Units: s] of the countdown
    bool rewardGranted = false;
  };
  /// The ad on screen, or nothing.
  const std::optional<ShownAd>& current() const { return shown_; }
  /// The viewer pressed the close button: the ad closes (a rewarded one keeps the reward only if the
  /// countdown had ended). Nothing when no ad is shown.
  void Close();
  /// The viewer tapped the ad.
  void Click();

  /// Moves the simulation on by `seconds` (real time of the game loop) and delivers every event due.
  void Advance(float seconds);

 private:
  struct Slot {
    AdFormat format;
    std::string unit;
    enum class State { Empty, Loading, Ready } state = State::Empty;
    float secondsLeft = 0;
  };
  struct Pending {
    enum class Kind { Initialised, Loaded, LoadFailed, DisplayFailed, Displayed, Clicked, Hidden, Reward, Banner };
    Kind kind;
    AdFormat format;
    std::string unit;
  };

  void Load(AdFormat format, const std::string& unit);
  bool IsReady(AdFormat format, const std::string& unit) const;
  void Show(AdFormat format, const std::string& unit);
  Slot* FindSlot(AdFormat format, const std::string& unit);
  const Slot* FindSlot(AdFormat format, const std::string& unit) const;
  bool Draw(float probability);
  void Deliver(const Pending& event);

  AdNetworkSettings settings_;
  AdNetworkListener listener_;
  std::mt19937 random_;
  bool keyValid_ = false;
  bool initialising_ = false;
  bool initialised_ = false;
  float initSecondsLeft_ = 0;
  bool hasUserConsent_ = false;
  bool ageRestricted_ = false;
  std::string bannerUnit_;
  bool bannerVisible_ = false;
  bool bannerLoaded_ = false;
  std::vector<Slot> slots_;
  std::optional<ShownAd> shown_;
  std::vector<Pending> queue_;
};

}  // namespace engine
