/*
 * Drives the screens from one game to the next and keeps the account of each game. State events
 * bracket a game: Playing captures its level, arena and start time, and Win makes EndGame write
 * the summary, whose count also decides finished(). Independently, Update polls the current state,
 * enforces the time limit and, when drive is set, hands the screen's button names to PressOn.
 * PressOn works on a cached button list and shares one waiting button and timestamp across all
 * screens, so whatever clears that handle restarts the press delay.
 */
#include "game/ai/AutoPlay.h"

#include <cstdio>

#include <spdlog/spdlog.h>

#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "engine/ui/Button.h"
#include "game/characters/Character.h"
#include "game/core/DataManager.h"
#include "game/core/Map.h"
#include "game/core/Player.h"
#include "game/core/ResourcesManager.h"
#include "game/core/VDManager.h"
#include "game/services/AdsManager.h"
#include "game/services/GdprManager.h"
#include "game/ui/Menus.h"

ENGINE_REFLECT(AutoPlay) {
  t.Field("games", &AutoPlay::games);
  t.Field("gameTimeLimit", &AutoPlay::gameTimeLimit);
  t.Field("drive", &AutoPlay::drive);
}

void AutoPlay::Awake() {
  VDBehaviour::Awake();
  if (GAME) {
    _subscribedGame = GAME;
    _subscription = GAME->onStateChanged.Subscribe([this](Game::States s) { OnGameStateChanged(s); });
  }
}

void AutoPlay::OnDestroy() {
  VDBehaviour::OnDestroy();
  if (Game* game = _subscribedGame.Get()) game->onStateChanged.Unsubscribe(_subscription);
}

// [SECTION] Games

void AutoPlay::OnGameStateChanged(Game::States state) {
  if (state == Game::States::Playing) {
    // Level and arena are captured at the start, so the summary still names what was played if
    // either value changes before the end.
    _gameLevel = DATAMANAGER ? DATAMANAGER->GetLevel() : DataManager::DEFAULT_LEVEL;
    _gameArena = RESOURCESMANAGER ? RESOURCESMANAGER->GetMapPath() : "";
    _gameStart = engine::Time::time();
    _timedOut = false;
  } else if (state == Game::States::Win) {
    EndGame();
  }
}

void AutoPlay::EndGame() {
  Map* arena = GAME ? GAME->map() : nullptr;
  Character* mine = PLAYER ? PLAYER->character() : nullptr;
  int alive = arena ? arena->GetNbCharacterAlive() : 0;
  bool mineAlive = mine && mine->isAlive();
  bool won = alive == 1 && mineAlive;
  const char* result = _timedOut ? "timeout" : won ? "win" : "loss";
  // With the fighter dead and 3 others alive the place is 4; on a timeout with 3 alive, the
  // fighter among them, it is 3.
  int place = mineAlive ? alive : alive + 1;
  int kills = mine ? static_cast<int>(mine->infos().score) : 0;
  char time[32];
  std::snprintf(time, sizeof time, "%.1f", engine::Time::time() - _gameStart);
  // The number is taken before the line is stored, so the first game reads 0 + 1 = 1.
  std::string line = "game " + std::to_string(gamesPlayed() + 1) + " level " + std::to_string(_gameLevel) + " arena " +
                     _gameArena + " result " + result + " place " + std::to_string(place) + " kills " +
                     std::to_string(kills) + " time " + time;
  _summaries.push_back(line);
  if (onSummary) onSummary(line);
}

// [SECTION] Every frame

void AutoPlay::Update() {
  if (!GAME || finished()) return;
  Game::States state = GAME->state();
  float now = engine::Time::unscaledTime();
  // Both timers belong to one screen: a state change restarts the missing-button wait, allows one
  // new warning and drops the button being waited on.
  if (state != _screenState) {
    _screenState = state;
    _screenSince = now;
    _missingLogged = false;
    _waitingButton = nullptr;
  }

  if (state == Game::States::Playing) {
    // Checked before the drive test, so the limit also ends games a person plays. With the default
    // limit, overTime needs 600 s of game clock and stalled needs 600 + 120 = 720 s of real time.
    const bool overTime = engine::Time::time() - _gameStart >= gameTimeLimit;
    const bool stalled = now - _screenSince >= gameTimeLimit + STALLED_CLOCK_MARGIN;
    if (overTime || stalled) {
      // Set before the state change, because EndGame reads it when Win is announced.
      _timedOut = true;
      if (overTime) {
        engine::Trace::Event("timeout", {{"limit", gameTimeLimit}});
      } else {
        spdlog::warn("autoplay: the game clock has stood still (time scale {}); ending the game",
                     engine::Time::timeScale());
        engine::Trace::Event("timeout", {{"limit", gameTimeLimit}, {"clock", "stopped"}});
        // Without this the stopped clock would carry over into the end screen and the next game.
        engine::Time::SetTimeScale(1);
      }
      GAME->SetState(Game::States::Win);
      return;
    }
  }
  if (!drive) return;

  // Under an ad the screen's buttons are covered, as they are for a player: wait for the ad to end
  // (headless ads close by themselves), then give the button its full PRESS_DELAY again.
  if (AdOnScreen()) {
    _waitingButton = nullptr;
    return;
  }

  // The ads consent question comes before anything else on a first launch; autoplay declines it,
  // as it declines every offer.
  if (Vandrel::GameUtils::VDManager* root = vdManager())
    if (Vandrel::GameUtils::GdprManager* gdpr = root->gdprManager(); gdpr && gdpr->isShown()) {
      // Returns whether or not the press has happened yet, so no button of the screen behind is
      // tried while the question is shown.
      PressOn(&gdpr->gameObject(), {"bNoThanks"});
      return;
    }

  switch (state) {
    case Game::States::Home: {
      MenuHome* home = GAME->menuHome.Get();
      // PressOn is false only when neither button exists; a hidden or still growing one gives true
      // and holds back the fallback. The fallback runs again on later frames while the state stays
      // Home, and _missingLogged keeps the warning to one.
      if (!PressOn(home ? &home->gameObject() : nullptr, {"bNo", "bPlay"}) &&
          now - _screenSince >= MISSING_BUTTON_WAIT) {
        if (!_missingLogged) spdlog::warn("autoplay: the home screen has no bPlay; starting the game as it would");
        _missingLogged = true;
        if (home)
          home->Play();
        else
          GAME->SetState(Game::States::Playing);
      }
      break;
    }
    case Game::States::Playing: {
      MenuGame* inGame = GAME->menuGame.Get();
      // The result is ignored, since a game without this offer on screen is the normal case and
      // needs no fallback.
      PressOn(inGame ? &inGame->gameObject() : nullptr, {"bNoThanks"});
      break;
    }
    case Game::States::Win: {
      MenuWin* end = GAME->menuWin.Get();
      if (!PressOn(end ? &end->gameObject() : nullptr, {"bNextRank"}) && now - _screenSince >= MISSING_BUTTON_WAIT) {
        if (!_missingLogged) spdlog::warn("autoplay: the end screen has no bNextRank; going Home as it would");
        _missingLogged = true;
        GAME->SetState(Game::States::Home);
      }
      break;
    }
    case Game::States::WaitingForPlayers:
    case Game::States::None:
      break;
  }
}

bool AutoPlay::AdOnScreen() const {
  Vandrel::GameUtils::VDManager* root = vdManager();
  Vandrel::GameUtils::AdsManager* ads = root ? root->adsManager() : nullptr;
  return ads && ads->network() && ads->network()->current().has_value();
}

namespace {
// Every button name the driver ever presses (the list in AutoPlay.h).
bool IsPressedName(const std::string& name) {
  for (const char* pressed : {"bNo", "bPlay", "bNoThanks", "bNextRank"})
    if (name == pressed) return true;
  return false;
}

// The buttons on objects with a pressed name, in the order GetComponentsInChildren(true) gives.
void ListPressedButtons(const engine::GameObject& object, std::vector<engine::Handle<engine::Button>>& out) {
  if (IsPressedName(object.name()))
    for (engine::Button* b : object.GetComponents<engine::Button>()) out.emplace_back(b);
  for (const auto& child : object.children()) ListPressedButtons(*child, out);
}
}  // namespace

// The returned reference is to the shared cache, and its contents are replaced by the next call
// that lists again. A button created after a listing can go unseen for up to BUTTON_LIST_REFRESH.
const std::vector<engine::Handle<engine::Button>>& AutoPlay::ButtonsOf(engine::GameObject& screen) {
  const float now = engine::Time::unscaledTime();
  if (_buttonsOf.Get() != &screen || now - _buttonsListedAt >= BUTTON_LIST_REFRESH) {
    _buttons.clear();
    ListPressedButtons(screen, _buttons);
    _buttonsOf = &screen;
    _buttonsListedAt = now;
  }
  return _buttons;
}

bool AutoPlay::PressOn(engine::GameObject* screen, std::initializer_list<const char*> names) {
  if (!screen) return false;
  bool exists = false;
  engine::Button* shown = nullptr;
  for (const char* name : names) {
    for (const engine::Handle<engine::Button>& handle : ButtonsOf(*screen)) {
      engine::Button* b = handle.Get();
      // A cached handle turns null when its button is destroyed between two listings.
      if (!b || b->gameObject().name() != name) continue;
      exists = true;
      // The scale is compared with 0.99 rather than 1, so a grow animation that ends slightly
      // short still counts as finished.
      bool fullSize = b->transform().localScale().x >= 0.99f && b->transform().localScale().y >= 0.99f;
      if (b->isActiveAndEnabled() && b->interactable && fullSize) {
        shown = b;
        break;
      }
    }
    // Earlier names win: a shown bNo is taken before bPlay is looked at, while a hidden bNo lets
    // the search go on.
    if (shown) break;
  }
  float now = engine::Time::unscaledTime();
  if (!shown) {
    // Forgetting the button makes one that disappears and returns wait the full delay again.
    _waitingButton = nullptr;
    return exists;
  }
  if (_waitingButton.Get() != shown) {
    _waitingButton = shown;
    _shownSince = now;
  }
  if (now - _shownSince >= PRESS_DELAY) {
    // Cleared so that a button still shown after the click waits another PRESS_DELAY instead of
    // being clicked every frame. First seen at 10.0 s, it is clicked at 10.5 s and no sooner than
    // 11.0 s again.
    _waitingButton = nullptr;
    shown->Click();
  }
  return true;
}
