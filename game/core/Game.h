#pragma once
// Game: the single controller of play. It owns the state machine (Home -> Playing -> Win -> Home,
// with the lobby WaitingForPlayers between Home and Playing only when AbFakeMultiplayer() is on),
// announces every change to the subscribers of onStateChanged (synchronously, in the order they
// subscribed) and then runs the new state's entry actions: showing its screen, building a fresh arena
// on Home, reporting the start and end of a game, advancing the level after a win.
//
// Writing the current state again is ignored. Everything spawned during a game goes under `trash`,
// which is destroyed (at once, with the arena) every time Home is entered.

#include "engine/core/Event.h"
#include "engine/core/Transform.h"
#include "game/core/VDBehaviour.h"

class MenuHome;
class MenuWaitingForPlayers;
class MenuGame;
class MenuWin;
class ShowMessages;
class WeaponsGeneration;
class BonusManager;
class Map;

class Game : public VDBehaviour {
  ENGINE_COMPONENT(Game, VDBehaviour)

 public:
  enum class States { None = 0, Home = 1, WaitingForPlayers = 2, Playing = 3, Win = 4 };

  // Scene references.
  engine::Handle<MenuHome> menuHome;
  engine::Handle<MenuWaitingForPlayers> menuWaitingForPlayers;
  engine::Handle<MenuGame> menuGame;
  engine::Handle<MenuWin> menuWin;
  engine::Handle<ShowMessages> showMessages;
  engine::Handle<WeaponsGeneration> weaponsGeneration;
  engine::Handle<engine::GameObject> staticJoystick;
  engine::Handle<engine::GameObject> dynamicJoystick;
  engine::Handle<BonusManager> bonusManager;
  /// The water surface around the arena; each arena gives it its own look.
  engine::Handle<engine::GameObject> water;

  /// Raised on every state change, before the new state's entry actions.
  engine::Event<States> onStateChanged;

  States state() const { return _state; }
  /// Ignores the current value; otherwise stores it, raises onStateChanged, runs the entry actions.
  void SetState(States value);

  engine::Transform* trash() const { return _trash.Get(); }
  void SetTrash(engine::Transform* t) { _trash = t; }
  Map* map() const;

  /// Builds a fresh arena (entering Home does it).
  void Reset();

  /// The lobby switch: the publisher configuration's FakeMultiplayer (off unless the scene or a
  /// test sets it; off too when there is no publisher root).
  bool AbFakeMultiplayer() const;
  bool AbBakedNavmesh() const { return false; }

 protected:
  void Awake() override;
  void Start() override;

 private:
  void StartPlaying();
  void HideAllMenus();
  void EnterHome();
  void EnterWaitingForPlayers();
  void EnterPlaying();
  void EnterWin();

  States _state = States::None;
  engine::Handle<engine::Transform> _trash;
  engine::Handle<Map> _map;
};

const char* ToString(Game::States state);

template <>
struct engine::EnumNames<Game::States> {
  static std::vector<std::pair<std::string, int>> Get() {
    return {{"None", 0}, {"Home", 1}, {"WaitingForPlayers", 2}, {"Playing", 3}, {"Win", 4}};
  }
};
