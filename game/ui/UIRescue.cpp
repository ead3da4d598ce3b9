/*
 * Runs one yes-or-no decision: Display stores the callback and starts the timer, Update drains it,
 * and a button, the ad's result or the timeout ends in Hide, which hands over the answer. _canHide
 * links Yes to Update: it is off from the ad request until the result, which holds back the
 * timeout. Without an ads manager Yes answers false at once.
 */
#include "game/ui/UIRescue.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Clock.h"
#include "engine/core/Trace.h"
#include "game/core/VDManager.h"
#include "game/services/AdsManager.h"

ENGINE_REFLECT(UIRescue) {
  t.Field("seconds", &UIRescue::seconds);
  t.Field("leaveWhenFinish", &UIRescue::leaveWhenFinish);
  t.Field("iGauge", &UIRescue::iGauge);
  t.Field("tNumber", &UIRescue::tNumber);
  t.Field("bYes", &UIRescue::bYes);
  t.Field("bNoThanks", &UIRescue::bNoThanks);
  t.Operation("Yes", &UIRescue::Yes);
  t.Operation("NoThanks", &UIRescue::NoThanks);
}

namespace {
Vandrel::GameUtils::AdsManager* Ads() {
  auto* root = Vandrel::GameUtils::VDManager::instance.Get();
  return root ? root->adsManager() : nullptr;
}
}  // namespace

void UIRescue::Awake() {
  VDBehaviour::Awake();
  engine::Handle<UIRescue> self(this);
  if (bYes)
    bYes->onClick.Subscribe([self] {
      if (self) self->Yes();
    });
  if (bNoThanks)
    bNoThanks->onClick.Subscribe([self] {
      if (self) self->NoThanks();
    });
}

void UIRescue::Yes() {
  _canHide = false;
  engine::Handle<UIRescue> self(this);
  auto done = [self](bool earned) {
    if (!self) return;
    self->_canHide = true;
    self->Hide(earned);
  };
  if (auto* ads = Ads())
    ads->ShowRewarded(done);
  else
    done(false);
}

void UIRescue::Display(std::function<void(bool)> action) {
  AMenu::Display();
  _action = std::move(action);
  _canHide = true;
  _timer = static_cast<float>(seconds) + 0.99f;
  if (tNumber) tNumber->text = std::to_string(static_cast<int>(_timer));
  if (iGauge) iGauge->fillAmount = 1;
  engine::Trace::Event("rescue", {{"stage", "offer"}});
}

void UIRescue::Hide(bool done) {
  AMenu::Hide();
  engine::Trace::Event("rescue", {{"stage", "answer"}, {"saved", done}});
  // The callback leaves the member before it runs, so a second Hide finds nothing to call, and a
  // callback that opens the prompt again keeps the new one it stored.
  std::function<void(bool)> action = std::move(_action);
  _action = nullptr;
  if (action) action(done);
}

void UIRescue::Update() {
  auto* ads = Ads();
  if (bYes) bYes->interactable = ads && ads->IsRewardBasedVideo();
  if (_timer <= 0) return;
  // Clamping lands the timer on exactly 0, which the timeout test below relies on. The early
  // return above then skips that test in later frames, so after a timeout held back by an ad, the
  // ad's result closes the prompt.
  _timer = std::max(0.0f, _timer - engine::Time::unscaledDeltaTime());
  if (tNumber) tNumber->text = std::to_string(static_cast<int>(std::floor(_timer)));
  if (iGauge) iGauge->fillAmount = _timer / (static_cast<float>(seconds) + 0.99f);
  if (_timer == 0 && leaveWhenFinish && _canHide) Hide(false);
}
