#pragma once
// The four top-level screens and the end-of-game panels, as far as the game flow needs them now:
// each one shows and hides through AMenu; their buttons, the bonus offer, the rank panel and the
// kill-counter animation come with the menus.

#include <string>

#include "game/core/AMenu.h"

namespace engine {
class Slider;
}
class UiScorePanel;
class UIArrows;

class MenuHome : public AMenu {
  ENGINE_COMPONENT(MenuHome, AMenu)
 public:
  /// Called by Game right after it displays the home screen and rebuilds the arena.
  void Init() {}
  /// The Play button: starts a game (the interstitial and the bonus offer come with the menus).
  void Play();
};

class MenuWaitingForPlayers : public AMenu {
  ENGINE_COMPONENT(MenuWaitingForPlayers, AMenu)
};

/// The kill-counter panel of the end-of-game screen: two gauges of the player's kills out of
/// Player::KILLS_NEEDED (before and after the game just played). Its animation comes with the menus.
class MenuKillCounter : public AMenu {
  ENGINE_COMPONENT(MenuKillCounter, AMenu)
 public:
  engine::Handle<engine::Slider> oldSlider;
  engine::Handle<engine::Slider> newSlider;
  /// Both gauges show the player's kill count (Player::kills).
  void Reset();

 protected:
  /// Both gauges' maximum is Player::KILLS_NEEDED.
  void Awake() override;
};

class MenuGame : public AMenu {
  ENGINE_COMPONENT(MenuGame, AMenu)
 public:
  engine::Handle<UiScorePanel> uiScorePanel;
  engine::Handle<UIArrows> uiArrows;
};

class MenuWin : public AMenu {
  ENGINE_COMPONENT(MenuWin, AMenu)
 public:
  engine::Handle<MenuKillCounter> menuKillCounter;
  /// The end-of-game button's label ("Next" after a win, "Retry" after a loss).
  void SetButtonText(const std::string& text) { buttonText = text; }
  std::string buttonText;
};

/// The ranking panel of the in-game screen (the live top five comes with the heads-up display).
class UiScorePanel : public VDBehaviour {
  ENGINE_COMPONENT(UiScorePanel, VDBehaviour)
 public:
  /// A fighter's entry in the ranking: its name, colour and score (one point a kill).
  struct PlayerData {
    std::string name;
    engine::Color color;
    float score = 0;
  };
  void Clean() {}
};

/// The arrows on the screen border that point at enemies out of view (they come with the HUD).
class UIArrows : public VDBehaviour {
  ENGINE_COMPONENT(UIArrows, VDBehaviour)
 public:
  void Reset() {}
};

/// On-screen messages (praise words for the player's kills come with the HUD).
class ShowMessages : public VDBehaviour {
  ENGINE_COMPONENT(ShowMessages, VDBehaviour)
};
