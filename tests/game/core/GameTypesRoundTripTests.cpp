// Every reflected component type of the game (and of the engine under it) loads from JSON with
// non-default values and copies with Instantiate field for field (tests/support/ReflectionRoundTrip.h).

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/EngineTypes.h"
#include "engine/core/Scene.h"
#include "game/core/GameTypes.h"
#include "tests/support/ReflectionRoundTrip.h"

namespace {

TEST(GameTypesRoundTripTest, EveryGameComponentTypeLoadsAndCopiesFieldForField) {
  engine::RegisterEngineTypes();
  RegisterGameTypes();
  engine::Scene scene;
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("brawl-game-round-trip-" + std::to_string(::getpid()));
  std::filesystem::create_directories(root);
  const test_support::RoundTripReport report = test_support::RoundTripEveryReflectedType(root);
  std::filesystem::remove_all(root);

  for (const std::string& problem : report.problems) ADD_FAILURE() << problem;
  for (const std::string& field : report.untried)
    EXPECT_NE(field.find("(asset)"), std::string::npos) << "left at its default: " << field;
  EXPECT_GT(report.typesChecked, 0);
  RecordProperty("typesChecked", report.typesChecked);
  RecordProperty("fieldsChecked", report.fieldsChecked);
}

}  // namespace
