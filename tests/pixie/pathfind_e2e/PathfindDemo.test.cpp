// The path-finding demo driven by a real pointer: it draws the maze it reads;
// a click on the far corner sends the sprite round the walls to stop on the
// goal; a click on a wall leaves it where it is and says "no path". Frames at
// the start, midway and at the end are compared with reviewed pictures in
// golden/ (midway with the sprite's own pixels left out, since where it is
// then depends on the machine's pace). PX_UPDATE_GOLDEN=1 writes them anew.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "../../game/program/ProgramDriver.h"
#include "keel/Image.h"

namespace fs = std::filesystem;
using pxprogram::Frame;

namespace {

const fs::path kGolden = fs::path(PX_SOURCE_DIR) / "tests/pixie/pathfind_e2e/golden";
constexpr uint32_t kWalker = 0xFFC132;

// 40 × 22 cells of 32 px below a 16 px status line; two walls across.
std::string maze() {
  std::string csv;
  for (int row = 0; row < 22; ++row) {
    for (int col = 0; col < 40; ++col) {
      const bool wall = (row == 7 && col < 37) || (row == 14 && col > 2);
      csv += col ? (wall ? ",1" : ",0") : (wall ? "1" : "0");
    }
    csv += "\n";
  }
  return csv;
}

// The walker's box in a frame: the bounds of its colour; empty when not seen.
struct Box {
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
  bool seen() const { return x1 >= 0; }
  double cx() const { return (x0 + x1) / 2.0; }
  double cy() const { return (y0 + y1) / 2.0; }
};

bool isWalker(const unsigned char* p) {
  return std::abs(p[0] - int((kWalker >> 16) & 255)) < 12 && std::abs(p[1] - int((kWalker >> 8) & 255)) < 12 &&
         std::abs(p[2] - int(kWalker & 255)) < 12;
}

Box walkerIn(const Frame& f) {
  Box b;
  for (int y = 0; y < f.h; ++y)
    for (int x = 0; x < f.w; ++x)
      if (isWalker(f.at(x, y))) {
        b.x0 = std::min(b.x0, x), b.y0 = std::min(b.y0, y), b.x1 = std::max(b.x1, x), b.y1 = std::max(b.y1, y);
      }
  return b;
}

// Mean difference per channel from the golden picture, leaving out pixels
// that are the walker's colour in either when `skipWalker`.
double differenceFromGolden(const Frame& f, const std::string& name, bool skipWalker) {
  const fs::path file = kGolden / (name + ".png");
  if (std::getenv("PX_UPDATE_GOLDEN")) {
    keel::Image out(f.w, f.h);
    for (int y = 0; y < f.h; ++y)
      for (int x = 0; x < f.w; ++x) {
        const unsigned char* p = f.at(x, y);
        out.pixels[size_t(y) * size_t(f.w) + size_t(x)] = 0xFF000000u | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
      }
    fs::create_directories(kGolden);
    out.savePNG(file.string());
  }
  rt::Ref<keel::Image> golden = keel::Image::fromFile(file.string());
  if (!golden || golden->width != f.w || golden->height != f.h) return 1e9;
  double sum = 0;
  size_t n = 0;
  for (int y = 0; y < f.h; ++y)
    for (int x = 0; x < f.w; ++x) {
      const unsigned char* p = f.at(x, y);
      const uint32_t g = golden->pixels[size_t(y) * size_t(f.w) + size_t(x)];
      const unsigned char q[3] = {uint8_t(g >> 16), uint8_t(g >> 8), uint8_t(g)};
      if (skipWalker && (isWalker(p) || isWalker(q))) continue;
      sum += std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]);
      ++n;
    }
  return n ? sum / (3.0 * double(n)) : 1e9;
}

bool onWall(const Box& b) {
  // Wall rows in window pixels: 16 + 32 × row.
  const auto wallAt = [](int x, int y) {
    if (y < 16) return false;
    const int row = (y - 16) / 32, col = x / 32;
    return (row == 7 && col < 37) || (row == 14 && col > 2);
  };
  return wallAt(b.x0, b.y0) || wallAt(b.x1, b.y0) || wallAt(b.x0, b.y1) || wallAt(b.x1, b.y1);
}

}  // namespace

TEST(PathfindDemo, TheSpriteWalksRoundTheWallsToTheClickedCell) {
  const fs::path binary = fs::path(PX_GAME_DIR).parent_path() / "demos/demo_pathfind";
  if (!fs::exists(binary)) GTEST_SKIP() << "the demos are not built here";
  if (pxprogram::run("command -v ffmpeg").empty()) GTEST_SKIP() << "needs ffmpeg";
  const std::string display = pxtest::PrivateDisplay::name();
  if (display.empty()) GTEST_SKIP() << "needs Xvfb and xdotool";
  setenv("DISPLAY", display.c_str(), 1);
  const fs::path tmp = fs::temp_directory_path() / ("pathfind-demo-" + std::to_string(getpid()));
  fs::remove_all(tmp);
  fs::create_directories(tmp / "work");
  std::ofstream(tmp / "work/maze.csv") << maze();
  pxprogram::Leftovers leftovers(tmp);

  pxprogram::Program demo(binary, tmp / "work", tmp, display);
  ASSERT_TRUE(demo.findWindow()) << demo.log();
  const Frame start = pxprogram::waitFor(demo, [&](const Frame& f) { return walkerIn(f).seen(); });
  ASSERT_TRUE(start.ok() && walkerIn(start).seen());
  const Box home = walkerIn(start);
  EXPECT_LT(differenceFromGolden(start, "start", false), 2.0);

  // The far corner: the bottom-right cell.
  demo.click(1264, 16 + 21 * 32 + 16);
  ASSERT_TRUE(demo.waitForLog("route")) << demo.log();
  Frame middle;
  bool sawMiddle = false;
  const auto until = pxprogram::patienceEnds();
  while (!demo.logHas("goal reached") && pxprogram::Clock::now() < until) {
    Frame f = demo.grab();
    const Box b = walkerIn(f);
    if (!b.seen()) continue;
    EXPECT_FALSE(onWall(b)) << "on a wall at " << b.x0 << "," << b.y0;
    // Past the first wall and before the second: the middle of the walk.
    if (!sawMiddle && b.cy() > 16 + 8 * 32 && b.cy() < 16 + 14 * 32) middle = f, sawMiddle = true;
  }
  ASSERT_TRUE(demo.logHas("goal reached")) << demo.log();
  ASSERT_TRUE(sawMiddle);
  EXPECT_LT(differenceFromGolden(middle, "middle", true), 2.0);
  // The sprite at rest on the clicked cell.
  const Frame end = pxprogram::waitFor(demo, [](const Frame& f) {
    const Box b = walkerIn(f);
    return b.seen() && std::abs(b.cx() - 1264) <= 3 && std::abs(b.cy() - (16 + 21 * 32 + 16)) <= 3;
  });
  demo.keep(end, (fs::path(PX_GAME_DIR).parent_path() / "screens/pathfind.png").string());
  const Box there = walkerIn(end);
  ASSERT_TRUE(there.seen());
  EXPECT_NEAR(there.cx(), 1264, 3);
  EXPECT_NEAR(there.cy(), 16 + 21 * 32 + 16, 3);
  EXPECT_LT(differenceFromGolden(end, "end", false), 2.0);
  EXPECT_NE(home.cx(), there.cx());

  // A wall: no route, and the sprite stays.
  demo.click(640, 16 + 7 * 32 + 16);
  ASSERT_TRUE(demo.waitForLog("no path")) << demo.log();
  const Frame refused = pxprogram::waitForStill(demo, [](const Frame&) { return true; });
  const Box still = walkerIn(refused);
  EXPECT_EQ(still.x0, there.x0);
  EXPECT_EQ(still.y0, there.y0);
  EXPECT_LT(differenceFromGolden(refused, "no-path", false), 2.0);
}
