// [Services][Ads] The ads manager on the simulated network: the interstitial gate, the rewarded
// flows (the callback runs exactly once), the music under an ad, the shown-ad counters, the trace,
// the consent dialog and the privacy entry point.

#include <algorithm>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "tests/game/services/AdsFixture.h"

using namespace Vandrel::GameUtils;

namespace {

TEST(AdsManagerTests, WithoutUnitIdentifiersNothingStartsAndEveryRequestFallsThrough) {
  AdsFixture f;
  f.config["AndroidInterstitial"] = "";
  f.config["AndroidRewarded"] = "";
  f.config["AndroidBanner"] = "";
  engine::LogCapture log;
  ASSERT_TRUE(f.LoadAds());
  f.Run(2);
  EXPECT_EQ(log.Count("[GameUtils][CONFIG][Ads] not init"), 1);
  int interstitialCalls = 0, rewardedFalse = 0;
  EXPECT_FALSE(f.ads->ShowInterstitial([&] { ++interstitialCalls; }, -1, false));
  EXPECT_FALSE(f.ads->ShowInterstitial([&] { ++interstitialCalls; }, -1, false));
  EXPECT_FALSE(f.ads->ShowRewarded([&](bool earned) { rewardedFalse += !earned; }));
  EXPECT_EQ(interstitialCalls, 2);
  EXPECT_EQ(rewardedFalse, 1);
  EXPECT_FALSE(f.ads->network()->initialised());
  f.ads->HideBanner(false);
  EXPECT_EQ(log.Count("[GameUtils][CONFIG][Ads] not init"), 2);
}

TEST(AdsManagerTests, TheFirstInterstitialRequestIsRefusedThenTheIntervalSpacesThemOut) {
  AdsFixture f;
  f.Ready();
  int calls = 0;
  // First request after launch: an ad is ready, yet none shows and the callback runs at once.
  EXPECT_FALSE(f.ads->ShowInterstitial([&] { ++calls; }, -1, false));
  EXPECT_EQ(calls, 1);
  // The interval (30 s since the SDK started) has not passed yet.
  f.Run(20);
  EXPECT_FALSE(f.ads->ShowInterstitial([&] { ++calls; }, -1, false));
  EXPECT_EQ(calls, 2);
  f.Run(10);
  EXPECT_TRUE(f.ads->ShowInterstitial([&] { ++calls; }, -1, false));
  EXPECT_EQ(calls, 2);  // waits for the close
  f.Run(0.1f);
  EXPECT_TRUE(f.overlay->isShown());
  f.ads->network()->Close();
  f.Run(0.1f);
  EXPECT_EQ(calls, 3);
  EXPECT_FALSE(f.overlay->isShown());
  // 10 s after that close, with an ad loaded again: refused at once.
  f.Run(10);
  ASSERT_TRUE(f.ads->network()->IsInterstitialReady("inter-1"));
  EXPECT_FALSE(f.ads->ShowInterstitial([&] { ++calls; }, -1, false));
  EXPECT_EQ(calls, 4);
  // A forced request ignores the interval.
  EXPECT_TRUE(f.ads->IsInterstitial(true));
}

TEST(AdsManagerTests, ASecondInterstitialRequestUnderThePlayingAdReplacesTheFirstAndWaitsForTheClose) {
  AdsFixture f;
  f.config["InterstitialInterval"] = 0;
  f.Ready();
  f.ads->ShowInterstitial(nullptr, -1, false);  // the gate
  int first = 0, second = 0;
  ASSERT_TRUE(f.ads->ShowInterstitial([&] { ++first; }, -1, false));
  f.Run(0.5f);
  EXPECT_TRUE(f.ads->ShowInterstitial([&] { ++second; }, -1, false));  // the same button pressed again
  EXPECT_EQ(second, 0);
  f.WatchAndClose(5);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
}

TEST(AdsManagerTests, NoInterstitialWhileTheRatingPromptShowsOrWhileTheGameClockIsStopped) {
  AdsFixture f;
  f.Ready();
  f.ads->ShowInterstitial(nullptr, -1, false);  // opens the gate
  f.scene->clock().SetTimeScale(0);
  f.Run(40);  // the interval does not run on a stopped clock
  EXPECT_GT(f.ads->delayInterstitial(), 25);
  EXPECT_FALSE(f.ads->IsInterstitial(false));
  f.scene->clock().SetTimeScale(1);
  f.Run(31);
  EXPECT_TRUE(f.ads->IsInterstitial(false));
  f.rate->Show();
  int calls = 0;
  EXPECT_FALSE(f.ads->ShowInterstitial([&] { ++calls; }, -1, false));
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(f.ads->network()->current());
  f.rate->Hide();
  EXPECT_TRUE(f.ads->IsInterstitial(false));
}

TEST(AdsManagerTests, TheRewardedCallbackRunsExactlyOnceWithWhetherTheRewardWasEarned) {
  struct Case {
    const char* name;
    float watch;        // seconds watched before pressing close; < 0 never shows
    bool failDisplay;   // the network fails to display it
    int expectedCalls;  // of the callback, after the ad is over
    bool expectedEarned;
  };
  for (const Case& c : {Case{"earned", 5.2f, false, 1, true}, Case{"closed early", 2, false, 1, false},
                        Case{"display failure", 1, true, 1, false}}) {
    AdsFixture f;
    if (c.failDisplay) f.config["AdDisplayFailureProbability"] = 1;
    f.Ready();
    int calls = 0;
    bool earned = false;
    EXPECT_TRUE(f.ads->ShowRewarded([&](bool e) {
      ++calls;
      earned = e;
    })) << c.name;
    EXPECT_EQ(calls, 0) << c.name;
    f.Run(c.watch);
    f.ads->network()->Close();
    f.Run(0.2f);
    EXPECT_EQ(calls, c.expectedCalls) << c.name;
    EXPECT_EQ(earned, c.expectedEarned) << c.name;
    f.Run(1);  // the next one was requested at the close (or at the failure)
    EXPECT_TRUE(f.ads->IsRewardBasedVideo()) << c.name;
    EXPECT_EQ(calls, c.expectedCalls) << c.name;
  }
}

TEST(AdsManagerTests, ARequestAnsweredAtOnceIsNeverCalledAgain) {
  AdsFixture f;
  ASSERT_TRUE(f.LoadAds());
  int falseAnswers = 0;
  EXPECT_FALSE(f.ads->ShowRewarded([&](bool e) { falseAnswers += !e; }));  // nothing loaded yet
  EXPECT_EQ(falseAnswers, 1);
  f.Run(1);
  int first = 0, second = 0;
  bool firstEarned = false;
  f.ads->ShowRewarded([&](bool e) {
    ++first;
    firstEarned = e;
  });
  f.Run(0.1f);
  // The one ad is on screen: the second request is not ready and answered at once.
  EXPECT_FALSE(f.ads->ShowRewarded([&](bool) { ++second; }));
  EXPECT_EQ(second, 1);
  f.WatchAndClose(5.5f);
  EXPECT_EQ(first, 1);
  EXPECT_TRUE(firstEarned);
  EXPECT_EQ(second, 1);
}

TEST(AdsManagerTests, TheMusicPausesUnderAnAdAndResumesOnlyWhenEnabled) {
  for (bool musicOn : {true, false}) {
    AdsFixture f;
    f.Ready();
    engine::AudioSource* music = f.sound->musicSource();
    ASSERT_NE(music, nullptr);
    ASSERT_TRUE(music->isPlaying());
    f.ads->ShowRewarded([](bool) {});
    f.Run(0.1f);
    EXPECT_FALSE(music->isPlaying());
    if (!musicOn) f.data->ToggleSoundMusic();
    f.WatchAndClose(5.5f);
    EXPECT_EQ(music->isPlaying(), musicOn) << "music switch " << musicOn;
  }
}

TEST(AdsManagerTests, ShownAdsAreCountedInTheStoreAndTracedWithFormatAndOutcome) {
  fs::path trace = fs::temp_directory_path() / ("brawl-ads-trace-" + std::to_string(::getpid()) + ".jsonl");
  ASSERT_TRUE(engine::Trace::Open(trace.string()));
  {
    AdsFixture f;
    f.config["InterstitialInterval"] = 0;
    f.config["AdCountdownSeconds"] = 1;
    f.Ready();
    f.ads->ShowInterstitial(nullptr, -1, false);  // refused: the gate
    f.ads->ShowInterstitial(nullptr, -1, false);
    f.WatchAndClose(1.2f);
    f.ads->ShowRewarded([](bool) {});
    f.WatchAndClose(1.2f);
    f.Run(1);
    f.ads->ShowRewarded([](bool) {});
    f.WatchAndClose(0.1f);
    f.ads->ShowRewarded([](bool) {});  // not loaded again yet
    EXPECT_EQ(f.data->GetInterstitialsNb(), 1);
    EXPECT_EQ(f.data->GetRewardedsNb(), 2);
    EXPECT_EQ(engine::Preferences::Store().GetInt("INTERSTITIALS_NB1", -1), 1);
    EXPECT_EQ(engine::Preferences::Store().GetInt("REWARDEDS_NB1", -1), 2);
    const auto& reports = f.analytics->reports();
    EXPECT_EQ(std::count(reports.begin(), reports.end(), "InterstitialShow"), 1);
    EXPECT_EQ(std::count(reports.begin(), reports.end(), "RewardedShow"), 2);
  }
  engine::Trace::Close();
  std::ifstream in(trace);
  std::vector<std::string> outcomes;
  for (std::string line; std::getline(in, line);) {
    auto event = nlohmann::json::parse(line);
    if (event["ev"] == "ad")
      outcomes.push_back(event["format"].get<std::string>() + " " + event["outcome"].get<std::string>());
  }
  fs::remove(trace);
  EXPECT_EQ(outcomes, (std::vector<std::string>{"interstitial refused", "interstitial shown", "interstitial closed",
                                                "rewarded shown", "rewarded earned", "rewarded shown",
                                                "rewarded closed early", "rewarded not ready"}));
}

TEST(AdsManagerTests, TheConsentDialogIsAskedOnceAtFirstLaunchAndStoredAsGdprAds) {
  AdsFixture f;
  ASSERT_TRUE(f.LoadAds());
  f.Run(0.1f);
  ASSERT_TRUE(f.gdpr->isShown());
  EXPECT_TRUE(f.data->GetGdprAds());  // yes until asked
  f.gdpr->declineButton()->Click();
  EXPECT_FALSE(f.gdpr->isShown());
  EXPECT_FALSE(f.data->GetGdprAds());
  EXPECT_EQ(engine::Preferences::Store().GetInt("GDPR_ADS1", -1), 0);
  // The next launch (same store) does not ask again.
  ASSERT_TRUE(f.LoadAds());
  f.Run(0.5f);
  EXPECT_FALSE(f.gdpr->isShown());
  EXPECT_FALSE(f.ads->network()->hasUserConsent());
}

TEST(AdsManagerTests, DisplayGdprReopensTheDialogWhereTheRulesApplyElseOpensThePrivacyPage) {
  for (int consentState : {1, 2}) {
    AdsFixture f;
    f.config["AdConsentDialogState"] = consentState;
    f.Ready();
    f.gdpr->acceptButton()->Click();  // the first-launch question
    std::vector<std::string> opened;
    f.ads->openUrl = [&](const std::string& url) {
      opened.push_back(url);
      return true;
    };
    f.ads->DisplayGDPR();
    if (consentState == 1) {
      EXPECT_TRUE(opened.empty());
      ASSERT_TRUE(f.gdpr->isShown());
      f.gdpr->declineButton()->Click();
      EXPECT_FALSE(f.data->GetGdprAds());
      EXPECT_FALSE(f.ads->network()->hasUserConsent());  // passed to the SDK again
    } else {
      EXPECT_FALSE(f.gdpr->isShown());
      EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/privacy"});
    }
  }
}

TEST(AdsManagerTests, TheSdkKeyNeverReachesTheLog) {
  AdsFixture f;
  const std::string key = "Zq" + std::string(80, 'x') + "-_k9";
  f.config["SdkKey"] = key;
  engine::LogCapture log;
  f.Ready();
  for (const auto& line : log.lines()) EXPECT_EQ(line.message.find(key.substr(0, 10)), std::string::npos);
}

}  // namespace
