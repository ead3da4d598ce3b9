// Every reflected component type of the engine loads from JSON with non-default values and copies
// with Instantiate field for field (tests/support/ReflectionRoundTrip.h), beside each module's
// hand-written field checks.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/EngineTypes.h"
#include "engine/core/Scene.h"
#include "tests/support/ReflectionRoundTrip.h"

namespace {

TEST(ReflectedTypesRoundTripTest, EveryEngineComponentTypeLoadsAndCopiesFieldForField) {
  engine::RegisterEngineTypes();
  engine::Scene scene;
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("brawl-round-trip-" + std::to_string(::getpid()));
  std::filesystem::create_directories(root);
  const test_support::RoundTripReport report = test_support::RoundTripEveryReflectedType(root);
  std::filesystem::remove_all(root);

  for (const std::string& problem : report.problems) ADD_FAILURE() << problem;
  // Only asset fields may stay at their defaults: any other field the round trip cannot vary is a
  // blind spot of the check (or a field the loader cannot set).
  for (const std::string& field : report.untried)
    EXPECT_NE(field.find("(asset)"), std::string::npos) << "left at its default: " << field;
  EXPECT_GT(report.typesChecked, 0);
  RecordProperty("typesChecked", report.typesChecked);
  RecordProperty("fieldsChecked", report.fieldsChecked);
}

}  // namespace
