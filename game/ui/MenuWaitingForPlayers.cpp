/*
 * Runs the dot row from OnEnable to OnDisable, with _i as the shared tick count.
 */
#include "game/ui/MenuWaitingForPlayers.h"

#include "game/core/Game.h"

ENGINE_REFLECT(MenuWaitingForPlayers) {
  t.Field("bBack", &MenuWaitingForPlayers::bBack);
  t.Field("description", &MenuWaitingForPlayers::description);
  t.Field("dots", &MenuWaitingForPlayers::dots);
  t.Operation("SetDots", &MenuWaitingForPlayers::SetDots);
}

void MenuWaitingForPlayers::Start() {
  if (bBack)
    bBack->onClick.Subscribe([] {
      LeaveThroughInterstitial([] {
        if (GAME) GAME->SetState(Game::States::Home);
      });
    });
}

void MenuWaitingForPlayers::OnEnable() {
  // The repeat first fires after one period, so this call draws the first dot at once.
  SetDots();
  InvokeRepeating("SetDots", DOTS_PERIOD, DOTS_PERIOD);
}

void MenuWaitingForPlayers::OnDisable() {
  CancelInvoke("SetDots");
  // Counting restarts at 0, so the next showing begins with one dot.
  _i = 0;
}

void MenuWaitingForPlayers::SetDots() {
  if (dots) dots->text = std::string(static_cast<size_t>(_i + 1), '.');
  ++_i;
}
