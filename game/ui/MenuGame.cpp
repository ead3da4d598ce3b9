/*
 * Closes the rescue prompt, wires the Back button and starts the repeating ranking refresh in
 * Start. Each refresh rebuilds one list from the arena's living fighters and hands it to the score
 * panel.
 */
#include "game/ui/MenuGame.h"

#include "game/characters/Character.h"
#include "game/core/Game.h"
#include "game/core/Map.h"
#include "game/ui/ComboText.h"
#include "game/ui/UIArrows.h"
#include "game/ui/UIRescue.h"

ENGINE_REFLECT(MenuGame) {
  t.Field("joystick", &MenuGame::joystick);
  t.Field("comboText", &MenuGame::comboText);
  t.Field("bBack", &MenuGame::bBack);
  t.Field("uiRescue", &MenuGame::uiRescue);
  t.Field("uiScorePanel", &MenuGame::uiScorePanel);
  t.Field("uiArrows", &MenuGame::uiArrows);
  t.Operation("UpdateRanking", &MenuGame::UpdateRanking);
}

void MenuGame::Start() {
  if (uiRescue) uiRescue->AMenu::Hide();
  if (bBack)
    bBack->onClick.Subscribe([] {
      LeaveThroughInterstitial([] {
        if (GAME) GAME->SetState(Game::States::Home);
      });
    });
  InvokeRepeating("UpdateRanking", RANKING_PERIOD, RANKING_PERIOD);
}

void MenuGame::UpdateRanking() {
  // With no game or map the list stays empty and the panel still receives it, so old records are
  // not sent again.
  _datas.clear();
  if (Map* arena = GAME ? GAME->map() : nullptr)
    for (Character* fighter : arena->GetCharactersAlive()) _datas.push_back(fighter->infos());
  if (uiScorePanel) uiScorePanel->UpdateRanking(_datas);
}
