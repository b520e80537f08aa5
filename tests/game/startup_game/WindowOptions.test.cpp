// The window options of the command line reach the window before it opens,
// on a private display: a size given is kept (the density rescale leaves it
// alone), and a full-screen start sends the stage its full-screen event with
// the event's fields set.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/ProgramStart.h"
#include "keel/CommandLine.h"
#include "prism/events/FullScreenEvent.h"
#include "support/PrivateDisplay.h"

namespace fs = std::filesystem;

namespace {

// The program started with `args` in the generated game folder, on a display of its own.
struct Started {
  explicit Started(const std::vector<std::string>& args) {
    const fs::path folder = PX_GAME_DIR;
    if (!fs::exists(folder / "assets/shared/images/menuBG.png")) {
      whyNot = "no generated game folder";
      return;
    }
    const std::string& display = pxtest::PrivateDisplay::name();
    if (display.empty()) {
      whyNot = "needs Xvfb and xdotool";
      return;
    }
    setenv("DISPLAY", display.c_str(), 1);
    keel::CommandLine::setArguments(args);
    program = std::make_unique<gametest::ProgramStart>(folder);
    if (!program->hasDisplay()) whyNot = "no window";
  }
  ~Started() { keel::CommandLine::setArguments({}); }
  std::unique_ptr<gametest::ProgramStart> program;
  std::string whyNot;
};

TEST(WindowOptions, AGivenSizeOpensTheWindowAndIsKept) {
  Started s({"--width=960", "--height=540"});
  if (!s.whyNot.empty()) GTEST_SKIP() << s.whyNot;
  keel::Window* w = s.program->app->window();
  EXPECT_EQ(w->get_width(), 960);
  EXPECT_EQ(w->get_height(), 540);
  ASSERT_TRUE(s.program->waitForMain());
  EXPECT_EQ(w->get_width(), 960);
  EXPECT_EQ(w->get_height(), 540);
  EXPECT_FALSE(w->get_fullscreen());
}

TEST(WindowOptions, AFullScreenStartSendsTheEventWithItsFields) {
  Started s({"--fullscreen"});
  if (!s.whyNot.empty()) GTEST_SKIP() << s.whyNot;
  struct Seen {
    bool fullScreen, interactive, bubbles, cancelable;
  };
  std::vector<Seen> got;  // the event lives only while it is sent
  s.program->stage->addEventListener(prism::FullScreenEvent::FULL_SCREEN, rt::fn([&](rt::Args a) {
    if (auto* e = a.size() ? a[0].objectAs<prism::FullScreenEvent>() : nullptr)
      got.push_back({e->fullScreen, e->interactive, e->bubbles, e->cancelable});
    return rt::Value();
  }));
  ASSERT_TRUE(s.program->waitForMain());
  EXPECT_TRUE(s.program->app->window()->get_fullscreen());
  ASSERT_EQ(got.size(), 1u);
  EXPECT_TRUE(got[0].fullScreen);
  EXPECT_TRUE(got[0].interactive);
  EXPECT_FALSE(got[0].bubbles || got[0].cancelable);
}

}  // namespace
