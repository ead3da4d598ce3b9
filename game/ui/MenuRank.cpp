/*
 * Turns the number of fighters still alive into a badge and pops the badge and the button in.
 * Display reads the arena and the player at the moment it runs, so both must already hold the
 * final result. The button's label is set separately, through SetButtonText.
 */
#include "game/ui/MenuRank.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"
#include "game/characters/Character.h"
#include "game/core/Game.h"
#include "game/core/Map.h"
#include "game/core/Player.h"
#include "game/core/ResourcesManager.h"

ENGINE_REFLECT(MenuRank) {
  t.Field("bNextRank", &MenuRank::bNextRank);
  t.Field("rank", &MenuRank::rank);
}

void MenuRank::Start() {
  if (bNextRank)
    bNextRank->onClick.Subscribe([] {
      LeaveThroughInterstitial([] {
        if (GAME) GAME->SetState(Game::States::Home);
      });
    });
}

// A dead player is not in the count, so with 5 alive, five fighters finished ahead and index 5 is
// the sixth-place badge.
int MenuRank::RankIndex(int alive, bool playerAlive) {
  if (alive == 1) return playerAlive ? 0 : 1;
  return alive;
}

void MenuRank::Display() {
  AMenu::Display();
  // Both start at scale 0 so that neither shows before its delayed tween below.
  if (bNextRank) bNextRank->transform().SetLocalScale(glm::vec3(0));
  if (rank) rank->transform().SetLocalScale(glm::vec3(0));
  Map* arena = GAME ? GAME->map() : nullptr;
  int alive = arena ? arena->GetNbCharacterAlive() : 0;
  Character* mine = PLAYER ? PLAYER->character() : nullptr;
  int index = RankIndex(alive, mine && mine->isAlive());
  if (rank) {
    if (RESOURCESMANAGER) rank->sprite = RESOURCESMANAGER->GetRankSprite(index);
    engine::TweenScale(rank->transform(), glm::vec3(1), 0.5f).SetDelay(1).SetEase(engine::Ease::OutBounce);
  }
  if (bNextRank) engine::TweenScale(bNextRank->transform(), glm::vec3(1), 0.5f).SetDelay(2);
}

void MenuRank::SetButtonText(const std::string& text) {
  if (!bNextRank) return;
  if (auto* label = bNextRank->gameObject().GetComponentInChildren<engine::Text>(true)) label->text = text;
}
