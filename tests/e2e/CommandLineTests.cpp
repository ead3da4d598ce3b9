// The executable end to end: headless runs, the event log, content checks and the command line.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "RunProgram.h"

namespace fs = std::filesystem;
using ::testing::HasSubstr;

namespace {

class ExecutableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch = fs::temp_directory_path() / ("brawl-e2e-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(scratch);
    fs::create_directories(scratch);
  }
  void TearDown() override { fs::remove_all(scratch); }

  std::vector<nlohmann::json> TraceEvents(const std::string& output) {
    std::vector<nlohmann::json> events;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line))
      if (!line.empty() && line[0] == '{') events.push_back(nlohmann::json::parse(line));
    return events;
  }
  fs::path scratch;
};

TEST_F(ExecutableTest, HeadlessRunLoadsTheSceneAndLogsTheHomeState) {
  ProgramResult r = RunGame(
      {"--headless", "--seed", "1", "--seconds", "5", "--trace", "-", "--data-dir", (scratch / "data").string()});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  auto events = TraceEvents(r.output);
  ASSERT_FALSE(events.empty()) << r.output;
  EXPECT_EQ(events[0]["ev"], "state");
  EXPECT_EQ(events[0]["state"], "Home");
  EXPECT_EQ(events[0]["t"], 0.0);
  EXPECT_TRUE(fs::exists(scratch / "data" / "save.db")) << "the save store is made in --data-dir";
}

TEST_F(ExecutableTest, TraceToAFileAndLevelOption) {
  fs::path trace = scratch / "events.jsonl";
  ProgramResult r = RunGame({"--headless", "--seconds", "0.5", "--level", "4", "--trace", trace.string(), "--data-dir",
                             (scratch / "data").string()});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  std::ifstream in(trace);
  std::string first;
  std::getline(in, first);
  EXPECT_EQ(nlohmann::json::parse(first)["state"], "Home");
}

TEST_F(ExecutableTest, ShippedContentChecksClean) {
  ProgramResult r = RunGame({"--check-content"});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_THAT(r.output, HasSubstr("content OK"));
}

TEST_F(ExecutableTest, BrokenContentCopyFailsNamingFilePointerAndProblem) {
  fs::path copy = scratch / "content";
  fs::copy(BRAWL_CONTENT_DIR, copy, fs::copy_options::recursive);
  // Break one field's type in the game scene.
  fs::path scene = copy / "Scenes" / "Game.json";
  nlohmann::json doc = nlohmann::json::parse(std::ifstream(scene));
  doc["objects"][0]["components"][0]["fields"] = {{"noSuchField", 1}};
  std::ofstream(scene) << doc.dump(2);

  ProgramResult r = RunGame({"--check-content", "--content", copy.string()});
  EXPECT_EQ(r.exitCode, 1) << r.output;
  EXPECT_THAT(r.output, HasSubstr("Scenes/Game.json: /objects/0/components/0/fields/noSuchField: "));
  EXPECT_THAT(r.output, HasSubstr("has no field \"noSuchField\""));
}

TEST_F(ExecutableTest, BadCommandLinesGetOneLineAndExitCodeTwo) {
  struct Case {
    std::vector<std::string> args;
    std::string expected;
  };
  for (const Case& c :
       {Case{{"--bogus"}, "--bogus"}, Case{{"--seed", "abc"}, "--seed"}, Case{{"--level", "0"}, "--level"},
        Case{{"--screenshot", "x.png"}, "needs --seconds"}, Case{{"--content", "/no/such/folder"}, "--content"}}) {
    ProgramResult r = RunGame(c.args);
    EXPECT_EQ(r.exitCode, 2) << c.args[0] << ": " << r.output;
    EXPECT_THAT(r.output, HasSubstr(c.expected));
    EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
  }
}

TEST_F(ExecutableTest, VersionAndHelpExitZero) {
  ProgramResult version = RunGame({"--version"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_THAT(version.output, HasSubstr("brawl-isle"));
  ProgramResult help = RunGame({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_THAT(help.output, HasSubstr("--check-content"));
}

}  // namespace

namespace {

TEST_F(ExecutableTest, HeadlessGameSpawnsTheRosterAndThePedestalsOfTheStoredLevel) {
  ProgramResult r = RunGame({"--headless", "--seed", "1", "--seconds", "3", "--trace", "-", "--data-dir",
                             (scratch / "data").string(), "--level", "2"});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  auto events = TraceEvents(r.output);
  std::vector<nlohmann::json> spawns, pedestals;
  std::string arena;
  for (auto& e : events) {
    if (e["ev"] == "spawn") spawns.push_back(e);
    if (e["ev"] == "pedestal") pedestals.push_back(e);
    if (e["ev"] == "arena") arena = e["path"];
  }
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events[0]["state"], "Home");
  EXPECT_EQ(arena, "MapsLite/Map1") << "level 2 plays the second regular arena";
  ASSERT_EQ(spawns.size(), 6u) << "one fighter per start point";
  EXPECT_EQ(spawns[0]["name"], "You");
  EXPECT_EQ(spawns[0]["tag"], "Player");
  std::set<std::string> names;
  for (size_t i = 1; i < spawns.size(); ++i) {
    EXPECT_EQ(spawns[i]["tag"], "Enemy");
    names.insert(spawns[i]["name"].get<std::string>());
  }
  EXPECT_EQ(names.size(), 5u) << "distinct nicknames";
  EXPECT_EQ(pedestals.size(), 4u) << "one pedestal per weapon spot";

  // The same seed replays the same game.
  ProgramResult again = RunGame({"--headless", "--seed", "1", "--seconds", "3", "--trace", "-", "--data-dir",
                                 (scratch / "data2").string(), "--level", "2"});
  EXPECT_EQ(TraceEvents(again.output), events);
}

}  // namespace
