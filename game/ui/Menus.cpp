#include "game/ui/Menus.h"

#include "game/core/Game.h"

ENGINE_REFLECT(MenuHome) { t.Operation("Play", &MenuHome::Play); }

void MenuHome::Play() {
  if (GAME) GAME->SetState(GAME->AbFakeMultiplayer() ? Game::States::WaitingForPlayers : Game::States::Playing);
}
ENGINE_REFLECT(MenuWaitingForPlayers) {}
ENGINE_REFLECT(MenuKillCounter) {}
ENGINE_REFLECT(MenuGame) {
  t.Field("uiScorePanel", &MenuGame::uiScorePanel);
  t.Field("uiArrows", &MenuGame::uiArrows);
}
ENGINE_REFLECT(MenuWin) { t.Field("menuKillCounter", &MenuWin::menuKillCounter); }
ENGINE_REFLECT(UiScorePanel) {}
ENGINE_REFLECT(UIArrows) {}
ENGINE_REFLECT(ShowMessages) {}
