/*
 * Builds the ad network from the configuration in Awake and sets up each format once the network
 * reports that it is initialised. From then on callers ask for ads, while Update pumps the
 * network, whose listener lambdas report outcomes. A show request parks the caller's callback in
 * aInterstitial or aRewarded; the hidden or display-failed handler starts the next load, then
 * FinishInterstitial or FinishRewarded takes the callback out and calls it. The _isEnable flags,
 * set in the SetUp methods, hold back loads, requests and banner calls until then, and for good
 * where a format has no unit id.
 */
#include "game/services/AdsManager.h"

#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "engine/core/Transform.h"
#include "engine/platform/UrlOpener.h"
#include "engine/ui/UiImage.h"
#include "game/core/VDManager.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/GdprManager.h"
#include "game/services/RateManager.h"
#include "game/services/SoundManager.h"
#include "game/services/VDDataManager.h"

namespace Vandrel::GameUtils {

ENGINE_REFLECT(AdsManager) {
  t.Field("iInterstitial", &AdsManager::iInterstitial);
  t.Field("iLoader", &AdsManager::iLoader);
  t.Field("iBanner", &AdsManager::iBanner);
  // LoadInterstitial, LoadRewardedAd and _ShowInterstitial are also given to Invoke as strings
  // further down, so keep both spellings in step when renaming.
  t.Operation("LoadInterstitial", &AdsManager::LoadInterstitial);
  t.Operation("LoadRewardedAd", &AdsManager::LoadRewardedAd);
  t.Operation("_ShowInterstitial", &AdsManager::_ShowInterstitial);
  t.Operation("DisplayGDPR", &AdsManager::DisplayGDPR);
}

namespace {

void TraceAd(const char* format, const char* outcome) {
  engine::Trace::Event("ad", {{"format", format}, {"outcome", outcome}});
}

VDManager* Root(const AdsManager& self) {
  if (VDManager* root = self.vdManager()) return root;
  return self.GetComponentInParent<VDManager>(true);
}

VDDataManager* Data(const AdsManager& self) {
  VDManager* root = Root(self);
  return root ? root->dataManager() : nullptr;
}

void Report(const AdsManager& self, const char* event) {
  VDManager* root = Root(self);
  if (AnalyticsManager* analytics = root ? root->analyticsManager() : nullptr) analytics->Report(event);
}

}  // namespace

void AdsManager::Awake() {
  BaseManager::Awake();
  // Filled in only when empty, so a replacement set before Awake is kept.
  if (!openUrl) openUrl = [](const std::string& url) { return engine::UrlOpener::Open(url); };
  ShowImage(iBanner.Get(), false);
  ShowImage(iInterstitial.Get(), false);

  // Without a root the defaults of VDConfig apply.
  VDConfig config;
  if (VDManager* root = Root(*this)) config = root->vdConfig;
  DATA_PRIVACY_URL = config.DataPrivacyUrl;
  _interstitialUnit = config.AndroidInterstitial;
  _rewardedUnit = config.AndroidRewarded;
  _bannerUnit = config.AndroidBanner;
  _interstitialInterval = config.InterstitialInterval;
  _bannerDisplayOnInit = config.BannerDisplayOnInit;

  engine::AdNetworkSettings settings;
  settings.initSeconds = config.AdInitSeconds;
  settings.loadSeconds = config.AdLoadSeconds;
  settings.fillProbability = config.AdFillProbability;
  settings.displayFailureProbability = config.AdDisplayFailureProbability;
  settings.countdownSeconds = config.AdCountdownSeconds;
  settings.consentDialogState = static_cast<engine::ConsentDialogState>(config.AdConsentDialogState);
  settings.seed = static_cast<std::uint32_t>(config.AdSeed);
  settings.autoClose = AUTO_CLOSE_ADS;
  // Made before the unit check, so the network exists even when no unit id is configured; it is
  // then just never initialised, and the enable flags stay false.
  _network = std::make_unique<engine::AdNetwork>(settings);

  if (_interstitialUnit.empty() && _rewardedUnit.empty() && _bannerUnit.empty()) {
    VDConfig::LogWarning("[Ads] not init");
    return;
  }
  engine::Handle<AdsManager> self(this);
  // The listener holds a Handle and tests it on arrival, because the event can come after this
  // component is gone. It is set before Initialize so that the event finds it.
  _network->listener().initialised = [self](engine::ConsentDialogState state) {
    if (self) self->OnSdkInitialised(state);
  };
  _network->SetSdkKey(config.SdkKey);
  _network->Initialize();
}

// Consent goes to the network before any SetUp method creates or loads an ad, so the first
// requests already carry the user's choice.
void AdsManager::OnSdkInitialised(engine::ConsentDialogState state) {
  _sdkConfiguration = state;
  VDManager* root = Root(*this);
  if (MmpManager* mmp = root ? root->mmpManager() : nullptr) mmp->Init();
  if (state == engine::ConsentDialogState::Applies) _hasDataPrivacy = true;
  ApplyConsent();
  SetUpBanner();
  SetUpInterstitial();
  SetUpRewarded();
}

// Runs at SDK start and again when the consent dialog closes. Without a data manager, consent
// counts as given.
void AdsManager::ApplyConsent() {
  VDDataManager* data = Data(*this);
  _network->SetHasUserConsent(data ? data->GetGdprAds() : true);
  _network->SetIsAgeRestrictedUser(false);
}

void AdsManager::SetUpBanner() {
  if (_bannerUnit.empty()) return;
  // Must be set before HideBanner below, which refuses to act while it is false.
  _isEnableBanner = true;
  _network->CreateBanner(_bannerUnit);
  engine::Handle<AdsManager> self(this);
  _network->listener().bannerClicked = [self](const std::string&) {
    if (self) Report(*self, "BannerClick");
  };
  _network->listener().bannerLoaded = [self](const std::string&) {
    if (self) Report(*self, "BannerShow");
  };
  if (_bannerDisplayOnInit) HideBanner(false);
}

void AdsManager::SetUpInterstitial() {
  if (_interstitialUnit.empty()) return;
  _isEnableInterstitial = true;
  _delayInterstitial = _interstitialInterval;
  engine::Handle<AdsManager> self(this);
  auto& l = _network->listener();
  l.interstitialLoadFailed = [self](const std::string&) {
    // A load that keeps failing is retried after each RELOAD_DELAY, with no limit on the number of
    // tries.
    if (self) self->Invoke("LoadInterstitial", RELOAD_DELAY);
  };
  // Unlike a normal close, this leaves _delayInterstitial alone: no ad was seen, so the next
  // request need not wait a full interval.
  l.interstitialDisplayFailed = [self](const std::string&) {
    if (!self) return;
    TraceAd("interstitial", "display failed");
    self->LoadInterstitial();
    self->FinishInterstitial();
  };
  l.interstitialDisplayed = [self](const std::string&) {
    if (!self) return;
    TraceAd("interstitial", "shown");
    Report(*self, "InterstitialShow");
    if (VDDataManager* data = Data(*self)) data->IncrementInterstitialsNb();
  };
  l.interstitialClicked = [self](const std::string&) {
    if (self) Report(*self, "InterstitialClick");
  };
  l.interstitialHidden = [self](const std::string&) {
    if (!self) return;
    TraceAd("interstitial", "closed");
    self->LoadInterstitial();
    self->FinishInterstitial();
    // The handle is tested again because the callback just run is the caller's code and may have
    // destroyed this component.
    if (self) self->_delayInterstitial = self->_interstitialInterval;
  };
  LoadInterstitial();
}

void AdsManager::SetUpRewarded() {
  if (_rewardedUnit.empty()) return;
  _isEnableRewarded = true;
  engine::Handle<AdsManager> self(this);
  auto& l = _network->listener();
  // Only notes the reward; the caller hears of it when the ad closes, in rewardedHidden.
  l.rewardReceived = [self](const std::string&) {
    if (self) self->_finishRewarded = true;
  };
  l.rewardedLoadFailed = [self](const std::string&) {
    if (self) self->Invoke("LoadRewardedAd", RELOAD_DELAY);
  };
  l.rewardedDisplayFailed = [self](const std::string&) {
    if (!self) return;
    TraceAd("rewarded", "display failed");
    self->LoadRewardedAd();
    self->FinishRewarded(false);
  };
  l.rewardedDisplayed = [self](const std::string&) {
    if (!self) return;
    TraceAd("rewarded", "shown");
    Report(*self, "RewardedShow");
    if (VDDataManager* data = Data(*self)) data->IncrementRewardedsNb();
  };
  l.rewardedClicked = [self](const std::string&) {
    if (self) Report(*self, "RewardedClick");
  };
  l.rewardedHidden = [self](const std::string&) {
    if (!self) return;
    bool earned = self->_finishRewarded;
    TraceAd("rewarded", earned ? "earned" : "closed early");
    self->LoadRewardedAd();
    self->FinishRewarded(earned);
  };
  LoadRewardedAd();
}

void AdsManager::FinishInterstitial() {
  // Cleared before the callback runs, so that a request made inside it counts as a new one instead
  // of replacing a pending one.
  _interstitialPending = false;
  UnPauseMusic();
  ShowImage(iInterstitial.Get(), false);
  std::function<void()> action = std::move(aInterstitial);  // taken first: it may make a new request
  // A moved-from std::function has no guaranteed state, so it is emptied explicitly.
  aInterstitial = nullptr;
  if (action) action();
}

void AdsManager::FinishRewarded(bool earned) {
  UnPauseMusic();
  std::function<void(bool)> action = std::move(aRewarded);
  aRewarded = nullptr;
  if (action) action(earned);
}

void AdsManager::LoadInterstitial() {
  if (_isEnableInterstitial) _network->LoadInterstitial(_interstitialUnit);
}

void AdsManager::LoadRewardedAd() {
  if (_isEnableRewarded) _network->LoadRewarded(_rewardedUnit);
}

void AdsManager::_ShowInterstitial() { _network->ShowInterstitial(_interstitialUnit); }

// Neither the interval nor the rating prompt matters here, unlike for interstitials. Before Awake
// has made the network the answer is false.
bool AdsManager::IsRewardBasedVideo() const {
  return _isEnableRewarded && _network && _network->IsRewardedReady(_rewardedUnit);
}

// `force` skips the interval and nothing else. With 12.5 s left a plain request is refused, while
// a forced one goes on to the rating prompt and readiness checks. This only reads the launch gate;
// ShowInterstitial opens it.
bool AdsManager::IsInterstitial(bool force) const {
  if (!_canDisplayInterstitial) return false;
  if (!_isEnableInterstitial) return false;
  if (!(_delayInterstitial <= 0 || force)) return false;
  VDManager* root = Root(*this);
  if (RateManager* rate = root ? root->rateManager() : nullptr; rate && rate->IsShow()) return false;
  return _network->IsInterstitialReady(_interstitialUnit);
}

// `delai` has three cases: -1 shows the ad at once without the iInterstitial image, 0 shows both
// at once, and 0.5 shows the image now and the ad half a second later.
bool AdsManager::ShowInterstitial(std::function<void()> action, float delai, bool force) {
  if (_interstitialPending) {
    // One is on its way already: the newer request takes its place and runs when it closes, so a
    // button pressed twice never changes the screen under a playing ad.
    aInterstitial = std::move(action);
    TraceAd("interstitial", "replaced");
    return true;
  }
  if (!IsInterstitial(force)) {
    // Any refusal opens the launch gate, whatever its cause.
    _canDisplayInterstitial = true;
    TraceAd("interstitial", "refused");
    if (action) action();
    return false;
  }
  ShowImage(iInterstitial.Get(), delai >= 0);
  PauseMusic();
  // Callback and pending flag are stored before the show call, so an outcome reported during it
  // finds them in place.
  aInterstitial = std::move(action);
  _interstitialPending = true;
  if (delai > 0)
    Invoke("_ShowInterstitial", delai);
  else
    _ShowInterstitial();
  return true;
}

bool AdsManager::ShowRewarded(std::function<void(bool)> action) {
  if (!IsRewardBasedVideo()) {
    // Answered here and now; a pending request (an ad on screen) keeps its own callback.
    TraceAd("rewarded", "not ready");
    if (action) action(false);
    return false;
  }
  aRewarded = std::move(action);
  PauseMusic();
  // Cleared for each showing, so a reward from an earlier ad cannot count for this one.
  _finishRewarded = false;
  _network->ShowRewarded(_rewardedUnit);
  return true;
}

// Until SetUpBanner has run, a call only logs a warning and the wish is not remembered.
void AdsManager::HideBanner(bool hide) {
  if (!_isEnableBanner) {
    VDConfig::LogWarning("[Ads] not init");
    return;
  }
  _bannerHide = hide;
  if (hide)
    _network->HideBanner(_bannerUnit);
  else
    _network->ShowBanner(_bannerUnit);
  ShowImage(iBanner.Get(), !hide);
}

void AdsManager::DisplayGDPR() {
  if (!_hasDataPrivacy) {
    if (openUrl) openUrl(DATA_PRIVACY_URL);
    return;
  }
  // Read before HideBanner(true), which overwrites _bannerHide; the lambda needs the earlier state
  // to know whether to bring the banner back.
  bool bannerWasShown = _isEnableBanner && !_bannerHide;
  if (bannerWasShown) HideBanner(true);
  VDManager* root = Root(*this);
  GdprManager* gdpr = root ? root->gdprManager() : nullptr;
  engine::Handle<AdsManager> self(this);
  auto closed = [self, bannerWasShown] {
    if (!self) return;
    self->ApplyConsent();
    if (bannerWasShown) {
      self->HideBanner(true);
      self->HideBanner(false);
    }
  };
  // With no consent dialog to wait for, the closing steps run straight away and the banner
  // returns.
  if (gdpr)
    gdpr->Show(closed);
  else
    closed();
}

void AdsManager::PauseMusic() {
  VDManager* root = Root(*this);
  if (SoundManager* sound = root ? root->soundManager() : nullptr) sound->PauseMusic();
}

// SoundManager checks the music switches itself, so the end of an ad does not bring back music the
// user has turned off.
void AdsManager::UnPauseMusic() {
  VDManager* root = Root(*this);
  if (SoundManager* sound = root ? root->soundManager() : nullptr) sound->UnPauseMusic();
}

void AdsManager::ShowImage(engine::UiImage* image, bool visible) {
  if (image) image->gameObject().SetActive(visible);
}

void AdsManager::Update() {
  if (_network) _network->Advance(engine::Time::unscaledDeltaTime());
  // At a frame of 1/60 s the loader turns by -270 / 60 = -4.5 degrees.
  if (engine::UiImage* loader = iLoader.Get())
    loader->transform().Rotate(glm::vec3(0, 0, LOADER_SPEED * engine::Time::deltaTime()));
  // The last step may carry the count slightly below zero, which is why IsInterstitial tests for
  // <= 0.
  if (_delayInterstitial > 0) _delayInterstitial -= engine::Time::deltaTime();
}

}  // namespace Vandrel::GameUtils
