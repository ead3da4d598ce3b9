// The executable headless with --autoplay through its screens: Play from the home screen, the end
// screen's button back Home, and the interstitials on the way, read from the event log — the first
// request refused, one shown and closed once the interval has passed, Home only after it closed, and
// the button never pressed again under the ad; and the rescue prompt on the player's fatal blow,
// declined by autoplay with the game clock stopped.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "RunProgram.h"
#include "engine/storage/KeyValueStore.h"

namespace fs = std::filesystem;

TEST(ScreensFlowTest, AutoplayGoesFromPlayToTheEndScreenAndBackHomeThroughTheInterstitials) {
  const fs::path scratch = fs::temp_directory_path() / ("brawl-screens-flow-" + std::to_string(::getpid()));
  fs::remove_all(scratch);
  fs::create_directories(scratch);
  const fs::path trace = scratch / "trace.jsonl";
  // Games end by a fight or at the 12 s limit; within eight games an end screen comes after the 30 s
  // interstitial interval has passed.
  ProgramResult r = RunGame({"--headless", "--autoplay", "--games", "8", "--seed", "5", "--time-limit", "12", "--trace",
                             trace.string(), "--data-dir", (scratch / "data").string()});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  std::vector<std::string> events;  // "state Home", "ad interstitial refused", ...
  std::ifstream in(trace);
  for (std::string line; std::getline(in, line);) {
    auto e = nlohmann::json::parse(line);
    if (e["ev"] == "state") events.push_back("state " + e["state"].get<std::string>());
    if (e["ev"] == "ad")
      events.push_back("ad " + e["format"].get<std::string>() + " " + e["outcome"].get<std::string>());
  }
  fs::remove_all(scratch);
  auto at = [&](size_t from, const std::string& what) {
    for (size_t i = from; i < events.size(); ++i)
      if (events[i] == what) return i;
    return events.size();
  };
  ASSERT_GE(events.size(), 4u);
  EXPECT_EQ(events[0], "state Home");
  EXPECT_EQ(events[1], "ad interstitial refused");  // Play: the first request never shows one
  EXPECT_EQ(events[2], "state Playing");
  size_t firstWin = at(0, "state Win");
  ASSERT_LT(firstWin, events.size());
  EXPECT_EQ(events[firstWin + 1], "ad interstitial refused");  // at most 12 s in: the interval has not passed
  EXPECT_EQ(events[firstWin + 2], "state Home");
  size_t shown = at(firstWin, "ad interstitial shown");
  ASSERT_LT(shown, events.size()) << "a later end screen's button shows an interstitial";
  EXPECT_EQ(events[shown - 1], "state Win") << "interstitials are shown when leaving the end screen";
  size_t closed = at(shown, "ad interstitial closed");
  size_t home = at(shown, "state Home");
  ASSERT_LT(closed, events.size()) << "the second end screen's button shows an ad that closes by itself";
  EXPECT_GT(home, closed) << "Home only once the ad has closed";
  EXPECT_EQ(home, closed + 1);
  EXPECT_EQ(std::count(events.begin(), events.end(), "ad interstitial replaced"), 0)
      << "autoplay pressed the end screen's button again under the ad";
}

TEST(ScreensFlowTest, AFatalBlowToThePlayerOpensTheRescuePromptThatAutoplayDeclinesAndTheGameEndsWithRetry) {
  const fs::path scratch = fs::temp_directory_path() / ("brawl-screens-rescue-" + std::to_string(::getpid()));
  fs::remove_all(scratch);
  fs::create_directories(scratch);
  const fs::path trace = scratch / "trace.jsonl";
  // With this seed the player's fighter is killed in the first game.
  ProgramResult r = RunGame({"--headless", "--autoplay", "--games", "1", "--seed", "5", "--time-limit", "60", "--trace",
                             trace.string(), "--data-dir", (scratch / "data").string()});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  std::vector<nlohmann::json> events;
  std::ifstream in(trace);
  for (std::string line; std::getline(in, line);) events.push_back(nlohmann::json::parse(line));
  fs::remove_all(scratch);
  auto find = [&](size_t from, auto match) {
    for (size_t i = from; i < events.size(); ++i)
      if (match(events[i])) return i;
    return events.size();
  };
  const size_t offer =
      find(0, [](const nlohmann::json& e) { return e["ev"] == "rescue" && e.value("stage", "") == "offer"; });
  ASSERT_LT(offer, events.size()) << "the fatal blow opens the rescue prompt";
  const size_t answer =
      find(offer, [](const nlohmann::json& e) { return e["ev"] == "rescue" && e.value("stage", "") == "answer"; });
  ASSERT_LT(answer, events.size());
  EXPECT_FALSE(events[answer]["saved"].get<bool>()) << "autoplay declines the rescue";
  // Autoplay waits half a second of real time before it presses No thanks; the game clock stands
  // still meanwhile (it moves on by the one frame that was under way at the blow), and nothing else
  // happens in the game.
  EXPECT_LE(events[answer]["t"].get<double>() - events[offer]["t"].get<double>(), 1 / 60.0 + 1e-3);
  for (size_t i = offer; i < answer; ++i) EXPECT_EQ(events[i]["ev"], "rescue") << events[i].dump();
  const size_t death =
      find(answer, [](const nlohmann::json& e) { return e["ev"] == "kill" && e.value("victim", "") == "You"; });
  const size_t end = find(answer, [](const nlohmann::json& e) { return e["ev"] == "end"; });
  ASSERT_LT(end, events.size());
  EXPECT_LT(death, end) << "declined: the blow kills";
  EXPECT_EQ(events[end]["result"], "lose");
  EXPECT_EQ(events[end]["button"], "Retry");
  EXPECT_NE(r.output.find("result loss"), std::string::npos) << r.output;
}

TEST(ScreensFlowTest, AutoplayDeclinesTheAdsConsentQuestionOfAFirstLaunch) {
  namespace fs = std::filesystem;
  const fs::path scratch = fs::temp_directory_path() / ("brawl-e2e-consent-" + std::to_string(::getpid()));
  fs::remove_all(scratch);
  const ProgramResult r = RunGame({"--headless", "--autoplay", "--games", "1", "--seed", "5", "--time-limit", "5",
                                   "--data-dir", (scratch / "data").string()});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  auto store = engine::KeyValueStore::Open(scratch / "data" / engine::KeyValueStore::kFileName);
  ASSERT_TRUE(store->HasKey("GDPR_ADS1")) << "the question was answered";
  EXPECT_EQ(store->GetInt("GDPR_ADS1"), 0) << "declined, as autoplay declines every offer";
  store.reset();
  fs::remove_all(scratch);
}
