// [Platform][Ads] The simulated mediation SDK: initialisation, load latency and fill, display
// failures, the countdown and the reward, self-closing ads, and events that never arrive inside the
// call that caused them.

#include "engine/platform/AdNetwork.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"

namespace {

// Drives the simulated ad network through virtual time and compares the events it reports with the
// expected ones, in order. A Journal owns one network and turns its callbacks into strings, and
// time passes only when a test calls Run or Advance. Tests that need a working network call Start
// first, which initialises it and empties the journal. Requests only queue their events, so a test
// must advance, if only by zero, before it looks at the journal.
const std::string kKey(86, 'k');

/// A network with every event written to a journal as "event unit".
struct Journal {
  engine::AdNetwork network;
  std::vector<std::string> events;

  // The callbacks capture this, so a Journal has to stay at the address where it was built;
  // copying or moving one would leave them writing to the old object.
  explicit Journal(engine::AdNetworkSettings settings = {}) : network(settings) {
    // Returns a new callback for each event name. The name is kept as a bare pointer, which is
    // enough because string literals are passed.
    auto record = [this](const char* name) {
      return [this, name](const std::string& unit) { events.push_back(std::string(name) + " " + unit); };
    };
    auto& l = network.listener();
    l.initialised = [this](engine::ConsentDialogState s) {
      events.push_back("initialised " + std::to_string(static_cast<int>(s)));
    };
    l.interstitialLoaded = record("interstitialLoaded");
    l.interstitialLoadFailed = record("interstitialLoadFailed");
    l.interstitialDisplayFailed = record("interstitialDisplayFailed");
    l.interstitialDisplayed = record("interstitialDisplayed");
    l.interstitialHidden = record("interstitialHidden");
    l.rewardedLoaded = record("rewardedLoaded");
    l.rewardedDisplayed = record("rewardedDisplayed");
    l.rewardedDisplayFailed = record("rewardedDisplayFailed");
    l.rewardedHidden = record("rewardedHidden");
    l.rewardReceived = record("rewardReceived");
    l.bannerLoaded = record("bannerLoaded");
  }
  void Run(float seconds, float step = 0.1f) {
    // The small margin absorbs float rounding in t, so Run(0.4f) makes four steps of 0.1 and not a
    // fifth. A length that is no multiple of the step is rounded up to whole steps.
    for (float t = 0; t < seconds - 1e-4f; t += step) network.Advance(step);
  }
  void Start() {
    network.SetSdkKey(kKey);
    network.Initialize();
    // Goes slightly past the delay, so that the initialised event has arrived before the journal
    // is emptied.
    Run(network.settings().initSeconds + 0.05f, 0.05f);
    events.clear();
  }
};

// Settings without chance in the fill: every load succeeds after one second, and a countdown lasts
// five. Tests change single fields from here.
engine::AdNetworkSettings Sure() {
  engine::AdNetworkSettings s;
  s.fillProbability = 1;
  s.loadSeconds = 1;
  s.countdownSeconds = 5;
  return s;
}

TEST(AdNetworkTests, InitialisesAfterItsDelayWithTheConsentStateOfTheSettings) {
  engine::AdNetworkSettings s = Sure();
  s.initSeconds = 0.5f;
  s.consentDialogState = engine::ConsentDialogState::DoesNotApply;
  Journal j(s);
  j.network.SetSdkKey(kKey);
  j.network.Initialize();
  EXPECT_TRUE(j.events.empty());  // never from inside the call
  // Stops at 0.4 s of a 0.5 s delay; the next run reaches 0.6 s.
  j.Run(0.4f);
  EXPECT_FALSE(j.network.initialised());
  j.Run(0.2f);
  EXPECT_EQ(j.events, std::vector<std::string>{"initialised 2"});
}

TEST(AdNetworkTests, AMalformedKeyNeverInitialisesAndIsNeverLogged) {
  // One key is a character short, one has the right length of 86 but a character outside the
  // allowed set, and one is empty.
  for (std::string key : {std::string(85, 'a'), std::string(85, 'a') + "!", std::string()}) {
    engine::LogCapture log;
    Journal j(Sure());
    j.network.SetSdkKey(key);
    j.network.Initialize();
    j.Run(1);
    EXPECT_FALSE(j.network.initialised());
    EXPECT_TRUE(j.events.empty());
    EXPECT_TRUE(log.Contains("SDK key"));
    if (!key.empty()) {
      // Looks for the first 20 characters only, so a shortened key in the log would be caught too.
      EXPECT_FALSE(log.Contains(key.substr(0, 20)));
    }
  }
  // 40 + 2 + 44 makes 86 characters, with the dash and underscore among the allowed ones.
  EXPECT_TRUE(engine::AdNetwork::IsWellFormedKey(std::string(40, 'a') + "-_" + std::string(44, '9')));
}

TEST(AdNetworkTests, ALoadCompletesAfterTheLatencyAndFillsByTheProbability) {
  struct Case {
    float fill;
    const char* event;
    bool ready;
  };
  // Probabilities of 1 and 0 settle the outcome whatever the random seed.
  for (Case c : {Case{1, "interstitialLoaded I", true}, Case{0, "interstitialLoadFailed I", false}}) {
    engine::AdNetworkSettings s = Sure();
    s.fillProbability = c.fill;
    Journal j(s);
    j.Start();
    j.network.LoadInterstitial("I");
    // 0.9 s lies just before the one-second latency, and 0.2 s more lies just after it.
    j.Run(0.9f);
    EXPECT_TRUE(j.events.empty());
    EXPECT_FALSE(j.network.IsInterstitialReady("I"));
    j.Run(0.2f);
    EXPECT_EQ(j.events, std::vector<std::string>{c.event});
    EXPECT_EQ(j.network.IsInterstitialReady("I"), c.ready);
  }
}

TEST(AdNetworkTests, AHalfFillFillsAboutHalfTheLoads) {
  engine::AdNetworkSettings s = Sure();
  s.fillProbability = 0.5f;
  s.seed = 7;
  Journal j(s);
  j.Start();
  int filled = 0;
  for (int i = 0; i < 200; ++i) {
    j.network.LoadRewarded("R");
    // Two steps of 0.5 s add up to exactly the load latency.
    j.Run(1.0f, 0.5f);
    if (j.network.IsRewardedReady("R")) {
      ++filled;
      // Showing and closing uses up the filled ad, so the next round has to load again and draws a
      // new fill.
      j.network.ShowRewarded("R");
      j.network.Close();
      j.Run(0.1f);
    }
  }
  // With 200 loads at one half, about 100 fill with a standard deviation near 7, so the bounds lie
  // about four deviations away.
  EXPECT_GT(filled, 70);
  EXPECT_LT(filled, 130);
}

TEST(AdNetworkTests, ARewardIsGrantedOnlyWhenTheCountdownEnds) {
  struct Case {
    float watched;
    std::vector<std::string> events;
  };
  for (const Case& c : {Case{2, {"rewardedHidden R"}}, Case{5.05f, {"rewardReceived R", "rewardedHidden R"}}}) {
    Journal j(Sure());
    j.Start();
    j.network.LoadRewarded("R");
    j.Run(1.1f);
    j.events.clear();
    j.network.ShowRewarded("R");
    j.Run(0.05f, 0.05f);
    ASSERT_EQ(j.events, std::vector<std::string>{"rewardedDisplayed R"});
    ASSERT_TRUE(j.network.current());
    j.events.clear();
    // 0.05 s was already spent on the displayed event. Watching for 5.05 s therefore leaves 5.0 s
    // here and ends just past the five-second countdown.
    j.Run(c.watched - 0.05f, 0.05f);
    j.network.Close();
    // Delivers the hidden event queued by Close without letting more time pass.
    j.network.Advance(0);
    EXPECT_EQ(j.events, c.events) << "watched " << c.watched;
    EXPECT_FALSE(j.network.current());
    EXPECT_FALSE(j.network.IsRewardedReady("R"));  // spent: the game loads the next one
  }
}

TEST(AdNetworkTests, WithAutoCloseAnAdClosesItselfWhenItsCountdownEnds) {
  engine::AdNetworkSettings s = Sure();
  s.autoClose = true;
  Journal j(s);
  j.Start();
  j.network.LoadInterstitial("I");
  j.Run(1.1f);
  j.network.ShowInterstitial("I");
  // 4.9 s leaves the ad open; the 0.2 s that follow carry it over the five-second countdown, with
  // no call to Close.
  j.Run(4.9f);
  EXPECT_TRUE(j.network.current());
  j.Run(0.2f);
  EXPECT_FALSE(j.network.current());
  EXPECT_EQ(j.events.back(), "interstitialHidden I");
}

TEST(AdNetworkTests, ShowingWithoutAReadyAdOrWithADisplayFailureReportsADisplayFailure) {
  engine::AdNetworkSettings s = Sure();
  Journal notReady(s);
  notReady.Start();
  notReady.network.ShowRewarded("R");
  notReady.network.Advance(0);
  EXPECT_EQ(notReady.events, std::vector<std::string>{"rewardedDisplayFailed R"});

  // Loads still always fill, so the failure below can come only from the display step.
  s.displayFailureProbability = 1;
  Journal failing(s);
  failing.Start();
  failing.network.LoadInterstitial("I");
  failing.Run(1.1f);
  failing.events.clear();
  failing.network.ShowInterstitial("I");
  failing.network.Advance(0);
  EXPECT_EQ(failing.events, std::vector<std::string>{"interstitialDisplayFailed I"});
  EXPECT_FALSE(failing.network.current());
}

TEST(AdNetworkTests, RequestsBeforeInitialisationAreIgnored) {
  Journal j(Sure());
  j.network.LoadInterstitial("I");
  // Twice the load latency, so a request that had been kept would have shown up by now.
  j.Run(2);
  EXPECT_TRUE(j.events.empty());
  EXPECT_FALSE(j.network.IsInterstitialReady("I"));
}

TEST(AdNetworkTests, TheBannerShowsHidesAndReportsItsLoadOnce) {
  Journal j(Sure());
  j.Start();
  j.network.CreateBanner("B");
  j.network.ShowBanner("B");
  // Visibility changes inside the call itself, while the load event waits for the next Advance.
  EXPECT_TRUE(j.network.bannerVisible());
  j.network.HideBanner("B");
  j.network.ShowBanner("B");
  j.network.Advance(0);
  EXPECT_EQ(j.events, std::vector<std::string>{"bannerLoaded B"});
}

}  // namespace
