// [UI] The heads-up widgets on small hand-built fixtures: the ranking rows' layout and widths, the
// arrows' border maths and scaling, the praise word's timing, the finishing-place rule, the lobby
// dots and the rescue countdown.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/CoreTypes.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/render/Font.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiTypes.h"
#include "game/core/GameTypes.h"
#include "game/core/VDBehaviour.h"
#include "game/core/VDManager.h"
#include "game/ui/MenuRank.h"
#include "game/ui/MenuWaitingForPlayers.h"
#include "game/ui/PlayerScore.h"
#include "game/ui/ShowMessages.h"
#include "game/ui/UIArrows.h"
#include "game/ui/UIRescue.h"
#include "game/ui/UiBuilder.h"
#include "game/ui/UiScorePanel.h"

namespace {

// Builds widgets by hand on a bare scene, drives them through their public calls and simulated 60
// Hz frames, then reads back texts, sizes, scales and positions. UiScene supplies the scene and
// canvas; the ranking and rescue fixtures derive from it and wire a widget's fields to labels and
// images made with UiBuilder. The border, scale and badge rules are static functions and are
// called with plain numbers, without a scene. Services, the manager instance, the screen size and
// the ranking margin are shared by the whole process, so a fixture sets what it relies on before
// it creates its widget.
struct UiScene {
  UiScene() {
    engine::RegisterCoreTypes();
    engine::RegisterUiTypes();
    RegisterGameTypes();
    // Services and the manager instance are static, so they outlive a test; clearing them before
    // the scene exists keeps one test's objects from being seen by the next.
    VDBehaviour::ClearServices();
    Vandrel::GameUtils::VDManager::instance = nullptr;
    // Names are measured with the game's font: the build's baked copy loads at once, where baking
    // it from the font file takes seconds.
    if (const char* binary = std::getenv("BRAWL_BINARY_DIR"))
      engine::Font::UsePrebuiltDefault(std::string(binary) + "/content/Fonts/Default.font");
    scene = std::make_unique<engine::Scene>();
    canvas = scene->CreateGameObject("Canvas");
    UiBuilder::MakeCanvas(*canvas, 0);
  }
  // The scene goes first, so its objects are destroyed while the services are still registered,
  // and the services are cleared afterwards. `canvas` belongs to the scene and dangles from that
  // point on.
  ~UiScene() {
    scene.reset();
    VDBehaviour::ClearServices();
  }
  void Run(float seconds) {
    // Rounds to the nearest whole frame: 0.85 s gives 51 frames, 4.02 s gives 241 (about 4.017 s),
    // and less than half a frame runs none. Each call rounds on its own, so many short runs can
    // drift from their sum.
    int frames = static_cast<int>(seconds * 60 + 0.5f);
    for (int i = 0; i < frames; ++i) scene->Tick(1 / 60.0f);
  }
  std::unique_ptr<engine::Scene> scene;
  engine::GameObject* canvas = nullptr;
};

// [SECTION] Ranking panel.

struct RankingFixture : UiScene {
  explicit RankingFixture(int screenWidth = 1242) {
    engine::Screen::SetSize(screenWidth, 2688);
    // The margin depends on the screen width (30 at 1242 pixels, 15 at 621), so it is reset after
    // the size is set and before the panel lays out a row.
    UiScorePanel::ResetMargeForTests();
    engine::GameObject& panelObject = UiBuilder::Element(*canvas, "Panel", {0, 1}, {0, 1}, {40, -40}, {400, 600});
    panel = panelObject.AddComponent<UiScorePanel>();
    // This is the template row: 400 wide and 100 high, hung from the panel's top left. The
    // expected widths and steps in the tests below come from these two numbers.
    engine::GameObject& row = UiBuilder::Element(panelObject, "Row", {0, 1}, {0, 1}, {0, 0}, {400, 100}, {0, 1});
    auto* score = row.AddComponent<PlayerScore>();
    score->rt = row.GetComponent<engine::RectTransform>();
    score->bg = &UiBuilder::Image(row, engine::Color::White());
    // The place takes the left 20 % of the row and the name the other 80 %. Both stretch with the
    // row, so a narrower row leaves the name less room.
    score->textRanking = &UiBuilder::Label(UiBuilder::Element(row, "Rank", {0, 0}, {0.2f, 1}), "", 50);
    score->textName = &UiBuilder::Label(UiBuilder::Element(row, "Name", {0.2f, 0}, {1, 1}), "", 50);
    panel->pfPlayerScore = &row;
    Run(1 / 60.0f);  // Start hides the template
  }
  // Scores rise with the index, so the list starts in reverse order of ranking: the last fighter
  // made is first and F0 is last.
  std::vector<UiScorePanel::PlayerData> Fighters(int n) {
    std::vector<UiScorePanel::PlayerData> out;
    for (int i = 0; i < n; ++i)
      out.push_back({"F" + std::to_string(i), engine::Color(0.1f * i, 0, 0, 1), static_cast<float>(i)});
    return out;
  }
  UiScorePanel* panel = nullptr;
};

TEST(RankingPanelTests, SevenFightersShowTheTopFiveRowsWithPlacesWidthsAndSteps) {
  RankingFixture f;
  auto datas = f.Fighters(7);  // F6 has the best score
  f.panel->UpdateRanking(datas);
  // UpdateRanking sorts the caller's vector in place, so indices taken before the call no longer
  // point at the same fighters after it.
  EXPECT_EQ(datas.front().name, "F6");
  // Places 6 and 7 have rows too; those rows are merely switched off.
  ASSERT_EQ(f.panel->rowCount(), 7u);
  const float step = -(100 + 30 * 0.5f);  // MARGE is 30 on a 1242-pixel-wide screen
  for (int place = 1; place <= 7; ++place) {
    PlayerScore* row = f.panel->FindRow("F" + std::to_string(7 - place));
    ASSERT_NE(row, nullptr);
    SCOPED_TRACE(place);
    EXPECT_EQ(row->gameObject().activeSelf(), place <= 5);
    if (place > 5) continue;
    EXPECT_EQ(row->textRanking->text, std::to_string(place));
    EXPECT_EQ(row->textName->text, "F" + std::to_string(7 - place));
    // Width shrinks with the place: 400 for first, 400 / 1.2 = 333.3 for third, 400 / 1.4 = 285.7
    // for fifth. With a step of -115, third place sits at y = -230.
    EXPECT_NEAR(row->rt->sizeDelta.x, 400 / ((place - 1) * 0.1f + 1), 1e-3f);
    EXPECT_NEAR(row->transform().localPosition().y, (place - 1) * step, 1e-3f);
  }
}

TEST(RankingPanelTests, TheDeadDisappearTheRestMoveUpAndTheFirstColourOfANameStays) {
  RankingFixture f;
  auto datas = f.Fighters(3);
  datas.push_back({"F0", engine::Color(0, 0, 1, 1), -1});  // same name as another fighter
  f.panel->UpdateRanking(datas);
  // Four entries but three rows, because rows are found by name and the two F0 entries share one.
  EXPECT_EQ(f.panel->rowCount(), 3u);
  EXPECT_FLOAT_EQ(f.panel->FindRow("F0")->bg->color.r, 0.0f);
  EXPECT_FLOAT_EQ(f.panel->FindRow("F1")->bg->color.r, 0.1f);
  auto alive = f.Fighters(3);
  // `alive` is a new list that no refresh has sorted yet, so index 2 is still F2, the leader of
  // the previous ranking.
  alive.erase(alive.begin() + 2);  // F2, first, dies
  f.panel->UpdateRanking(alive);
  EXPECT_FALSE(f.panel->FindRow("F2")->gameObject().activeSelf());
  EXPECT_EQ(f.panel->FindRow("F1")->textRanking->text, "1");
  EXPECT_NEAR(f.panel->FindRow("F1")->transform().localPosition().y, 0, 1e-4f);
  std::vector<UiScorePanel::PlayerData> none;
  // An empty ranking hides the rows without removing them, so FindRow still returns them; Clean is
  // what brings the count to zero.
  f.panel->UpdateRanking(none);
  for (const char* name : {"F0", "F1", "F2"}) EXPECT_FALSE(f.panel->FindRow(name)->gameObject().activeSelf());
  f.panel->Clean();
  EXPECT_EQ(f.panel->rowCount(), 0u);
}

TEST(RankingPanelTests, ThePlayerKeepsARowBelowTheTopFiveWithItsTruePlace) {
  RankingFixture f(621);  // MARGE is 15 on a 621-pixel-wide screen
  EXPECT_FLOAT_EQ(UiScorePanel::MARGE(), 15);
  auto datas = f.Fighters(7);
  // The name is all that is changed here, and it is enough to give this entry the extra row.
  datas[0].name = "You";  // lowest score: place 7
  f.panel->UpdateRanking(datas);
  PlayerScore* mine = f.panel->FindRow("You");
  ASSERT_TRUE(mine->gameObject().activeSelf());
  EXPECT_EQ(mine->textRanking->text, "7");
  // The row takes the size of the sixth slot, not of its true place: 400 / 1.5 = 266.7, where a
  // seventh slot would give 400 / 1.6 = 250.
  EXPECT_NEAR(mine->rt->sizeDelta.x, 400 / 1.5f, 1e-3f);
  const float step = -(100 + 15 * 0.5f);
  // Sixth slot again, five steps of -107.5, then one more margin to set it apart from the top
  // five: -537.5 - 15 = -552.5.
  EXPECT_NEAR(mine->transform().localPosition().y, 5 * step - 15, 1e-3f);
  EXPECT_FALSE(f.panel->FindRow("F1")->gameObject().activeSelf());  // place 6
}

TEST(RankingPanelTests, ALongNameIsDrawnSmallerToEndInsideItsNarrowerRow) {
  RankingFixture f;
  auto datas = f.Fighters(5);
  datas[0].name = "TheBigKevin";  // lowest score: place 5, the narrowest row
  f.panel->UpdateRanking(datas);
  PlayerScore* row = f.panel->FindRow("TheBigKevin");
  const float room = 0.8f * 400 / 1.4f;  // the name's rect spans 80 % of the row
  const float drawn = row->textName->PreferredSize().x;
  if (drawn <= 0) GTEST_SKIP() << "no font to measure with";
  // The label has already been shrunk, so its full-size width is worked back from the drawn one: a
  // name 200 wide at size 40 would be 250 at size 50.
  const float atFullSize = drawn * 50 / row->textName->fontSize;  // widths follow the font size
  ASSERT_GT(atFullSize, room) << "the case needs a name too long for the row at full size";
  EXPECT_LT(row->textName->fontSize, 50);
  // Close to the whole 228.6 available: the name is shrunk just enough to fit, not by a fixed
  // amount.
  EXPECT_NEAR(drawn, room, 1);
  // The same fighter in first place: the widest row, where the name fits at the template's size.
  for (auto& d : datas)
    if (d.name == "TheBigKevin") d.score = 99;
  // The entry was looked up by name because the first refresh reordered the list. `row` stays
  // valid, since a refresh reuses the fighter's row.
  f.panel->UpdateRanking(datas);
  EXPECT_EQ(row->textRanking->text, "1");
  EXPECT_FLOAT_EQ(row->textName->fontSize, 50);
  // F1 is now fifth, in the narrowest row, so this also shows that the narrow row alone does not
  // shrink a name.
  EXPECT_FLOAT_EQ(f.panel->FindRow("F1")->textName->fontSize, 50) << "short names keep the full size";
}

TEST(RankingPanelTests, RefreshedInPlaceThePanelShowsWhatAFreshPanelShowsForTheSameRanking) {
  // A refresh switches and refills only the rows that change: after each step of a game (kills
  // moving fighters up and down, deaths, the player falling below the top five and coming back),
  // the rows shown must be those a panel that never saw the earlier steps shows, field by field.
  RankingFixture live;
  using Step = std::vector<UiScorePanel::PlayerData>;
  // The colour is derived from the name's length, so a fighter brings the same colour in each step
  // and to both panels.
  auto fighter = [](const std::string& name, float score) {
    return UiScorePanel::PlayerData{name, engine::Color(static_cast<float>(name.size()) * 0.05f, 0, 1, 1), score};
  };
  const std::vector<Step> steps = {
      {fighter("You", 0), fighter("Ann", 0), fighter("TheBigKevin", 0), fighter("Bo", 0), fighter("Cy", 0),
       fighter("Di", 0), fighter("Ed", 0)},
      {fighter("You", 0), fighter("Ann", 1), fighter("TheBigKevin", 0), fighter("Bo", 2), fighter("Cy", 0),
       fighter("Di", 0), fighter("Ed", 1)},
      {fighter("You", 0), fighter("Ann", 1), fighter("TheBigKevin", 3), fighter("Bo", 2), fighter("Di", 1),
       fighter("Ed", 1)},  // Cy is gone
      {fighter("You", 4), fighter("TheBigKevin", 3), fighter("Bo", 2), fighter("Ed", 1)},
      {fighter("You", 4), fighter("TheBigKevin", 5)},
      {},
  };
  for (size_t k = 0; k < steps.size(); ++k) {
    SCOPED_TRACE("step " + std::to_string(k));
    // Two copies, because UpdateRanking reorders what it is given. Both panels start from the same
    // input order, so tied scores, as in the first step, are compared on equal terms.
    Step forLive = steps[k], forFresh = steps[k];
    live.panel->UpdateRanking(forLive);
    // Built after the live panel has been refreshed, since this constructor clears the shared
    // services and resets the margin. It uses the same screen width, so both panels work with the
    // same margin.
    RankingFixture fresh;
    fresh.panel->UpdateRanking(forFresh);
    int shown = 0;
    // The first step names everyone who appears later, so walking it also checks that fighters who
    // have left are hidden.
    for (const Step::value_type& entry : steps[0]) {
      SCOPED_TRACE(entry.name);
      PlayerScore* mine = live.panel->FindRow(entry.name);
      ASSERT_NE(mine, nullptr) << "every row made stays until Clean";
      PlayerScore* theirs = fresh.panel->FindRow(entry.name);
      // A fresh panel has no row at all for a fighter missing from this step, while the live one
      // keeps a hidden row; both count as not shown.
      const bool freshShows = theirs && theirs->gameObject().activeSelf();
      ASSERT_EQ(mine->gameObject().activeSelf(), freshShows);
      if (!freshShows) continue;
      ++shown;
      EXPECT_EQ(mine->textRanking->text, theirs->textRanking->text);
      EXPECT_EQ(mine->textName->text, theirs->textName->text);
      EXPECT_FLOAT_EQ(mine->textName->fontSize, theirs->textName->fontSize);
      EXPECT_FLOAT_EQ(mine->rt->sizeDelta.x, theirs->rt->sizeDelta.x);
      EXPECT_EQ(mine->transform().localPosition(), theirs->transform().localPosition());
      EXPECT_EQ(mine->bg->color, theirs->bg->color);
    }
    const auto you = std::find_if(forFresh.begin(), forFresh.end(), [](auto& d) { return d.name == "You"; });
    // The list is sorted by now, so index 5 or more means sixth place or lower. Third step: six
    // fighters with the player last, giving 5 + 1 = 6 rows.
    const bool youBelowTopFive = you != forFresh.end() && you - forFresh.begin() >= 5;
    EXPECT_EQ(shown, static_cast<int>(std::min<size_t>(forFresh.size(), 5)) + (youBelowTopFive ? 1 : 0))
        << "the top five, and the player below them";
  }
}

// [SECTION] Off-screen arrows.

TEST(ArrowTests, TheBorderPointAndTurnForEachEdge) {
  // Half extents measured from the centre: the border runs from -600 to 600 across and from -1000
  // to 1000 up.
  const float cx = 600, cy = 1000;
  struct Case {
    const char* name;
    glm::vec3 d;
    glm::vec3 position;
    float degrees;
  };
  // atan2 measures from the +X axis while an unturned arrow points up, hence the 90 degrees taken
  // off below. Right edge: the offset (1000, 100) has slope 0.1, so it meets x = 600 at y = 60.
  // Top edge: (100, 1000) would be at y = 6000 there, so it leaves through y = 1000 at x = 100.
  float right = std::atan2(100.0f, 1000.0f), left = std::atan2(100.0f, -1000.0f);
  for (const Case& c : {
           Case{"straight right", {500, 0, 5}, {cx, 0, 0}, -90},
           Case{"straight below", {0, -300, 5}, {0, -cy, 0}, -180},
           Case{"straight above", {0, 300, 5}, {0, cy, 0}, 0},
           Case{"right edge", {1000, 100, 5}, {cx, 60, 0}, glm::degrees(right) - 90},
           Case{"left edge", {-1000, 100, 5}, {-cx, 60, 0}, glm::degrees(left) - 90},
           Case{"top edge", {100, 1000, 5}, {100, cy, 0}, glm::degrees(std::atan2(1000.0f, 100.0f)) - 90},
           Case{"behind the camera (negated)", {-500, 0, -5}, {cx, 0, 0}, -90},
       }) {
    UIArrows::Placement p = UIArrows::BorderPoint(c.d, cx, cy);
    EXPECT_NEAR(p.position.x, c.position.x, 1e-2f) << c.name;
    EXPECT_NEAR(p.position.y, c.position.y, 1e-2f) << c.name;
    EXPECT_NEAR(p.degrees, c.degrees, 1e-3f) << c.name;
  }
}

TEST(ArrowTests, ScaleFollowsTheDistanceBetweenAQuarterAndFullSize) {
  // The cases follow 5 / distance held between 0.25 and 1: 10 gives 0.5, 20 gives 0.25, and 40
  // would give 0.125 but stops at 0.25.
  for (auto [distance, scale] : {std::pair{2.0f, 1.0f}, {5.0f, 1.0f}, {10.0f, 0.5f}, {20.0f, 0.25f}, {40.0f, 0.25f}})
    EXPECT_FLOAT_EQ(UIArrows::ScaleFor(distance), scale) << distance;
  EXPECT_EQ(UIArrows::Initials("Razor"), "RA");
  // The underscore does not count as a letter, and lower case is raised.
  EXPECT_EQ(UIArrows::Initials("x_men"), "XM");
}

// [SECTION] Praise words.

TEST(MessageTests, AWordPopsTiltedSettlesAndIsGone1Point3SecondsLater) {
  UiScene s;
  engine::GameObject& object = UiBuilder::Element(*s.canvas, "Message", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {800, 200});
  auto* text = &UiBuilder::Label(object, "", 120);
  engine::GameObject& holder = *s.scene->CreateGameObject("ShowMessages");
  // Kept inactive until the label is assigned, so the component wakes with its target set; waking
  // it shrinks the label to nothing.
  holder.SetActive(false);
  auto* messages = holder.AddComponent<ShowMessages>();
  messages->tMessage = text;
  holder.SetActive(true);
  EXPECT_EQ(text->transform().localScale(), glm::vec3(0));
  messages->ShowMessage("NICE");
  EXPECT_EQ(text->text, "NICE");
  EXPECT_FLOAT_EQ(text->transform().localScale().x, 1.3f);
  float tilt = glm::degrees(glm::angle(text->transform().localRotation()));
  // glm::angle has no sign, so a tilt to either side passes; the extra 0.01 absorbs rounding.
  EXPECT_LE(tilt, 20.01f);
  s.Run(0.3f);
  // Cuts the first word short at 0.3 s. The times below count from this call, so the first word's
  // end must not hide the second.
  messages->ShowMessage("PERFECT");  // restarts at once
  EXPECT_FLOAT_EQ(text->transform().localScale().x, 1.3f);
  EXPECT_EQ(text->text, "PERFECT");
  s.Run(0.85f);
  EXPECT_NEAR(text->transform().localScale().x, 1, 1e-3f);
  s.Run(0.2f);  // 1.05 s: still reading
  EXPECT_NEAR(text->transform().localScale().x, 1, 1e-3f);
  s.Run(0.3f);  // 1.35 s: gone
  EXPECT_NEAR(text->transform().localScale().x, 0, 1e-3f);
  messages->ShowMessage("");  // an empty word still plays
  EXPECT_FLOAT_EQ(text->transform().localScale().x, 1.3f);
}

// [SECTION] Finishing place and lobby.

TEST(EndScreenTests, TheFinishingPlaceBadgeIndex) {
  struct Case {
    int alive;
    bool playerAlive;
    int index;
  };
  // The index is the number of fighters placed ahead of the player: those alive, less the player
  // when still among them. One alive gives 0 if it is the player and 1 if it is somebody else.
  for (Case c : {Case{1, true, 0}, Case{1, false, 1}, Case{0, false, 0}, Case{2, false, 2}, Case{9, false, 9}})
    EXPECT_EQ(MenuRank::RankIndex(c.alive, c.playerAlive), c.index) << c.alive << " " << c.playerAlive;
}

TEST(LobbyTests, TheDotsGrowEveryHalfSecondWhileShownAndStartAgainWhenShownAgain) {
  UiScene s;
  engine::GameObject& lobbyObject = UiBuilder::Element(*s.canvas, "Lobby", {0, 0}, {1, 1});
  lobbyObject.SetActive(false);
  auto* lobby = lobbyObject.AddComponent<MenuWaitingForPlayers>();
  lobby->dots = &UiBuilder::Label(UiBuilder::Element(lobbyObject, "Dots", {0.5f, 0.5f}, {0.5f, 0.5f}), "", 90);
  lobby->Display();
  EXPECT_EQ(lobby->dots->text, ".");
  // One dot at once plus one each half second: 1 + 4 / 0.5 = 9. The extra frame past 4 s allows
  // for frame times that add up to slightly less than 4.
  s.Run(4.02f);  // the tick due at 4 s lands on the frame that reaches it
  EXPECT_EQ(lobby->dots->text, std::string(9, '.'));
  lobby->Hide();
  EXPECT_EQ(lobby->dotCount(), 0);
  // A second spent hidden would be worth two dots if the count kept running; the single dot after
  // Display shows that it does not.
  s.Run(1);
  lobby->Display();
  EXPECT_EQ(lobby->dots->text, ".");
}

// [SECTION] Rescue prompt (no ads manager: no rewarded ad is ever ready).

struct RescueFixture : UiScene {
  RescueFixture() {
    engine::GameObject& object = UiBuilder::Element(*canvas, "Rescue", {0, 0}, {1, 1});
    // Inactive while its fields are wired; Display is what shows it.
    object.SetActive(false);
    rescue = object.AddComponent<UIRescue>();
    rescue->tNumber = &UiBuilder::Label(UiBuilder::Element(object, "Number", {0.5f, 0.5f}, {0.5f, 0.5f}), "", 90);
    rescue->iGauge =
        &UiBuilder::Image(UiBuilder::Element(object, "Gauge", {0.5f, 0.5f}, {0.5f, 0.5f}), engine::Color::White());
    rescue->bYes =
        &UiBuilder::LabelledButton(object, "bYes", {0.5f, 0.3f}, {0, 0}, {400, 100}, "YES", engine::Color::White());
    rescue->bNoThanks =
        &UiBuilder::LabelledButton(object, "bNo", {0.5f, 0.2f}, {0, 0}, {400, 100}, "NO", engine::Color::White());
  }
  void Open() {
    // Answers are appended rather than overwritten, so the tests check how many times the prompt
    // answered as well as what it said.
    rescue->Display([this](bool done) { answers.push_back(done); });
  }
  UIRescue* rescue = nullptr;
  std::vector<bool> answers;
};

TEST(RescueTests, TheCountdownReadsFiveFor099SecondsThenOneASecondAndClosesAt599OnRealTime) {
  RescueFixture f;
  // Stopped before the first frame, so a countdown that used game time would stay at 5.
  f.scene->clock().SetTimeScale(0);  // the fatal blow stopped the game
  f.Open();
  EXPECT_EQ(f.rescue->tNumber->text, "5");
  EXPECT_FLOAT_EQ(f.rescue->iGauge->fillAmount, 1);
  struct Step {
    float until;
    const char* number;
  };
  float t = 0;
  // The number is the whole part of the time left out of 5.99 s: at 0.95 s, 5.04 reads 5; at 1.05
  // s, 4.94 reads 4; at 5.95 s, 0.04 reads 0. The pairs sit just either side of a change.
  for (Step step : {Step{0.95f, "5"}, Step{1.05f, "4"}, Step{1.95f, "4"}, Step{2.05f, "3"}, Step{4.05f, "1"},
                    Step{5.05f, "0"}, Step{5.95f, "0"}}) {
    // Runs just the difference, since `until` counts from the opening. The steps add up to 357
    // frames, exactly 5.95 s.
    f.Run(step.until - t);
    t = step.until;
    EXPECT_EQ(f.rescue->tNumber->text, step.number) << t;
    EXPECT_TRUE(f.rescue->gameObject().activeSelf()) << t;
    EXPECT_FALSE(f.rescue->bYes->interactable);
  }
  EXPECT_NEAR(f.rescue->iGauge->fillAmount, (5.99f - 5.95f) / 5.99f, 0.01f);
  EXPECT_TRUE(f.answers.empty());
  // Six more frames reach 6.05 s, past the 5.99 s limit, and running out counts as a single
  // refusal.
  f.Run(0.1f);
  EXPECT_FALSE(f.rescue->gameObject().activeSelf());
  EXPECT_EQ(f.answers, std::vector<bool>{false});
  EXPECT_EQ(f.scene->clock().time(), 0.0f);  // the game clock never moved
}

TEST(RescueTests, DecliningClosesAtOnceAndWithoutLeaveWhenFinishItWaitsAtZero) {
  RescueFixture f;
  f.Open();
  f.Run(1);
  f.rescue->bNoThanks->Click();
  EXPECT_EQ(f.answers, std::vector<bool>{false});
  // With this off, running out neither closes the prompt nor answers: 7 s is well past the limit,
  // yet it stays open and the number stops at 0.
  f.rescue->leaveWhenFinish = false;
  f.Open();
  f.Run(7);
  EXPECT_TRUE(f.rescue->gameObject().activeSelf());
  EXPECT_EQ(f.rescue->tNumber->text, "0");
  // The button is disabled while no ad is ready, so the test enables it by hand to reach the
  // accepting path.
  f.rescue->bYes->interactable = true;
  f.rescue->Yes();  // no ad ready: answered at once with false
  // One refusal from each opening; a third entry would mean that the countdown had answered at
  // zero as well.
  EXPECT_EQ(f.answers, (std::vector<bool>{false, false}));
  EXPECT_FALSE(f.rescue->gameObject().activeSelf());
}

}  // namespace
