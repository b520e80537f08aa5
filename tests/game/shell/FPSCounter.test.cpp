// The frame counter: one second of stamps, the skipped frame per second of
// frame time, the cap at the update rate, the red warning and the text.
#include <gtest/gtest.h>

#include "pixie/PxG.h"
#include "pixie/util/PxStringUtil.h"
#include "runtime/Reflect.h"
#include "source/debug/FPSCounter.h"

using game::FPSCounter;
using pixie::PxG;

namespace {

// Feeds a frame counter made-up time and checks its count, colour and text. The fixture saves the
// global update and draw rates, sets both to 60 and puts them back after the test. The counter
// reads `now` through its clock, and run moves `now` on before it reports each frame, so nothing
// waits for real time.
struct Counter : ::testing::Test {
  void SetUp() override {
    update = PxG::get_updateFramerate();
    draw = PxG::get_drawFramerate();
    PxG::set_updateFramerate(60);
    PxG::set_drawFramerate(60);
    counter = rt::make<FPSCounter>(10, 3, 0xFFFFFF);
    counter->clock = [this] { return now; };
  }
  void TearDown() override {
    PxG::set_drawFramerate(draw);
    PxG::set_updateFramerate(update);
  }
  // Frames `ms` apart for `seconds` seconds.
  void run(double ms, double seconds) {
    for (double t = 0; t < seconds * 1000; t += ms) {
      now += ms;
      // The clock keeps the fraction, but the frame time handed over is cut to whole milliseconds:
      // 16.67 becomes 16.
      counter->__enterFrame(int32_t(ms));
    }
  }
  int32_t update = 0, draw = 0;
  double now = 5000;
  rt::Ref<FPSCounter> counter;
};

}  // namespace

TEST_F(Counter, ShowsTheFramesOfTheLastSecond) {
  run(1000.0 / 60, 3);
  EXPECT_LE(counter->currentFPS, 60);
  EXPECT_GE(counter->currentFPS, 58);  // the skipped frame costs one
  EXPECT_LE(counter->times->size(), 61u);
  EXPECT_EQ(counter->get_textColor(), 0xFFFFFFu);
  const std::string text = counter->get_text();
  EXPECT_EQ(text.rfind("FPS: " + std::to_string(counter->currentFPS) + " | Memory: ", 0), 0u) << text;
  EXPECT_NE(text.find("\nZestra Engine (Alpha)"), std::string::npos);
  EXPECT_GT(counter->get_memoryMegas(), 0);

  run(1000.0 / 144, 2);  // faster than the update rate: capped
  EXPECT_EQ(counter->currentFPS, 60);
}

TEST_F(Counter, RedBelowHalfTheDrawRate) {
  struct Case {
    int32_t drawRate;
    double frameMs;
    bool red;
  } cases[] = {{60, 1000.0 / 31, false}, {60, 1000.0 / 25, true}, {120, 1000.0 / 55, true}, {120, 1000.0 / 61, false}};
  // At a draw rate of 60 the limit is 30, so 31 frames a second stay white even when one is
  // skipped, and 25 turn red. At 120 the limit is 60.
  for (const Case& c : cases) {
    PxG::set_drawFramerate(c.drawRate);
    // The counter is shared by the cases: 2.5 seconds push the previous case's stamps out of the
    // one-second window.
    run(c.frameMs, 2.5);
    EXPECT_EQ(counter->get_textColor(), c.red ? 0xFF0000u : 0xFFFFFFu) << c.drawRate << " " << counter->currentFPS;
  }
}

TEST_F(Counter, OneFramePerSecondOfFrameTimeIsSkipped) {
  // Just past 1000, so the next frame is the skipped one.
  counter->deltaTimeout = 1001;
  const size_t before = counter->times->size();
  counter->__enterFrame(16);
  EXPECT_EQ(counter->times->size(), before);  // neither stamped
  EXPECT_EQ(counter->deltaTimeout, 0);
  counter->__enterFrame(16);
  EXPECT_EQ(counter->times->size(), before + 1);
  EXPECT_EQ(counter->deltaTimeout, 16);
}

TEST_F(Counter, ScriptsMayReplaceTheText) {
  int calls = 0;
  rt::reflect::setProperty(rt::Value(counter), "updateText", rt::Value(rt::fn([&](rt::Args) {
                             ++calls;
                             return rt::Value();
                           })));
  run(1000.0 / 60, 0.1);
  EXPECT_GT(calls, 0);
  // The replacement sets no text, so the starting text must still stand.
  EXPECT_EQ(counter->get_text(), "FPS: ");
  EXPECT_EQ(pixie::PxStringUtil::formatBytes(1023), "1023Bytes");
  EXPECT_EQ(pixie::PxStringUtil::formatBytes(1024), "1kB");
  EXPECT_EQ(pixie::PxStringUtil::formatBytes(3.0 * 1024 * 1024 * 1024), "3GB");  // past 32 bits
}
