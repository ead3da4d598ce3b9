// [Platform][Window] Where the window opens: fitted to the first display, or where the player left it.

#include "engine/platform/WindowPlacement.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// Checks the window's opening size and position against a table of displays and remembered
// placements. Each case passes the wanted size, an optional remembered rectangle and the list of
// usable display areas to PlaceWindow, then compares the whole result. An empty position means
// that the choice is left to SDL.
constexpr glm::ivec2 kGame(540, 1170);  // the game's portrait window, points

TEST(WindowPlacementTest, FitsTheFirstDisplayOrKeepsWhereThePlayerLeftIt) {
  const WindowRect fullHd{{0, 0}, {1920, 1080}};
  // 90 % of 1053 is 947.7, cut to 947; centring gives y = 27 + (1053 - 947) / 2 = 80, so the
  // panel's offset is kept.
  const WindowRect fullHdWithPanel{{0, 27}, {1920, 1053}};  // a top panel takes 27 points
  const WindowRect tall{{0, 0}, {1440, 2560}};
  // The full 400 points of width are used, so the 90 % limits only the height: 400 x 1170 / 540
  // gives 866.
  const WindowRect narrowPortrait{{0, 0}, {400, 2000}};
  // Starts where the first screen ends and spans x from 1920 to 4480, so a window at 2000 and 600
  // wide lies wholly inside.
  const WindowRect rightScreen{{1920, 0}, {2560, 1440}};
  const struct Case {
    const char* what;
    std::optional<WindowRect> remembered;
    std::vector<WindowRect> displays;
    WindowPlacement expected;
  } cases[] = {
      // 90 % of 1080 is 972; 972 x 540 / 1170 = 448.6; centred in the display.
      {"shrunk to 90 % of a 1080-point screen, same aspect", std::nullopt, {fullHd}, {{449, 972}, {{735, 54}}}},
      {"the usable area, not the whole screen", std::nullopt, {fullHdWithPanel}, {{437, 947}, {{741, 80}}}},
      {"never grown on a large screen", std::nullopt, {tall}, {kGame, {{450, 695}}}},
      {"a narrow screen: the width is the limit", std::nullopt, {narrowPortrait}, {{400, 866}, {{0, 567}}}},
      {"no display known: the wanted size, SDL places it", std::nullopt, {}, {kGame, std::nullopt}},
      {"remembered on the second screen: kept exactly",
       WindowRect{{2000, 100}, {600, 1300}},
       {fullHd, rightScreen},
       {{600, 1300}, {{2000, 100}}}},
      {"remembered on a screen that is gone: its size, centred on the first",
       WindowRect{{2000, 100}, {400, 800}},
       {fullHd},
       {{400, 800}, {{760, 140}}}},
      {"remembered partly off every screen and too tall for the first: the default fit",
       WindowRect{{1800, 100}, {600, 1300}},
       {fullHd},
       {{449, 972}, {{735, 54}}}},
      {"a remembered size of zero is ignored", WindowRect{{0, 0}, {0, 0}}, {tall}, {kGame, {{450, 695}}}},
  };
  for (const Case& c : cases) {
    const WindowPlacement placement = PlaceWindow(kGame, c.remembered, c.displays, 0.9f);
    EXPECT_EQ(placement.size, c.expected.size) << c.what;
    EXPECT_EQ(placement.position, c.expected.position) << c.what;
  }
}

}  // namespace
}  // namespace engine
