// Whole games headless with --autoplay: one summary line a game, the game-time limit, and the same
// seed giving the same game byte for byte.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "RunProgram.h"

namespace fs = std::filesystem;
using ::testing::HasSubstr;

namespace {

// Gives each test a private folder and the helpers to run whole games and read what they leave:
// Play starts the program, SummaryLines filters its output and Read loads a trace.
class AutoPlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id plus test name keep test processes running side by side apart; a folder left by
    // an earlier process with the same id is emptied before use.
    scratch = fs::temp_directory_path() / ("brawl-autoplay-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(scratch);
    fs::create_directories(scratch);
  }
  void TearDown() override { fs::remove_all(scratch); }

  /// A headless autoplay run with its own fresh save store; the event log goes to `trace`.
  ProgramResult Play(int games, int seed, double timeLimit, const fs::path& trace, const std::string& run) {
    // `run` names the save folder, so runs given different names start from separate stores and no
    // saved progress passes between them.
    return RunGame({"--headless", "--autoplay", "--games", std::to_string(games), "--seed", std::to_string(seed),
                    "--time-limit", std::to_string(timeLimit), "--trace", trace.string(), "--data-dir",
                    (scratch / ("data-" + run)).string()});
  }

  static std::vector<std::string> SummaryLines(const std::string& output) {
    std::vector<std::string> lines;
    std::istringstream in(output);
    std::string line;
    // rfind with position 0 is a prefix test: a line counts only when "game " stands at its very
    // beginning.
    while (std::getline(in, line))
      if (line.rfind("game ", 0) == 0) lines.push_back(line);
    return lines;
  }
  static std::string Read(const fs::path& file) {
    // Binary mode keeps line endings untranslated, which the byte-for-byte comparison needs; a
    // file that cannot be opened reads as an empty string.
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  fs::path scratch;
};

TEST_F(AutoPlayTest, PlaysTheGamesAskedForWithOneSummaryLineEach) {
  ProgramResult r = Play(2, 3, 12, scratch / "trace.jsonl", "a");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  std::vector<std::string> lines = SummaryLines(r.output);
  ASSERT_EQ(lines.size(), 2u) << r.output;
  // Groups used below: 1 is the game number counted from 1, 3 the arena, 4 the result and 7 the
  // time with one decimal, so a 12 s limit prints as "12.0".
  const std::regex format(
      R"(game (\d+) level (\d+) arena (\S+) result (win|loss|timeout) place (\d+) kills (\d+) time (\d+\.\d))");
  for (size_t i = 0; i < lines.size(); ++i) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(lines[i], m, format)) << lines[i];
    EXPECT_EQ(m[1], std::to_string(i + 1));
    EXPECT_EQ(m[3], "MapsLite/Map0") << "level 1's arena";
    // A game that runs into the limit says so, and lasts exactly the limit.
    if (m[4] == "timeout") {
      EXPECT_EQ(m[7], "12.0") << lines[i];
    }
  }
  std::string trace = Read(scratch / "trace.jsonl");
  // These are plain text searches, so they depend on compact JSON with the two keys adjacent and
  // in this order.
  EXPECT_THAT(trace, HasSubstr(R"("ev":"state","state":"Playing")"));
  EXPECT_THAT(trace, HasSubstr(R"("ev":"decision","name":"You")")) << "the pilot takes decisions for the player";
}

TEST_F(AutoPlayTest, AGameRunningPastTheLimitEndsAsATimeoutAndTheNextOneStarts) {
  // Until fighters can kill each other no game ends by itself: every game meets the limit.
  ProgramResult r = Play(2, 8, 5, scratch / "trace.jsonl", "a");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  std::vector<std::string> lines = SummaryLines(r.output);
  ASSERT_EQ(lines.size(), 2u) << r.output;
  std::string trace = Read(scratch / "trace.jsonl");
  size_t timeouts = 0, homes = 0;
  for (size_t at = trace.find(R"("ev":"timeout")"); at != std::string::npos;
       at = trace.find(R"("ev":"timeout")", at + 1))
    ++timeouts;
  for (size_t at = trace.find(R"("state":"Home")"); at != std::string::npos;
       at = trace.find(R"("state":"Home")", at + 1))
    ++homes;
  size_t results = 0;
  // The comparison yields 0 or 1, so the sum is the number of lines that report a timeout.
  for (const std::string& line : lines) results += line.find("result timeout") != std::string::npos;
  // The two counts are compared with each other rather than with 2, so a game ending by itself
  // within 5 s would not break this check.
  EXPECT_EQ(timeouts, results) << "every timeout is logged and said in its line";
  EXPECT_GE(homes, 2u) << "the end screen was left for a new game";
}

TEST_F(AutoPlayTest, TheSameSeedReplaysTheSameGamesAndAnotherSeedDoesNot) {
  ProgramResult first = Play(2, 21, 8, scratch / "first.jsonl", "first");
  ProgramResult second = Play(2, 21, 8, scratch / "second.jsonl", "second");
  ProgramResult other = Play(2, 22, 8, scratch / "other.jsonl", "other");
  ASSERT_EQ(first.exitCode, 0) << first.output;
  ASSERT_EQ(second.exitCode, 0) << second.output;
  ASSERT_EQ(other.exitCode, 0) << other.output;
  std::string a = Read(scratch / "first.jsonl"), b = Read(scratch / "second.jsonl"), c = Read(scratch / "other.jsonl");
  // Guards the comparison below: two missing or nearly empty traces would also be equal and prove
  // nothing.
  ASSERT_GT(a.size(), 1000u);
  EXPECT_EQ(a, b) << "same seed, same trace, byte for byte";
  EXPECT_EQ(SummaryLines(first.output), SummaryLines(second.output));
  EXPECT_NE(a, c) << "another seed plays another game";
}

}  // namespace
