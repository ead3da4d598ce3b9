// [UI][Ads] The rescue prompt with the ads manager: the offer of a rewarded ad, the prompt staying
// open under the ad past its countdown, and the ad's result as the answer.

#include <gtest/gtest.h>

#include "engine/ui/Canvas.h"
#include "game/ui/UIRescue.h"
#include "game/ui/UiBuilder.h"
#include "tests/game/services/AdsFixture.h"

namespace {

struct RescueAdFixture : AdsFixture {
  void Open() {
    engine::GameObject* canvas = scene->CreateGameObject("Canvas");
    UiBuilder::MakeCanvas(*canvas, 0);
    engine::GameObject& object = UiBuilder::Element(*canvas, "Rescue", {0, 0}, {1, 1});
    object.SetActive(false);
    rescue = object.AddComponent<UIRescue>();
    rescue->tNumber = &UiBuilder::Label(UiBuilder::Element(object, "Number", {0.5f, 0.5f}, {0.5f, 0.5f}), "", 90);
    rescue->bYes =
        &UiBuilder::LabelledButton(object, "bYes", {0.5f, 0.3f}, {0, 0}, {400, 100}, "YES", engine::Color::White());
    scene->clock().SetTimeScale(0);
    rescue->Display([this](bool done) { answers.push_back(done); });
    Run(0.05f);
  }
  UIRescue* rescue = nullptr;
  std::vector<bool> answers;
};

TEST(RescueAdTests, ThePromptStaysOpenUnderTheAdAndAnswersWithItsResult) {
  struct Case {
    float watch;
    bool earned;
  };
  for (Case c : {Case{7, true}, Case{2, false}}) {
    RescueAdFixture f;
    f.config["AdCountdownSeconds"] = 6.5;  // outlasts the prompt's 5.99 s
    f.Ready();
    f.Open();
    ASSERT_TRUE(f.rescue->bYes->interactable);  // an ad is ready
    f.rescue->bYes->Click();
    EXPECT_FALSE(f.rescue->canHide());
    f.Run(c.watch);
    EXPECT_TRUE(f.rescue->gameObject().activeSelf()) << "open under the ad";
    EXPECT_TRUE(f.overlay->isShown());
    EXPECT_TRUE(f.answers.empty());
    if (c.watch > 6) {
      EXPECT_EQ(f.rescue->tNumber->text, "0");
    }
    f.overlay->closeButton()->Click();
    f.Run(0.1f);
    EXPECT_EQ(f.answers, std::vector<bool>{c.earned}) << "watched " << c.watch;
    EXPECT_FALSE(f.rescue->gameObject().activeSelf());
  }
}

TEST(RescueAdTests, AnAdThatFailsToDisplayAnswersNoOnce) {
  RescueAdFixture f;
  f.config["AdDisplayFailureProbability"] = 1;
  f.Ready();
  f.Open();
  f.rescue->bYes->Click();
  f.Run(0.2f);
  EXPECT_EQ(f.answers, std::vector<bool>{false});
}

}  // namespace
