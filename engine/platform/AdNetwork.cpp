/*
 * Simulates ad loading and showing as small state machines driven by Advance. Requests change
 * state at once and push their outcomes to queue_; Advance counts down the initialisation, the
 * loading slots and the shown ad in that order, then hands the queued events to listener_ through
 * Deliver. A full-screen ad must be loaded and Ready before Show can move it to shown_, which
 * holds one ad at a time. Fill and display draws share random_, so the order of calls affects
 * their results.
 */
#include "engine/platform/AdNetwork.h"

#include <algorithm>

#include <spdlog/spdlog.h>

namespace engine {

const char* ToString(AdFormat format) {
  switch (format) {
    case AdFormat::Interstitial:
      return "interstitial";
    case AdFormat::Rewarded:
      return "rewarded";
    case AdFormat::Banner:
      return "banner";
  }
  // Reached only by a value outside the enumerators, since each named format returns above.
  return "interstitial";
}

// The generator is seeded here once; changing settings().seed afterwards does not reseed it.
AdNetwork::AdNetwork(AdNetworkSettings settings) : settings_(settings), random_(settings.seed) {}

bool AdNetwork::IsWellFormedKey(const std::string& key) {
  if (key.size() != 86) return false;
  return std::all_of(key.begin(), key.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
  });
}

// Only the verdict is stored, so a malformed key replaces an earlier good one. An initialisation
// already under way carries on.
void AdNetwork::SetSdkKey(const std::string& key) { keyValid_ = IsWellFormedKey(key); }

void AdNetwork::Initialize() {
  // A repeated call while starting or once started does nothing, so the initialised event is
  // queued once. A call refused for its key leaves both flags false and can be made again after
  // SetSdkKey.
  if (initialised_ || initialising_) return;
  if (!keyValid_) {
    // The key itself stays out of the log: it is the publisher account's secret.
    spdlog::error("AdNetwork::Initialize: the SDK key is missing or malformed (86 letters, digits, '-' or '_')");
    return;
  }
  initialising_ = true;
  initSecondsLeft_ = settings_.initSeconds;
}

AdNetwork::Slot* AdNetwork::FindSlot(AdFormat format, const std::string& unit) {
  for (Slot& slot : slots_)
    if (slot.format == format && slot.unit == unit) return &slot;
  return nullptr;
}

const AdNetwork::Slot* AdNetwork::FindSlot(AdFormat format, const std::string& unit) const {
  for (const Slot& slot : slots_)
    if (slot.format == format && slot.unit == unit) return &slot;
  return nullptr;
}

bool AdNetwork::Draw(float probability) {
  // Certain outcomes return without drawing, so a probability of 0 or 1 leaves the random sequence
  // where it was.
  if (probability <= 0) return false;
  if (probability >= 1) return true;
  return std::uniform_real_distribution<float>(0.0f, 1.0f)(random_) < probability;
}

void AdNetwork::Load(AdFormat format, const std::string& unit) {
  if (!initialised_ || unit.empty()) return;
  Slot* slot = FindSlot(format, unit);
  if (!slot) {
    slots_.push_back({format, unit});
    // Taken after push_back, which may move the slots and would leave an older pointer dangling.
    slot = &slots_.back();
  }
  // A failed load or a show returns the slot to Empty, which is what lets the same unit load
  // again.
  if (slot->state != Slot::State::Empty) return;
  slot->state = Slot::State::Loading;
  slot->secondsLeft = settings_.loadSeconds;
}

bool AdNetwork::IsReady(AdFormat format, const std::string& unit) const {
  const Slot* slot = FindSlot(format, unit);
  return slot && slot->state == Slot::State::Ready;
}

void AdNetwork::Show(AdFormat format, const std::string& unit) {
  Slot* slot = FindSlot(format, unit);
  bool ready = slot && slot->state == Slot::State::Ready;
  // Short-circuiting keeps the random draw for a ready ad with the screen free; the other refusals
  // consume no random number.
  if (!ready || shown_ || Draw(settings_.displayFailureProbability)) {
    if (slot) slot->state = Slot::State::Empty;  // a failed show spends the ad, as a real SDK does
    queue_.push_back({Pending::Kind::DisplayFailed, format, unit});
    return;
  }
  // Emptied as the ad goes up, so the next one for this unit can load while this one plays.
  slot->state = Slot::State::Empty;
  shown_ = ShownAd{format, unit, std::max(settings_.countdownSeconds, 0.0f), false};
  queue_.push_back({Pending::Kind::Displayed, format, unit});
}

void AdNetwork::Close() {
  if (!shown_) return;
  // The event copies format and unit before reset destroys them.
  queue_.push_back({Pending::Kind::Hidden, shown_->format, shown_->unit});
  shown_.reset();
}

void AdNetwork::Click() {
  if (shown_) queue_.push_back({Pending::Kind::Clicked, shown_->format, shown_->unit});
}

void AdNetwork::CreateBanner(const std::string& unit) {
  if (!initialised_ || unit.empty()) return;
  bannerUnit_ = unit;
}

void AdNetwork::ShowBanner(const std::string& unit) {
  if (unit.empty() || unit != bannerUnit_) return;
  bannerVisible_ = true;
  // The flag is never cleared, so hiding and showing the banner again queues no second event.
  if (!bannerLoaded_) {
    bannerLoaded_ = true;
    queue_.push_back({Pending::Kind::Banner, AdFormat::Banner, unit});
  }
}

void AdNetwork::HideBanner(const std::string& unit) {
  if (unit == bannerUnit_) bannerVisible_ = false;
}

void AdNetwork::Advance(float seconds) {
  // A negative length counts as zero, so countdowns never run backwards.
  seconds = std::max(seconds, 0.0f);
  if (initialising_) {
    initSecondsLeft_ -= seconds;
    if (initSecondsLeft_ <= 0) {
      initialising_ = false;
      initialised_ = true;
      queue_.push_back({Pending::Kind::Initialised, AdFormat::Interstitial, ""});
    }
  }
  for (Slot& slot : slots_) {
    if (slot.state != Slot::State::Loading) continue;
    slot.secondsLeft -= seconds;
    // With loadSeconds 1.0 and calls of 0.4 s, about 0.6, then 0.2, then -0.2 remain, so the
    // result comes on the third call.
    if (slot.secondsLeft > 0) continue;
    bool filled = Draw(settings_.fillProbability);
    slot.state = filled ? Slot::State::Ready : Slot::State::Empty;
    queue_.push_back({filled ? Pending::Kind::Loaded : Pending::Kind::LoadFailed, slot.format, slot.unit});
  }
  // A countdown already at zero skips this block, so the reward is granted once per ad.
  if (shown_ && shown_->secondsLeft > 0) {
    // Clamping makes the countdown end on exactly zero, which the equality test below relies on.
    shown_->secondsLeft = std::max(0.0f, shown_->secondsLeft - seconds);
    if (shown_->secondsLeft == 0) {
      if (shown_->format == AdFormat::Rewarded) {
        shown_->rewardGranted = true;
        queue_.push_back({Pending::Kind::Reward, AdFormat::Rewarded, shown_->unit});
      }
      // Close comes after the reward is queued, so the listener hears of the reward before the ad
      // is hidden.
      if (settings_.autoClose) Close();
    }
  }
  // Handlers may call back into the network; what they cause is delivered on a later Advance.
  std::vector<Pending> due;
  // Swapping also keeps the loop's vector fixed while handlers push new events to queue_.
  due.swap(queue_);
  for (const Pending& event : due) Deliver(event);
}

void AdNetwork::Deliver(const Pending& event) {
  const AdNetworkListener& l = listener_;
  auto call = [&](const std::function<void(const std::string&)>& handler) {
    // Calling an empty std::function would throw, so an event without a handler is dropped.
    if (handler) handler(event.unit);
  };
  bool interstitial = event.format == AdFormat::Interstitial;
  switch (event.kind) {
    case Pending::Kind::Initialised:
      if (l.initialised) l.initialised(settings_.consentDialogState);
      break;
    case Pending::Kind::Loaded:
      call(interstitial ? l.interstitialLoaded : l.rewardedLoaded);
      break;
    case Pending::Kind::LoadFailed:
      call(interstitial ? l.interstitialLoadFailed : l.rewardedLoadFailed);
      break;
    case Pending::Kind::DisplayFailed:
      call(interstitial ? l.interstitialDisplayFailed : l.rewardedDisplayFailed);
      break;
    case Pending::Kind::Displayed:
      call(interstitial ? l.interstitialDisplayed : l.rewardedDisplayed);
      break;
    case Pending::Kind::Clicked:
      call(event.format == AdFormat::Banner ? l.bannerClicked
                                            : (interstitial ? l.interstitialClicked : l.rewardedClicked));
      break;
    case Pending::Kind::Hidden:
      call(interstitial ? l.interstitialHidden : l.rewardedHidden);
      break;
    case Pending::Kind::Reward:
      call(l.rewardReceived);
      break;
    case Pending::Kind::Banner:
      call(l.bannerLoaded);
      break;
  }
}

}  // namespace engine
