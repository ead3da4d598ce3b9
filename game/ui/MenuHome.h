#pragma once
// MenuHome: the home screen — the title, Play and the settings button, with room for the pre-game
// bonus offer. Play offers an interstitial, then starts the game (the lobby first only when the
// fake-multiplayer switch is on).
//
// Init() runs on every entry to Home, after the arena was rebuilt. The bonus offer belongs to a
// later build: until a bonus panel is wired in `bonuses`, Play is always shown. The settings button
// opens the settings panel; this build has none yet, so the button stays hidden.

#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "game/core/AMenu.h"

class MenuHome : public AMenu {
  ENGINE_COMPONENT(MenuHome, AMenu)

 public:
  engine::Handle<engine::Button> bPlay;
  engine::Handle<engine::Button> bSetting;
  /// The bonus offer panel's object (its behaviour comes with the bonus offer).
  engine::Handle<engine::GameObject> bonuses;

  void Init();
  void HideBonuses();
  /// Play's action: an interstitial, then Playing (or the lobby).
  void Play();
  bool bonusAgain() const { return _bonusAgain; }

 protected:
  void Start() override;

 private:
  bool _bonusAgain = false;
};
