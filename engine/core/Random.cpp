/*
 * Draws every number from one Mersenne Twister, built on first use, and remembers the seed that
 * started it. Reseeding and restoring replace seed and generator together. Floats, integers and
 * disc points are computed from raw 32-bit draws, so the number and order of draws decide what a
 * replay yields.
 */
#include "engine/core/Random.h"

#include <chrono>
#include <cmath>

namespace engine {

namespace {
uint64_t currentSeed = 0;
}

std::mt19937& Random::Engine() {
  static std::mt19937 engine = [] {
    currentSeed = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    return std::mt19937(static_cast<uint32_t>(currentSeed ^ (currentSeed >> 32)));
  }();
  return engine;
}

void Random::InitState(uint64_t seed) {
  std::mt19937& engine = Engine();  // first: its one-time clock seeding must not overwrite `seed`
  currentSeed = seed;
  engine.seed(static_cast<uint32_t>(seed ^ (seed >> 32)));
}

void Random::InitFromClock() {
  InitState(static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
}

uint64_t Random::seed() {
  // Forces the first-use seeding; until then currentSeed is still 0.
  Engine();
  return currentSeed;
}

uint32_t Random::Next() { return Engine()(); }

// The float divisor rounds to 2^32, and so do the largest draws, which is how exactly 1.0 can come
// out.
float Random::value() { return static_cast<float>(Next()) / 4294967295.0f; }

float Random::Range(float min, float max) { return min + (max - min) * value(); }

glm::vec2 Random::InsideUnitCircle() {
  constexpr float kTwoPi = 6.283185307179586f;
  const float radius = std::sqrt(value());  // the square root keeps the density even over the area
  const float angle = kTwoPi * value();
  return {radius * std::cos(angle), radius * std::sin(angle)};
}

Random::State Random::state() { return {seed(), Engine()}; }

void Random::SetState(const State& state) {
  std::mt19937& engine = Engine();  // first, as in InitState
  currentSeed = state.seed;
  engine = state.engine;
}

int Random::Range(int min, int max) {
  if (max <= min) return min;
  // Widened first because max - min can overflow int.
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
  // Rejection sampling keeps every value equally likely.
  uint64_t limit = (uint64_t{1} << 32) - ((uint64_t{1} << 32) % span);
  // With a span of 6, 2^32 % 6 is 4, so the limit is 4294967292 and the top four draws are
  // redrawn; kept, they would favour 0 to 3.
  uint64_t draw;
  do {
    draw = Next();
  } while (draw >= limit);
  return static_cast<int>(min + static_cast<int64_t>(draw % span));
}

}  // namespace engine
