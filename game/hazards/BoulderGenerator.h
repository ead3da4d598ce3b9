#pragma once
// BoulderGenerator: drops a rolling Boulder ("Boulder" from the catalogue) every 2 s once the game
// plays, first 2 s after play starts, for as long as its arena exists (later state changes do not
// stop it). Each boulder starts at the generator with no rotation, shifted up to 0.5 m either way
// along its own x axis (world x), and is the generator's child, so it goes with the arena.

#include "game/core/VDBehaviour.h"
#include "game/hazards/PlayingSubscription.h"

class BoulderGenerator : public VDBehaviour {
  ENGINE_COMPONENT(BoulderGenerator, VDBehaviour)

 public:
  /// Delay from the start of play to the first boulder, and between boulders [Units: s].
  static constexpr float FIRST_DELAY = 2;
  static constexpr float PERIOD = 2;
  /// Largest sideways shift of a new boulder along its x axis [Units: m].
  static constexpr float SPREAD = 0.5f;

  void Launch(Game::States state);
  void GenerateBoulder();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  PlayingSubscription _subscription;
};
