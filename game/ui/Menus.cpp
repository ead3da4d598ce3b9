#include "game/ui/Menus.h"

#include "engine/ui/Slider.h"
#include "game/core/Game.h"
#include "game/core/Player.h"

ENGINE_REFLECT(MenuHome) { t.Operation("Play", &MenuHome::Play); }

void MenuHome::Play() {
  if (GAME) GAME->SetState(GAME->AbFakeMultiplayer() ? Game::States::WaitingForPlayers : Game::States::Playing);
}
ENGINE_REFLECT(MenuWaitingForPlayers) {}
ENGINE_REFLECT(MenuKillCounter) {
  t.Field("oldSlider", &MenuKillCounter::oldSlider);
  t.Field("newSlider", &MenuKillCounter::newSlider);
}

void MenuKillCounter::Awake() {
  AMenu::Awake();
  for (engine::Slider* gauge : {oldSlider.Get(), newSlider.Get()})
    if (gauge) gauge->maxValue = static_cast<float>(Player::KILLS_NEEDED);
}

void MenuKillCounter::Reset() {
  // The panel may not have been created yet (the end-of-game screen is hidden until a game ends):
  // the gauges get their maximum here too, or the count would be clamped to the default range.
  const float kills = PLAYER ? static_cast<float>(PLAYER->kills) : 0.0f;
  for (engine::Slider* gauge : {oldSlider.Get(), newSlider.Get()}) {
    if (!gauge) continue;
    gauge->maxValue = static_cast<float>(Player::KILLS_NEEDED);
    gauge->SetValue(kills);
  }
}
ENGINE_REFLECT(MenuGame) {
  t.Field("uiScorePanel", &MenuGame::uiScorePanel);
  t.Field("uiArrows", &MenuGame::uiArrows);
}
ENGINE_REFLECT(MenuWin) { t.Field("menuKillCounter", &MenuWin::menuKillCounter); }
ENGINE_REFLECT(UiScorePanel) {}
ENGINE_REFLECT(UIArrows) {}
ENGINE_REFLECT(ShowMessages) {}
