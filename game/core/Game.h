#pragma once
// Game: the single controller of play and its state machine (Home -> Playing -> Win -> Home).
//
// So far: the states, the state property (a write of the current value is ignored; a new value is
// stored, announced to the subscribers of onStateChanged in the order they subscribed, then its entry
// actions run) and the first entry into Home. Menus, the arena and the entry actions of each state
// come with the game flow.

#include "engine/core/Event.h"
#include "game/core/VDBehaviour.h"

class Game : public VDBehaviour {
  ENGINE_COMPONENT(Game, VDBehaviour)

 public:
  enum class States { None = 0, Home = 1, WaitingForPlayers = 2, Playing = 3, Win = 4 };

  States state() const { return _state; }
  void SetState(States value);

  /// Raised on every state change, before the new state's entry actions.
  engine::Event<States> onStateChanged;

  bool AbFakeMultiplayer() const { return false; }
  bool AbBakedNavmesh() const { return false; }

 protected:
  void Start() override;

 private:
  States _state = States::None;
};

const char* ToString(Game::States state);
