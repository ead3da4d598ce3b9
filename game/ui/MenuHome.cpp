#include "game/ui/MenuHome.h"

#include "engine/core/GameObject.h"
#include "game/core/DataManager.h"
#include "game/core/Game.h"

ENGINE_REFLECT(MenuHome) {
  t.Field("bPlay", &MenuHome::bPlay);
  t.Field("bSetting", &MenuHome::bSetting);
  t.Field("bonuses", &MenuHome::bonuses);
  t.Operation("Play", &MenuHome::Play);
  t.Operation("Init", &MenuHome::Init);
  t.Operation("HideBonuses", &MenuHome::HideBonuses);
}

void MenuHome::Start() {
  engine::Handle<MenuHome> self(this);
  if (bPlay)
    bPlay->onClick.Subscribe([self] {
      if (self) self->Play();
    });
  if (bSetting) bSetting->gameObject().SetActive(false);  // no settings panel in this build yet
}

void MenuHome::Init() {
  // Without a bonus offer every level goes the carry-over way: no offer, Play shown.
  _bonusAgain = DATAMANAGER && DATAMANAGER->GetLevel() != DataManager::DEFAULT_LEVEL;
  HideBonuses();
  if (bPlay) bPlay->gameObject().SetActive(true);
}

void MenuHome::HideBonuses() {
  if (bonuses) bonuses->SetActive(false);
}

void MenuHome::Play() {
  LeaveThroughInterstitial([] {
    if (GAME) GAME->SetState(GAME->AbFakeMultiplayer() ? Game::States::WaitingForPlayers : Game::States::Playing);
  });
}
