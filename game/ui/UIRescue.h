#pragma once
// UIRescue: the rescue offer on the player's fighter's fatal blow. The fighter's death stops the
// game clock, takes control away and calls Display(callback); the prompt counts down on real time
// (the game clock is stopped), offers a rewarded ad (bYes, interactable only while one is ready)
// and a decline (bNoThanks). Hide(done) is the one way the callback is called: true when the ad's
// reward was earned (the fighter is revived), false when declined, when the ad was closed early,
// or when the countdown ran out.
//
// Countdown: the number reads `seconds` for 0.99 s, then one less every second, and the prompt
// closes with false at seconds + 0.99 s (5.99 s with the defaults) when `leaveWhenFinish` is on —
// but never under an ad: while one plays the prompt stays open and closes with the ad's result.

#include <functional>

#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/core/AMenu.h"

class UIRescue : public AMenu {
  ENGINE_COMPONENT(UIRescue, AMenu)

 public:
  int seconds = 5;  ///< [Units: whole seconds] length of the countdown
  bool leaveWhenFinish = true;
  engine::Handle<engine::UiImage> iGauge;
  engine::Handle<engine::Text> tNumber;
  engine::Handle<engine::Button> bYes;
  engine::Handle<engine::Button> bNoThanks;

  using AMenu::Display;
  using AMenu::Hide;
  /// Opens the prompt for one decision.
  void Display(std::function<void(bool)> action);
  /// Closes the prompt and calls the stored callback once with `done`.
  void Hide(bool done);

  /// bYes: asks for the rewarded ad.
  void Yes();
  /// bNoThanks: declines.
  void NoThanks() { Hide(false); }

  float timer() const { return _timer; }
  bool canHide() const { return _canHide; }

 protected:
  void Awake() override;
  void Update() override;

 private:
  float _timer = 0;
  bool _canHide = true;
  std::function<void(bool)> _action;
};
