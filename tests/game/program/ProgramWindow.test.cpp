// The real program in a window of another shape than the game's: the game
// keeps its own shape in the middle of the window, and the bars on the two
// free sides are black, as players expect of a game shown at its shape
// (a window made narrower here, a full screen of another shape alike).
#include <gtest/gtest.h>

#include <string>

#include "tests/game/program/ProgramDriver.h"

using namespace pxprogram;

TEST(ProgramWindow, AWindowOfAnotherShapeShowsTheGameBetweenBlackBars) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the whole program run is checked in the optimised build";
#endif
  const Launch launch = prepare("window");
  if (!launch.whyNot.empty()) GTEST_SKIP() << launch.whyNot;
  const Leftovers leftovers(launch.tmp);
  Program program(launch.binary, launch.game, launch.tmp, launch.display);
  ASSERT_TRUE(program.findWindow()) << program.log();
  toTitle(program, true);

  // As high as before but a quarter narrower: the game is 960 × 540, with 90
  // pixels of bar above it and below it. The frame counter stays at the
  // window's corner, over the upper bar: the bars are looked at beside it.
  run("xdotool windowsize " + program.window() + " 960 720");
  auto bars = [](const Frame& f) {
    const unsigned char* p = f.at(480, 40);
    const uint32_t colour = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    const size_t band = 760 * 80;
    return f.countNear(colour, 8, 200, 0, 960, 80) == band && f.countNear(colour, 8, 200, 640, 960, 720) == band;
  };
  const Frame shown = waitForStill(program, bars);
  program.keep(shown, (launch.shots / "window-narrow.png").string());
  ASSERT_TRUE(bars(shown)) << "no bars above and below the game";
  EXPECT_GT(shown.darkShareIn(200, 0, 960, 88), 0.99) << "the bar above the game";
  EXPECT_GT(shown.darkShareIn(0, 632, 960, 720), 0.99) << "the bar below the game";
  EXPECT_LT(shown.darkShareIn(0, 100, 960, 620), 0.5) << "the title between the bars";
}
