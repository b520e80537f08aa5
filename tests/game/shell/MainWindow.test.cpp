// The window's size for the display's density, the game area fitted to the
// stage, and the volume the unfocused window fades to.
#include <gtest/gtest.h>

#include "source/Main.h"

using game::Main;

// Runs three static calculations of Main over tables of inputs and expected results, with no Main
// object and no state carried between cases.
TEST(MainWindow, DensityScalesAndCentresTheWindow) {
  struct Case {
    double dpi;
    int displayW, displayH;
    Main::WindowPlace want;
  } cases[] = {
      {96, 1920, 1080, {320, 180, 1280, 720}},
      {144, 1920, 1080, {0, 0, 1920, 1080}},
      {144, 2560, 1440, {320, 180, 1920, 1080}},
      {120, 1280, 1024, {-160, 62, 1600, 900}},  // wider than its display: centred all the same
  };
  // The scale is dpi / 96: 144 gives 1.5, so 1280 becomes 1920, and on a 2560 display x is (2560 -
  // 1920) / 2 = 320.
  for (const Case& c : cases) {
    const Main::WindowPlace p = Main::placeWindow(c.dpi, 1280, 720, c.displayW, c.displayH);
    EXPECT_EQ(p.width, c.want.width) << c.dpi;
    EXPECT_EQ(p.height, c.want.height) << c.dpi;
    EXPECT_EQ(p.x, c.want.x) << c.dpi;
    EXPECT_EQ(p.y, c.want.y) << c.dpi;
  }
}

TEST(MainWindow, GameAreaFillsTheStageAtTheSmallerRatio) {
  struct Case {
    double stageW, stageH, zoom;
    int w, h;
  } cases[] = {
      {1920, 1080, 1.5, 1280, 720},
      {1280, 800, 1, 1280, 800},
      {1280, 720, 1, 1280, 720},
      {1000, 1000, 1000.0 / 1280, 1280, 1280},
  };
  // For 1000x1000 the ratios are 0.78 and 1.39; the smaller wins, and 1000 / 0.78125 gives 1280
  // both ways.
  for (const Case& c : cases) {
    const Main::GameFit f = Main::fitGame(c.stageW, c.stageH, 1280, 720);
    EXPECT_DOUBLE_EQ(f.zoom, c.zoom) << c.stageW << "x" << c.stageH;
    EXPECT_EQ(f.width, c.w);
    EXPECT_EQ(f.height, c.h);
  }
}

TEST(MainWindow, UnfocusedVolumeSteps) {
  struct Case {
    double volume, want;
  } cases[] = {{1.0, 0.3}, {0.31, 0.3}, {0.3, 0.1}, {0.2, 0.1}, {0.1, 0}, {0.05, 0}, {0, 0}};
  // A volume exactly on a step drops to the next one: 0.3 gives 0.1, and 0.1 gives 0.
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(Main::unfocusedVolume(c.volume), c.want) << c.volume;
}
