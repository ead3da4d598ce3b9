#pragma once
// MenuWin: the end-of-game screen. Display() shows it, shows the rank panel 1 s of game clock
// later and keeps bNext hidden (the way on is the rank panel's button). It also plays the kill
// counter: the gauge of kills towards the next weapon fills with the game's kills. Hide() hides
// the screen and the rank panel; Game hides every screen through it on each state change.

#include <string>

#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "game/core/AMenu.h"

class MenuRank;
class MenuUnlock;
class MenuKillCounter;

class MenuWin : public AMenu {
  ENGINE_COMPONENT(MenuWin, AMenu)

 public:
  static constexpr float RANK_DELAY = 1;  ///< [Units: s of game clock]

  engine::Handle<engine::Button> bNext;
  engine::Handle<MenuRank> menuRank;
  engine::Handle<MenuUnlock> menuUnlock;
  engine::Handle<MenuKillCounter> menuKillCounter;

  void Display() override;
  void Hide() override;
  void DisplayMenuRank();
  /// The rank button's label: the translation of `text` ("Next" after a win, "Retry" after a loss).
  void SetButtonText(const std::string& text);
  /// The label last asked for (before translation).
  const std::string& buttonText() const { return _buttonText; }

 protected:
  void Start() override;

 private:
  std::string _buttonText;
};
