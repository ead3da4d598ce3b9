// The executable headless with --autoplay through its screens: Play from the home screen, the end
// screen's button back Home, and the interstitials on the way, read from the event log — the first
// request refused, one shown and closed once the interval has passed, and Home only after it closed.

#include <gtest/gtest.h>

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
