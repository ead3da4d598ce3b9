#pragma once
// Random: the one random service of the game.
//
// Seeded from the clock by default and from --seed when given, so that a headless game replays
// exactly. The mappings from raw numbers to ranges are our own (not std::uniform_*_distribution,
// whose output differs between standard libraries), so a seed gives the same game everywhere.

#include <cstdint>
#include <random>

#include <glm/vec2.hpp>

namespace engine {

class Random {
 public:
  /// Reseeds the service.
  static void InitState(uint64_t seed);
  /// Seeds from the system clock (the default at start-up).
  static void InitFromClock();
  static uint64_t seed();

  /// A float uniformly in [min, max] (both inclusive; order of arguments does not matter).
  static float Range(float min, float max);
  /// An int uniformly in [min, max) (max exclusive); returns min when max <= min.
  static int Range(int min, int max);
  /// A float uniformly in [0, 1].
  static float value();
  /// A point uniformly inside the unit disc (radius 1 about the origin). Takes exactly two draws
  /// (a radius from the square root of one, an angle from the other), so a seed replays it exactly.
  static glm::vec2 InsideUnitCircle();
  /// Raw 32 random bits.
  static uint32_t Next();

  /// The whole state of the service (its seed and generator), to put back later with SetState:
  /// what the test guard does around every test.
  struct State {
    uint64_t seed = 0;
    std::mt19937 engine;
  };
  static State state();
  static void SetState(const State& state);

 private:
  static std::mt19937& Engine();
};

}  // namespace engine
