// [E2E][Window] The executable in a real window: the engine showcase under Xvfb, its screenshot read
// back and looked at (the arena, its beach and sea, the label over the hero, the sound button), and
// the --scene option. What a first run meets (no display, the log, the window's size) is in
// FirstRunTests.cpp.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "Picture.h"
#include "RunProgram.h"
#include "engine/storage/KeyValueStore.h"

namespace fs = std::filesystem;
using ::testing::HasSubstr;

namespace {

// The showcase's colours, loosely: lit surfaces vary with the light, flat UI colours do not.
bool Grass(Rgb c) { return c.g > c.r + 30 && c.g > c.b + 40; }
bool Sand(Rgb c) { return c.r > 200 && c.g > 170 && c.r > c.b + 40 && c.g < c.r + 10; }
bool Sea(Rgb c) { return c.b > c.r + 40 && c.b > 120; }
bool LabelYellow(Rgb c) { return c.r > 210 && c.g > 170 && c.b < 120; }
bool ButtonOrange(Rgb c) { return std::abs(c.r - 0xff) < 12 && std::abs(c.g - 0x7a) < 14 && std::abs(c.b - 0x3d) < 14; }

class WindowRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch = fs::temp_directory_path() / ("brawl-e2e-window-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(scratch);
    fs::create_directories(scratch);
  }
  void TearDown() override { fs::remove_all(scratch); }
  fs::path scratch;
};

TEST_F(WindowRunTest, TheShowcaseScreenshotShowsTheArenaTheLabelAndTheButton) {
  if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0)
    GTEST_SKIP() << "xvfb-run is not installed (Debian packages xvfb and xauth): no window to test in";
  const fs::path shot = scratch / "showcase.png";
  const ProgramResult r = RunShell("xvfb-run -a -s '-screen 0 1080x2340x24' " +
                                   GameCommand({"--scene", "Scenes/Showcase", "--seconds", "3", "--screenshot",
                                                shot.string(), "--data-dir", (scratch / "data").string()}));
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_THAT(r.output, HasSubstr("wrote the screenshot"));
  EXPECT_THAT(r.output, HasSubstr("frames, median"));

  const Picture picture(shot);
  ASSERT_TRUE(picture.ok()) << "cannot read " << shot;
  EXPECT_EQ(picture.width(), 540);
  EXPECT_EQ(picture.height(), 1170);

  // Not blank: many colours.
  std::set<int> colours;
  for (int y = 0; y < picture.height(); y += 3)
    for (int x = 0; x < picture.width(); x += 3) {
      const Rgb c = picture.At(x, y);
      colours.insert((c.r / 16) << 8 | (c.g / 16) << 4 | (c.b / 16));
    }
  EXPECT_GT(colours.size(), 100u);

  // The lawn in the lower middle, the beach ring below it, the sea around the top.
  EXPECT_GT(picture.Share(0.25, 0.69, 0.75, 0.74, Grass), 0.9);
  EXPECT_GT(picture.Share(0.35, 0.785, 0.65, 0.80, Sand), 0.5);
  EXPECT_GT(picture.Share(0.05, 0.20, 0.95, 0.30, Sea), 0.9);
  // The yellow "You" over the hero in the middle of the arena.
  EXPECT_GT(picture.Share(0.42, 0.505, 0.58, 0.535, LabelYellow), 0.05);
  EXPECT_LT(picture.Share(0.42, 0.70, 0.58, 0.73, LabelYellow), 0.01) << "and only there";
  // The sound button, anchored at the bottom right: its orange above the label's letters.
  EXPECT_GT(picture.Share(0.62, 0.860, 0.88, 0.868, ButtonOrange), 0.8);
  EXPECT_LT(picture.Share(0.05, 0.860, 0.35, 0.868, ButtonOrange), 0.01);
}

TEST_F(WindowRunTest, TheSceneOptionPicksTheSceneAndRefusesBadUse) {
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    std::string expected;
  };
  const std::string data = (scratch / "data").string();
  for (const Case& c : {
           Case{{"--headless", "--scene", "Scenes/Showcase", "--seconds", "0.5", "--data-dir", data}, 0, ""},
           Case{{"--headless", "--scene=Scenes/NoSuchScene", "--seconds", "0.5", "--data-dir", data},
                1,
                "cannot load the scene Scenes/NoSuchScene"},
           Case{{"--headless", "--scene"}, 2, "--scene"},
           Case{{"--headless", "--seconds", "1", "--screenshot", "x.png"}, 2, "--screenshot needs the window"},
       }) {
    const ProgramResult r = RunGame(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.args[1] << ": " << r.output;
    EXPECT_THAT(r.output, HasSubstr(c.expected));
  }
}

bool FighterRed(Rgb c) { return c.r > 170 && c.g < 120 && c.b < 130; }
bool PedestalTop(Rgb c) { return c.r > 215 && c.g > 215 && c.b > 200; }

TEST_F(WindowRunTest, TheGameCameraShowsTheIslandTheFightersThePedestalsAndThePlayButton) {
  if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0)
    GTEST_SKIP() << "xvfb-run is not installed (Debian packages xvfb and xauth): no window to test in";
  const fs::path shot = scratch / "game.png";
  {
    // A player who already answered the ads consent question: no dialog over the home screen.
    fs::create_directories(scratch / "data");
    engine::KeyValueStore::Open(scratch / "data" / engine::KeyValueStore::kFileName)->SetInt("GDPR_ADS1", 1);
  }
  const ProgramResult r = RunShell("xvfb-run -a -s '-screen 0 1080x2340x24' " +
                                   GameCommand({"--seed", "1", "--seconds", "2", "--screenshot", shot.string(),
                                                "--data-dir", (scratch / "data").string()}));
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const Picture picture(shot);
  ASSERT_TRUE(picture.ok()) << "cannot read " << shot;
  // The island's grass in the middle, the sea along the bottom and at the top corners.
  EXPECT_GT(picture.Share(0.30, 0.45, 0.70, 0.50, Grass), 0.6);
  EXPECT_GT(picture.Share(0.0, 0.90, 0.15, 0.98, Sea), 0.8);
  EXPECT_GT(picture.Share(0.0, 0.22, 0.10, 0.26, Sea), 0.8);
  // The player's red fighter stands nearest the camera, below the middle.
  EXPECT_GT(picture.Share(0.46, 0.59, 0.54, 0.65, FighterRed), 0.02);
  EXPECT_LT(picture.Share(0.30, 0.66, 0.40, 0.70, FighterRed), 0.001) << "plain grass is not red";
  // Pedestal tops somewhere on the island.
  EXPECT_GT(picture.Share(0.15, 0.35, 0.85, 0.60, PedestalTop), 0.002);
  // The home screen's green Play button at the bottom middle.
  EXPECT_GT(picture.Share(0.30, 0.80, 0.70, 0.81, PlayGreen), 0.5);
}

/// How many of the aligned `block` x `block` squares in a rectangle of the picture (fractions, as
/// in Share) are not one flat colour.
int UnevenBlocks(const Picture& p, double left, double top, double right, double bottom, int block) {
  int uneven = 0;
  for (int y = static_cast<int>(top * p.height()) / block * block; y + block <= bottom * p.height(); y += block) {
    for (int x = static_cast<int>(left * p.width()) / block * block; x + block <= right * p.width(); x += block) {
      const Rgb first = p.At(x, y);
      bool flat = true;
      for (int dy = 0; dy < block && flat; ++dy)
        for (int dx = 0; dx < block && flat; ++dx) {
          const Rgb c = p.At(x + dx, y + dy);
          flat = c.r == first.r && c.g == first.g && c.b == first.b;
        }
      uneven += !flat;
    }
  }
  return uneven;
}

TEST_F(WindowRunTest, TheRenderScaleIsSetOnTheCommandLineAndRememberedForLaterRuns) {
  if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0)
    GTEST_SKIP() << "xvfb-run is not installed (Debian packages xvfb and xauth): no window to test in";
  const std::string data = (scratch / "data").string();
  {
    // A player who already answered the ads consent question: no dialog over the home screen.
    fs::create_directories(data);
    engine::KeyValueStore::Open(fs::path(data) / engine::KeyValueStore::kFileName)->SetInt("GDPR_ADS1", 1);
  }
  auto shoot = [&](const std::string& name, std::vector<std::string> extra) {
    const fs::path shot = scratch / name;
    std::vector<std::string> args = {"--seed",       "1",           "--seconds",  "1",
                                     "--screenshot", shot.string(), "--data-dir", data};
    args.insert(args.end(), extra.begin(), extra.end());
    const ProgramResult r = RunShell("xvfb-run -a -s '-screen 0 1080x2340x24' " + GameCommand(args));
    EXPECT_EQ(r.exitCode, 0) << r.output;
    return shot;
  };
  // A third of 540 x 1170 is 180 x 390: each scene pixel a 3 x 3 block of the window. The island
  // and sea in the middle of the screen are scene; the title and the Play button (UI) are not.
  const Picture third(shoot("third.png", {"--render-scale", "0.3334"}));
  ASSERT_TRUE(third.ok());
  EXPECT_EQ(UnevenBlocks(third, 0.0, 0.30, 1.0, 0.70, 3), 0) << "the scene in 3 x 3 blocks";
  EXPECT_GT(UnevenBlocks(third, 0.25, 0.78, 0.75, 0.90, 3), 20)
      << "the Play button's edges and text at full resolution";

  const Picture remembered(shoot("remembered.png", {}));
  ASSERT_TRUE(remembered.ok());
  EXPECT_EQ(UnevenBlocks(remembered, 0.0, 0.30, 1.0, 0.70, 3), 0) << "the stored scale, with no option given";

  const Picture full(shoot("full.png", {"--render-scale", "1"}));
  ASSERT_TRUE(full.ok());
  EXPECT_GT(UnevenBlocks(full, 0.0, 0.30, 1.0, 0.70, 3), 100) << "full resolution: edges cross the blocks";

  const ProgramResult bad = RunShell(GameCommand({"--render-scale", "3", "--data-dir", data}));
  EXPECT_EQ(bad.exitCode, 2) << bad.output;
  EXPECT_THAT(bad.output, HasSubstr("--render-scale"));
}

}  // namespace
