/*
 * Turns a change of state into screens, arenas and reports. SetState records and announces the new
 * state, then calls its entry method, and each entry method hides the menus before showing its
 * own. Entering Home rebuilds the world through Reset, which leaves the new arena in _map and the
 * container for spawned objects in _trash. The lobby and the end screen then read the fighters
 * from that arena. Menus, publisher, data store and arena are each checked before use, so a scene
 * lacking some of them still changes state.
 */
#include "game/core/Game.h"

#include "engine/core/Instantiate.h"
#include "engine/core/Random.h"
#include "engine/core/Trace.h"
#include "game/bonuses/BonusManager.h"
#include "game/camera/Cam.h"
#include "game/characters/Character.h"
#include "game/core/DataManager.h"
#include "game/core/Map.h"
#include "game/core/Player.h"
#include "game/core/ResourcesManager.h"
#include "game/core/VDManager.h"
#include "game/core/VdGameObjectExtensions.h"
#include "game/services/SoundManager.h"
#include "game/ui/Menus.h"
#include "game/weapons/WeaponsGeneration.h"

// The operation name "StartPlaying" is the same string that EnterWaitingForPlayers gives to Invoke
// and EnterHome to CancelInvoke, so a rename has to change all of them together.
ENGINE_REFLECT(Game) {
  t.Field("menuHome", &Game::menuHome);
  t.Field("menuWaitingForPlayers", &Game::menuWaitingForPlayers);
  t.Field("menuGame", &Game::menuGame);
  t.Field("menuWin", &Game::menuWin);
  t.Field("showMessages", &Game::showMessages);
  t.Field("weaponsGeneration", &Game::weaponsGeneration);
  t.Field("staticJoystick", &Game::staticJoystick);
  t.Field("dynamicJoystick", &Game::dynamicJoystick);
  t.Field("bonusManager", &Game::bonusManager);
  t.Field("water", &Game::water);
  t.Operation("StartPlaying", &Game::StartPlaying);
  t.Operation("Reset", &Game::Reset);
}

const char* ToString(Game::States state) {
  switch (state) {
    case Game::States::None:
      return "None";
    case Game::States::Home:
      return "Home";
    case Game::States::WaitingForPlayers:
      return "WaitingForPlayers";
    case Game::States::Playing:
      return "Playing";
    case Game::States::Win:
      return "Win";
  }
  // Reached by a value outside the enum, such as a bad integer cast to States.
  return "None";
}

Map* Game::map() const { return _map.Get(); }

bool Game::AbFakeMultiplayer() const {
  auto* publisher = vdManager();
  return publisher && publisher->vdConfig.FakeMultiplayer;
}

void Game::Awake() {
  VDBehaviour::Awake();
  if (menuGame && menuGame->uiArrows) menuGame->uiArrows->gameObject().SetActive(true);
  if (staticJoystick) staticJoystick->SetActive(false);
  if (dynamicJoystick) dynamicJoystick->SetActive(true);
}

// The state starts as None, so this first change to Home is not ignored as a repeat and the first
// arena gets built.
void Game::Start() { GAME->SetState(States::Home); }

void Game::SetState(States value) {
  if (value == _state) return;
  // Stored before the announcement, so a subscriber that asks for state() already reads the new
  // value.
  _state = value;
  engine::Trace::Event("state", {{"state", ToString(value)}});
  onStateChanged.Invoke(value);
  switch (value) {
    case States::Home:
      EnterHome();
      break;
    case States::WaitingForPlayers:
      EnterWaitingForPlayers();
      break;
    case States::Playing:
      EnterPlaying();
      break;
    case States::Win:
      EnterWin();
      break;
    case States::None:
      break;
  }
}

void Game::StartPlaying() { SetState(States::Playing); }

void Game::HideAllMenus() {
  if (menuHome) menuHome->Hide();
  if (menuWaitingForPlayers) menuWaitingForPlayers->Hide();
  if (menuGame) menuGame->Hide();
  if (menuWin) menuWin->Hide();
}

void Game::EnterHome() {
  // Back from the lobby before play began: the game it was about to start is gone with its arena.
  CancelInvoke("StartPlaying");
  // Hiding comes first because it also covers the menu about to be shown; the other way round,
  // that menu would be closed again.
  HideAllMenus();
  if (menuHome) menuHome->Display();
  Reset();
  if (menuHome) menuHome->Init();
}

// Brings the fighters in one by one, as if players were joining. With the lobby on,
// Map::InitCharacters has left the bots inactive; here each fighter gets its own random delay
// before it is switched on.
void Game::EnterWaitingForPlayers() {
  HideAllMenus();
  if (menuWaitingForPlayers) menuWaitingForPlayers->Display();
  if (Map* arena = map()) {
    for (Character* fighter : arena->GetCharacters()) {
      // The callback holds a handle, not a pointer: going back to Home within the delay destroys
      // the arena, and the handle then tests false.
      engine::Handle<engine::GameObject> object = &fighter->gameObject();
      InvokeCallback(engine::Random::Range(1.0f, 4.0f), [object] {
        if (object) object->SetActive(true);
      });
    }
  }
  // Longer than the longest delay above (4 s), so the last fighter has appeared before play
  // starts.
  Invoke("StartPlaying", 4.5f);
}

void Game::EnterPlaying() {
  int level = DATAMANAGER ? DATAMANAGER->GetLevel() : DataManager::DEFAULT_LEVEL;
  if (auto* publisher = vdManager()) publisher->OnGameStarted(level);
  HideAllMenus();
  if (menuGame) menuGame->Display();
}

void Game::EnterWin() {
  Map* arena = map();
  Character* mine = PLAYER ? PLAYER->character() : nullptr;
  // A win needs exactly one living fighter, and it must be the player's. If the last two die
  // together the count is 0, which is a loss.
  bool won = arena && arena->GetNbCharacterAlive() == 1 && mine && mine->isAlive();
  auto* publisher = vdManager();
  int level = DATAMANAGER ? DATAMANAGER->GetLevel() : DataManager::DEFAULT_LEVEL;
  if (won) {
    // The level is advanced before it is reported, so winning level 4 reports and traces 5, while
    // losing it reports 4 and leaves the stored level alone.
    if (DATAMANAGER) level = DATAMANAGER->NextLevel();
    if (publisher) publisher->OnGameFinished(true, level);
  } else {
    if (publisher) publisher->OnGameFinished(false, level);
  }
  const char* button = won ? "Next" : "Retry";  // the end screen's label, logged with the end
  if (menuWin) menuWin->SetButtonText(button);
  engine::Trace::Event("end", {{"result", won ? "win" : "lose"}, {"level", level}, {"button", button}});
  if (publisher && publisher->soundManager()) publisher->soundManager()->PlayEffect(won ? "Win" : "Lose", 1, "", 0.03f);
  HideAllMenus();
  if (menuWin) menuWin->Display();
}

void Game::Reset() {
  // The old arena and everything spawned during the last game go at once, so that nothing made
  // below can find leftovers.
  if (engine::Transform* oldTrash = trash()) {
    engine::DestroyImmediate(&oldTrash->gameObject());
    if (Map* oldMap = map()) engine::DestroyImmediate(&oldMap->gameObject());
  }
  engine::GameObject* container = VdGameObjectExtensions::AddGameObject(gameObject(), "Trash");
  _trash = container ? &container->transform() : nullptr;

  // Cleared first so that, when no template is found, map() gives null and the arena's own reset
  // below is skipped.
  _map = nullptr;
  if (engine::GameObject* arenaTemplate = RESOURCESMANAGER ? RESOURCESMANAGER->GetMap() : nullptr) {
    engine::GameObject* arena = engine::Instantiate(*arenaTemplate, &transform());
    _map = arena->GetComponent<Map>();
    engine::Trace::Event("arena", {{"path", RESOURCESMANAGER->GetMapPath()}});
  } else {
    // Without an arena the game cannot be played, but the screens are still put back to a fresh
    // start below.
    spdlog::error("Game::Reset: the catalogue has no arena for level {}",
                  DATAMANAGER ? DATAMANAGER->GetLevel() : DataManager::DEFAULT_LEVEL);
  }

  // The score panel is emptied before the arena's Reset runs its generators and names the
  // fighters; the arrows are reset after it, when the new fighters are in place.
  if (CAM) CAM->Reset();
  if (menuGame && menuGame->uiScorePanel) menuGame->uiScorePanel->Clean();
  if (Map* fresh = map()) fresh->Reset();
  if (menuGame && menuGame->uiArrows) menuGame->uiArrows->Reset();
  if (menuWin && menuWin->menuKillCounter) menuWin->menuKillCounter->Reset();
}
