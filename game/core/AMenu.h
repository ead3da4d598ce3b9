#pragma once
// AMenu: the base of every screen and panel. Display() shows the menu by activating its own object
// (and so everything under it); Hide() deactivates it. Screens override them to add transitions.
// A hidden screen gets no frame updates and no button presses.

#include <functional>

#include "game/core/VDBehaviour.h"

class AMenu : public VDBehaviour {
  ENGINE_COMPONENT(AMenu, VDBehaviour)

 public:
  virtual void Display();
  virtual void Hide();

  /// How every button that leaves a screen goes: it offers an interstitial first and makes its
  /// change in the completion, which always runs (at once when no ad shows, else when it closes).
  /// Without an ads manager the change happens at once.
  static void LeaveThroughInterstitial(std::function<void()> change);

 protected:
  AMenu() = default;
};
