// Every reflected component type of the engine loads from JSON with non-default values and copies
// with Instantiate field for field (tests/support/ReflectionRoundTrip.h), beside each module's
// hand-written field checks.

#include <gtest/gtest.h>

#include "engine/EngineTypes.h"
#include "engine/core/Scene.h"
#include "tests/support/ReflectionRoundTrip.h"

namespace {

TEST(ReflectedTypesRoundTripTest, EveryEngineComponentTypeLoadsAndCopiesFieldForField) {
  engine::RegisterEngineTypes();
  engine::Scene scene;
  test_support::ExpectEveryReflectedTypeRoundTrips("brawl-round-trip");
}

}  // namespace
