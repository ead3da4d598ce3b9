// Every reflected component type of the game (and of the engine under it) loads from JSON with
// non-default values and copies with Instantiate field for field (tests/support/ReflectionRoundTrip.h).

#include <gtest/gtest.h>

#include "engine/EngineTypes.h"
#include "engine/core/Scene.h"
#include "game/core/GameTypes.h"
#include "tests/support/ReflectionRoundTrip.h"

namespace {

TEST(GameTypesRoundTripTest, EveryGameComponentTypeLoadsAndCopiesFieldForField) {
  engine::RegisterEngineTypes();
  RegisterGameTypes();
  engine::Scene scene;
  test_support::ExpectEveryReflectedTypeRoundTrips("brawl-game-round-trip");
}

}  // namespace
