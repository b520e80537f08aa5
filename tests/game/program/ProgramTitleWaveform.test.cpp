// The real program's title screen and its key sequence: once typed, the
// music's waveform runs down the right edge as a white ribbon that moves
// with the music; before it, nothing is there. Up to the title no video has
// played, so libVLC is not loaded.
#include <gtest/gtest.h>

#include <string>

#include "tests/game/program/ProgramDriver.h"

using namespace pxprogram;

namespace {

// The ribbon's column: a 200-pixel band at the right edge, above the dancer
// (her eyes are white and move with her) and right of the moon.
constexpr int kX0 = 1085, kX1 = 1280, kY0 = 0, kY1 = 230;

bool white(const Frame& f, int x, int y) {
  const unsigned char* p = f.at(x, y);
  return p[0] > 235 && p[1] > 235 && p[2] > 235;
}

size_t whiteInColumn(const Frame& f) { return f.countNear(0xFFFFFF, 20, kX0, kY0, kX1, kY1); }

// Pixels of the column white in one frame and not in the other.
size_t whiteMoved(const Frame& a, const Frame& b) {
  size_t n = 0;
  for (int y = kY0; y < kY1; ++y)
    for (int x = kX0; x < kX1; ++x) n += white(a, x, y) != white(b, x, y);
  return n;
}

}  // namespace

TEST(ProgramTitleWaveform, TheKeySequenceShowsAMovingRibbonAtTheRightEdge) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the whole program run is checked in the optimised build";
#endif
  const Launch launch = prepare("waveform");
  if (!launch.whyNot.empty()) GTEST_SKIP() << launch.whyNot;
  const Leftovers leftovers(launch.tmp);
  Program program(launch.binary, launch.game, launch.tmp, launch.display);
  ASSERT_TRUE(program.findWindow()) << program.log();
  const Frame title = toTitle(program, true, true);
  ASSERT_LT(title.darkShare(), 0.5) << "no title";
  const std::string maps = readFile("/proc/" + std::to_string(program.pid()) + "/maps");
  ASSERT_FALSE(maps.empty());
  EXPECT_EQ(maps.find("libvlc"), std::string::npos) << "libVLC loaded before any video";
  // The title at rest (its flash faded), then the next grab of it.
  const Frame before1 = waitForStill(program, [](const Frame& f) { return f.darkShare() < 0.5 && f.whiteShare() < 0.2; });
  program.keep(before1, (launch.shots / "title-before-sequence.png").string());
  const Frame before2 = program.grab();
  // Nothing white there yet, and nothing moving.
  const size_t backdrop = whiteInColumn(before1);
  EXPECT_LT(backdrop, 50u);
  EXPECT_LT(whiteMoved(before1, before2), 40u);

  for (const char* k : {"Left", "Right", "Left", "Right", "Up", "Down", "Up", "Down"}) program.key(k);
  // The sequence's white flash faded and the ribbon drawn; then a later
  // frame where it has moved on (or the last before the limit).
  const Frame after1 = waitFor(program, [&](const Frame& f) {
    return f.whiteShare() < 0.2 && whiteInColumn(f) > backdrop + 500;
  });
  program.keep(after1, (launch.shots / "title-waveform.png").string());
  const Frame after2 = waitFor(program, [&](const Frame& f) {
    return whiteInColumn(f) > backdrop + 500 && whiteMoved(after1, f) > 800;
  });
  program.keep(after2, (launch.shots / "title-waveform-later.png").string());
  EXPECT_GT(whiteInColumn(after1), backdrop + 500) << "no ribbon";
  EXPECT_GT(whiteInColumn(after2), backdrop + 500) << "no ribbon";
  EXPECT_GT(whiteMoved(after1, after2), 800u) << "the ribbon stood still";
  EXPECT_TRUE(program.logHas("got audio buffer shit")) << program.log();
}
