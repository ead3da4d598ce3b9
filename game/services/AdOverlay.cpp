/*
 * Shows the network's current ad as a card built in code. Start finds the AdsManager, builds the
 * card and keeps handles to the parts that change; Refresh then copies the ad's state into them
 * every frame. The buttons only report to the network: closing does not hide the card directly,
 * Refresh does so once the network has no current ad.
 */
#include "game/services/AdOverlay.h"

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/services/AdsManager.h"
#include "game/ui/UiBuilder.h"

namespace Vandrel::GameUtils {

ENGINE_REFLECT(AdOverlay) {}

void AdOverlay::Start() {
  _ads = GetComponent<AdsManager>();
  Build();
  // Refreshing straight after the build hides the new card at once when no ad is running.
  Refresh();
}

void AdOverlay::Update() { Refresh(); }

bool AdOverlay::isShown() const { return _root && _root->activeSelf(); }

void AdOverlay::Build() {
  using namespace UiBuilder;
  engine::GameObject& root = Element(gameObject(), "AdOverlay", {0, 0}, {1, 1});
  MakeCanvas(root, 100);
  // The advertised game: a sunny farm puzzle, drawn with the UI's own shapes.
  Image(root, {0.47f, 0.80f, 0.98f, 1});
  Image(Element(root, "Hills", {0, 0}, {1, 0.42f}), {0.42f, 0.78f, 0.32f, 1});
  Image(Element(root, "Sun", {0.78f, 0.80f}, {0.78f, 0.80f}, {0, 0}, {300, 300}), {1, 0.86f, 0.3f, 1},
        engine::ImageShape::Circle);
  engine::GameObject& barn = Element(root, "Barn", {0.5f, 0.42f}, {0.5f, 0.42f}, {0, 180}, {520, 380});
  Image(barn, {0.86f, 0.22f, 0.2f, 1}, engine::ImageShape::RoundedRect, 30);
  Image(Element(barn, "Door", {0.5f, 0}, {0.5f, 0}, {0, 110}, {180, 220}), {1, 0.95f, 0.85f, 1},
        engine::ImageShape::RoundedRect, 20);
  // The offsets come out as -300, 0 and 300, so the 200-wide circles sit in a centred row with
  // gaps of 100.
  for (int i = 0; i < 3; ++i) {
    static const engine::Color kFruit[3] = {{1, 0.55f, 0.1f, 1}, {0.95f, 0.2f, 0.45f, 1}, {0.6f, 0.3f, 0.9f, 1}};
    Image(Element(root, "Fruit" + std::to_string(i), {0.5f, 0.25f}, {0.5f, 0.25f}, {(i - 1) * 300.0f, 0}, {200, 200}),
          kFruit[i], engine::ImageShape::Circle);
  }
  Label(Element(root, "Name", {0.5f, 0.7f}, {0.5f, 0.7f}, {0, 0}, {1100, 200}), "SUNNY ORCHARD", 140,
        {1, 0.98f, 0.9f, 1});
  Label(Element(root, "Pitch", {0.5f, 0.62f}, {0.5f, 0.62f}, {0, 0}, {1100, 120}), "Match fruit, grow your farm!", 70);
  engine::Button& install =
      LabelledButton(root, "bInstall", {0.5f, 0.1f}, {0, 0}, {720, 200}, "PLAY FREE", {0.24f, 0.86f, 0.52f, 1});
  // The callbacks capture a handle rather than this and test every link, so a tap does nothing
  // once the overlay, the manager or the network is gone.
  engine::Handle<AdOverlay> self(this);
  install.onClick.Subscribe([self] {
    if (self && self->_ads && self->_ads->network()) self->_ads->network()->Click();
  });
  engine::GameObject& badge = Element(root, "Countdown", {0, 1}, {0, 1}, {60, -60}, {420, 130}, {0, 1});
  Image(badge, {0.05f, 0.07f, 0.15f, 0.7f}, engine::ImageShape::RoundedRect, 40);
  engine::GameObject& countdown = Element(badge, "Text", {0, 0}, {1, 1});
  _countdown = &Label(countdown, "", 64);
  engine::Button& close =
      LabelledButton(root, "bClose", {1, 1}, {-200, -125}, {320, 130}, "CLOSE", {0.05f, 0.07f, 0.15f, 0.85f});
  close.onClick.Subscribe([self] {
    if (self && self->_ads && self->_ads->network()) self->_ads->network()->Close();
  });
  _close = &close;
  _closeLabel = close.gameObject().GetComponentInChildren<engine::Text>(true);
  _root = &root;
}

void AdOverlay::Refresh() {
  if (!_root) return;
  engine::AdNetwork* network = _ads ? _ads->network() : nullptr;
  // Null stands both for no network and for no current ad, so the two cases hide the card alike.
  const auto* ad = network && network->current() ? &*network->current() : nullptr;
  if (_root->activeSelf() != (ad != nullptr)) _root->SetActive(ad != nullptr);
  if (!ad) return;
  // Rounded up so that the count reaches 0 only when the time is up: 4.2 s left reads 5, 0.3 s
  // reads 1.
  int seconds = static_cast<int>(std::ceil(ad->secondsLeft));
  bool rewarded = ad->format == engine::AdFormat::Rewarded;
  // A rewarded ad changes its text on rewardGranted, not on the clock, while an interstitial drops
  // its number at zero and reads just "Ad".
  if (_countdown)
    _countdown->text = rewarded ? (ad->rewardGranted ? "Reward earned" : "Reward in " + std::to_string(seconds))
                                : (seconds > 0 ? "Ad  " + std::to_string(seconds) : "Ad");
  // Set on every refresh, because the same button serves both formats and must be hidden again
  // when an interstitial follows a rewarded ad.
  if (_close) _close->gameObject().SetActive(rewarded || ad->secondsLeft <= 0);
  if (_closeLabel) _closeLabel->text = rewarded && ad->rewardGranted ? "COLLECT" : "CLOSE";
}

}  // namespace Vandrel::GameUtils
