#pragma once
// PlayingSubscription: a hazard's subscription to the game's state changes, kept as long as the
// hazard lives. Subscribe in the creation hook, Unsubscribe in the destruction hook; the game is held
// weakly, so a hazard that outlives its game (tests, shutdown) unsubscribes from nothing.

#include <functional>

#include "engine/core/Handle.h"
#include "game/core/Game.h"

class PlayingSubscription {
 public:
  void Subscribe(Game* game, std::function<void(Game::States)> handler) {
    if (!game) return;
    _game = game;
    _id = game->onStateChanged.Subscribe(std::move(handler));
  }
  void Unsubscribe() {
    if (Game* game = _game.Get()) game->onStateChanged.Unsubscribe(_id);
    _game = nullptr;
  }

 private:
  engine::Handle<Game> _game;
  engine::Event<Game::States>::Id _id = 0;
};
