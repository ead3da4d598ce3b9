#pragma once
// MenuWaitingForPlayers: the lobby. While it is visible a row of dots grows by one every 0.5 s of
// game clock (".", "..", ...), from the moment it shows; hiding it stops the row and empties it.
// Back offers an interstitial, then returns to Home.

#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/core/AMenu.h"

class MenuWaitingForPlayers : public AMenu {
  ENGINE_COMPONENT(MenuWaitingForPlayers, AMenu)

 public:
  static constexpr float DOTS_PERIOD = 0.5f;  ///< [Units: s of game clock]

  engine::Handle<engine::Button> bBack;
  engine::Handle<engine::Text> description;
  engine::Handle<engine::Text> dots;

  /// One tick: `_i + 1` dots, then `_i` grows.
  void SetDots();
  int dotCount() const { return _i; }

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  int _i = 0;
};
