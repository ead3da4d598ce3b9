#include "game/core/Game.h"

#include "engine/core/Trace.h"

template <>
struct engine::EnumNames<Game::States> {
  static std::vector<std::pair<std::string, int>> Get() {
    return {{"None", 0}, {"Home", 1}, {"WaitingForPlayers", 2}, {"Playing", 3}, {"Win", 4}};
  }
};

ENGINE_REFLECT(Game) {}

const char* ToString(Game::States state) {
  switch (state) {
    case Game::States::None: return "None";
    case Game::States::Home: return "Home";
    case Game::States::WaitingForPlayers: return "WaitingForPlayers";
    case Game::States::Playing: return "Playing";
    case Game::States::Win: return "Win";
  }
  return "None";
}

void Game::SetState(States value) {
  if (value == _state) return;
  _state = value;
  engine::Trace::Event("state", {{"state", ToString(value)}});
  onStateChanged.Invoke(value);
}

void Game::Start() { GAME->SetState(States::Home); }
