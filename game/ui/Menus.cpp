#include "game/ui/Menus.h"

ENGINE_REFLECT(MenuHome) {}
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
