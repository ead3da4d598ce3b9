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

// Runs the built program in a private folder per test, so save stores, traces and content copies
// never meet those of another test. The folder is emptied before the test and removed after it.
class ExecutableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch = fs::temp_directory_path() / ("brawl-e2e-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(scratch);
    fs::create_directories(scratch);
  }
  void TearDown() override { fs::remove_all(scratch); }

  // With `--trace -` the events come mixed with the program's other output, so only lines starting
  // with "{" are taken. A malformed one makes parse throw, which fails the test.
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
  // The first event must already be the Home state at time 0, so nothing may be logged ahead of
  // it.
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
  // Only the first line is needed: even with a level given on the command line, the run has to
  // begin in the Home state.
  std::getline(in, first);
  EXPECT_EQ(nlohmann::json::parse(first)["state"], "Home");
}

TEST_F(ExecutableTest, ShippedContentChecksClean) {
  ProgramResult r = RunGame({"--check-content"});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_THAT(r.output, HasSubstr("content OK"));
}

// Damages a copy of the content and expects the checker to name the file relative to the content
// root, then the JSON Pointer of the bad value, then the problem.
TEST_F(ExecutableTest, BrokenContentCopyFailsNamingFilePointerAndProblem) {
  fs::path copy = scratch / "content";
  fs::copy(BRAWL_CONTENT_DIR, copy, fs::copy_options::recursive);
  // Break one field's type in the game scene.
  fs::path scene = copy / "Scenes" / "Game.json";
  nlohmann::json doc = nlohmann::json::parse(std::ifstream(scene));
  // Each inner pair starts with a string, so nlohmann::json builds the object {"noSuchField": 1}.
  // It replaces the whole field map of the first component, which gives the pointer expected
  // below.
  doc["objects"][0]["components"][0]["fields"] = {{"noSuchField", 1}};
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before the program reads it.
  std::ofstream(scene) << doc.dump(2);

  ProgramResult r = RunGame({"--check-content", "--content", copy.string()});
  EXPECT_EQ(r.exitCode, 1) << r.output;
  EXPECT_THAT(r.output, HasSubstr("Scenes/Game.json: /objects/0/components/0/fields/noSuchField: "));
  EXPECT_THAT(r.output, HasSubstr("has no field \"noSuchField\""));
}

// Each case must exit with code 2 and print exactly one short line containing the expected text.
// Most expected texts are only the part that matters, so the rest of the wording may change.
TEST_F(ExecutableTest, BadCommandLinesGetOneLineAndExitCodeTwo) {
  struct Case {
    std::vector<std::string> args;
    std::string expected;
  };
  // An argument far too long to echo: the message has to show its first 32 digits and the total
  // length instead.
  const std::string manyDigits(100000, '9');
  // The large seeds sit where a narrowing conversion would wrap. 4294967296 is 2^32 and would
  // become 0 in 32 bits; 18446744073709551614 is 2^64 - 2 and would become 4294967294, a valid
  // seed; 18446744073709551616 is 2^64 and does not even fit in 64 bits.
  for (const Case& c : {
           Case{{"--bogus"}, "--bogus"},
           Case{{"--seed", "abc"}, "--seed: \"abc\" is not a number"},
           Case{{"--level", "0"}, "--level: \"0\" is out of range (expected a whole number from 1 to 1000000)"},
           Case{{"--screenshot", "x.png"}, "needs --seconds"},
           Case{{"--content", "/no/such/folder"}, "--content"},
           // Non-finite and out-of-range numbers never pass, nor fold onto other values.
           Case{{"--seconds", "nan"}, "--seconds: \"nan\" is not a finite number"},
           Case{{"--seconds", "-inf"}, "--seconds: \"-inf\" is not a finite number"},
           Case{{"--seconds", "1e400"}, "--seconds: \"1e400\" is out of range (expected a number from 0 to 10000000)"},
           Case{{"--seconds", "-1"}, "--seconds: \"-1\" is out of range"},
           Case{{"--seconds", "ten"}, "--seconds: \"ten\" is not a number"},
           Case{{"--seconds", "0x10"}, "--seconds: \"0x10\" is not a number"},
           Case{{"--seed", "-1"}, "--seed: \"-1\" is out of range (expected a whole number from 0 to 4294967295)"},
           Case{{"--seed", "4294967296"}, "--seed: \"4294967296\" is out of range"},
           Case{{"--seed", "18446744073709551614"}, "--seed: \"18446744073709551614\" is out of range"},
           Case{{"--seed", "18446744073709551616"}, "--seed: \"18446744073709551616\" is out of range"},
           Case{{"--seed", manyDigits},
                "--seed: \"" + std::string(32, '9') + "... (100000 characters)\" is out of range"},
           Case{{"--seed", "nan"}, "--seed: \"nan\" is not a finite number"},
           Case{{"--level", "1.5"}, "--level: \"1.5\" is not a whole number"},
           Case{{"--games", "1e400"}, "--games: \"1e400\" is out of range"},
           Case{{"--data-dir", ""}, "--data-dir: expected a path, not an empty one"},
           Case{{"--trace", ""}, "--trace: expected a path, not an empty one"},
       }) {
    ProgramResult r = RunGame(c.args);
    // Argument and output are cut in the failure text, or the 100000-digit case would flood the
    // test log.
    EXPECT_EQ(r.exitCode, 2) << c.args[0] << " " << c.args.back().substr(0, 40) << ": " << r.output.substr(0, 300);
    EXPECT_THAT(r.output, HasSubstr(c.expected));
    EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output.substr(0, 300);
    // Proves that the long argument is shortened in the message rather than repeated whole.
    EXPECT_LT(r.output.size(), 300u);
  }
  // The largest seed is taken, and leading zeros are not octal.
  ProgramResult largest = RunGame({"--check-content", "--seed", "4294967295", "--level", "010"});
  EXPECT_EQ(largest.exitCode, 0) << largest.output;
}

// Both options must succeed on their own, without a data folder or any other argument.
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

// Checks the opening of a game through its events alone: the arena chosen for the level, the
// fighters and the pedestals. It then repeats the run to show that the seed decides all of it.
TEST_F(ExecutableTest, HeadlessGameSpawnsTheRosterAndThePedestalsOfTheStoredLevel) {
  ProgramResult r = RunGame({"--headless", "--seed", "1", "--seconds", "3", "--trace", "-", "--data-dir",
                             (scratch / "data").string(), "--level", "2"});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  auto events = TraceEvents(r.output);
  std::vector<nlohmann::json> spawns, pedestals;
  std::string arena;
  // Events are sorted by kind but keep their logged order within each kind, which the check on the
  // first spawn relies on.
  for (auto& e : events) {
    if (e["ev"] == "spawn") spawns.push_back(e);
    if (e["ev"] == "pedestal") pedestals.push_back(e);
    if (e["ev"] == "arena") arena = e["path"];
  }
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events[0]["state"], "Home");
  // Arena names count from 0 and levels from 1, hence Map1 for level 2.
  EXPECT_EQ(arena, "MapsLite/Map1") << "level 2 plays the second regular arena";
  ASSERT_EQ(spawns.size(), 6u) << "one fighter per start point";
  EXPECT_EQ(spawns[0]["name"], "You");
  EXPECT_EQ(spawns[0]["tag"], "Player");
  std::set<std::string> names;
  // Starts at 1 because entry 0 is the player; the other five must all be enemies.
  for (size_t i = 1; i < spawns.size(); ++i) {
    EXPECT_EQ(spawns[i]["tag"], "Enemy");
    names.insert(spawns[i]["name"].get<std::string>());
  }
  // The set drops duplicates, so five names remain only if no two enemies share one.
  EXPECT_EQ(names.size(), 5u) << "distinct nicknames";
  EXPECT_EQ(pedestals.size(), 4u) << "one pedestal per weapon spot";

  // The same seed replays the same game.
  ProgramResult again = RunGame({"--headless", "--seed", "1", "--seconds", "3", "--trace", "-", "--data-dir",
                                 (scratch / "data2").string(), "--level", "2"});
  // Compares all parsed events in order, times included. The second run has its own data folder,
  // so it cannot pick up anything the first one saved.
  EXPECT_EQ(TraceEvents(again.output), events);
}

}  // namespace

namespace {

// Covers two different failures: a log that opens but cannot be written, and one that cannot be
// opened at all.
TEST_F(ExecutableTest, ATraceThatCannotBeWrittenEndsTheRunWithAnError) {
  // On Linux /dev/full opens normally and fails every write with "No space left on device", so the
  // error appears only once events are written out.
  ProgramResult r =
      RunGame({"--headless", "--seconds", "5", "--trace", "/dev/full", "--data-dir", (scratch / "data").string()});
  EXPECT_NE(r.exitCode, 0) << r.output;
  EXPECT_THAT(r.output,
              HasSubstr("brawl-isle: --trace: cannot write the event log to /dev/full: No space left on device"));

  // A folder cannot be opened as a file for writing, so this is refused as a bad argument with
  // exit code 2.
  ProgramResult folder =
      RunGame({"--headless", "--seconds", "1", "--trace", scratch.string(), "--data-dir", (scratch / "data").string()});
  EXPECT_EQ(folder.exitCode, 2) << folder.output;
  EXPECT_THAT(folder.output, HasSubstr("brawl-isle: --trace: cannot open " + scratch.string() + " for the event log"));
}

// Returns an empty string when the file cannot be opened, so callers check that the result is not
// empty before using it as a reference.
std::string FileBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Creates a store holding level 3, then points the trace at that store under several names and
// expects each run to be refused with the store's bytes unchanged.
TEST_F(ExecutableTest, TheTraceNeverOpensTheSaveStoresFiles) {
  const fs::path data = scratch / "data";
  // Gives the path of the last arena event, or an empty string when the run logged none.
  auto arenaOf = [this](const ProgramResult& r) {
    std::string arena;
    for (auto& e : TraceEvents(r.output))
      if (e["ev"] == "arena") arena = e["path"];
    return arena;
  };
  // The only run here that passes a level; the last run omits it and so has to read level 3 back
  // from the store.
  ProgramResult first =
      RunGame({"--headless", "--seconds", "0.5", "--level", "3", "--trace", "-", "--data-dir", data.string()});
  ASSERT_EQ(first.exitCode, 0) << first.output;
  const std::string levelThreeArena = arenaOf(first);
  ASSERT_FALSE(levelThreeArena.empty());
  const fs::path store = data / "save.db";
  // Reference copy of the store, compared after every refused run so that a failure names the
  // target that changed it.
  const std::string stored = FileBytes(store);
  ASSERT_FALSE(stored.empty());
  // A hard link is the same file under an unrelated path, so comparing path text or resolving
  // symbolic links would not recognise it.
  fs::create_hard_link(store, scratch / "hard-link.db");
  fs::create_symlink(store, scratch / "soft-link.db");
  // A symbolic link may be made whether or not its target exists, so this works even when no
  // "-wal" file is present.
  fs::create_symlink(data / "save.db-wal", scratch / "wal-link");

  // The "-wal", "-shm" and "-journal" names are the side files SQLite keeps beside a database. The
  // last entry spells the store's path with "..", which must be recognised as the same file.
  for (const fs::path& target :
       {store, data / "save.db-wal", data / "save.db-shm", data / "save.db-journal", scratch / "hard-link.db",
        scratch / "soft-link.db", scratch / "wal-link", data / ".." / "data" / "save.db"}) {
    ProgramResult r =
        RunGame({"--headless", "--seconds", "0.5", "--trace", target.string(), "--data-dir", data.string()});
    EXPECT_EQ(r.exitCode, 2) << target << ": " << r.output;
    EXPECT_THAT(r.output, HasSubstr("--trace: the event log may not be written to ")) << target;
    EXPECT_THAT(r.output, HasSubstr(", a file of the save store")) << target;
    EXPECT_EQ(FileBytes(store), stored) << target << " changed the store";
  }
  // Opening a target for writing would create it, so its absence shows that the refusal came
  // before any open.
  EXPECT_FALSE(fs::exists(data / "save.db-journal")) << "a side file that is not there is not made";

  // The stored level survived: the next game starts on level 3's arena.
  ProgramResult again = RunGame({"--headless", "--seconds", "0.5", "--trace", "-", "--data-dir", data.string()});
  ASSERT_EQ(again.exitCode, 0) << again.output;
  // Compares with the arena seen in the first run instead of a fixed name, so the test does not
  // depend on which arena belongs to level 3.
  EXPECT_EQ(arenaOf(again), levelThreeArena);
}

}  // namespace
