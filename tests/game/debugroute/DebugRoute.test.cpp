// The debugger's way in, in a debug start: while the console's command line
// has the focus the stage's keys are the console's, and the game (and the
// tools) see neither their presses nor their releases; a key that went down
// while the game had the keys is let go for the game when it comes up, also
// when the console took the focus in between.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "keel/CommandLine.h"
#include "keel/Window.h"
#include "pixie/PxG.h"
#include "pixie/util/PxSave.h"
#include "prism/Lib.h"
#include "prism/display/DisplayObjectContainer.h"
#include "prism/display/Stage.h"
#include "prism/events/KeyboardEvent.h"
#include "source/debug/DebugRoute.h"
#include "tests/pixie/util/SaveFixture.h"

namespace {

using prism::KeyboardEvent;

TEST(DebugRoute, AKeyDownBeforeTheConsoleTookTheFocusComesUpForTheGame) {
  keel::WindowAttributes a;
  a.width = 800;
  a.height = 600;
  a.hidden = true;
  prism::Stage* stage = prism::Lib::init(a);
  if (!stage) GTEST_SKIP() << "needs a stage";
  savetest::dataHome();
  const rt::Ref<pixie::PxSave> before = pixie::PxG::save;
  pixie::PxG::save = rt::make<pixie::PxSave>();
  ASSERT_TRUE(pixie::PxG::save->bind("debug_route"));
  keel::CommandLine::setArguments({"--debug"});
  ASSERT_TRUE(game::DebugRoute::install());
  game::DebugRoute::toggle();
  pixie::PxDebugger* overlay = game::DebugRoute::overlay();
  ASSERT_TRUE(overlay && overlay->console);
  pixie::ConsoleWindow& console = *overlay->console;

  // What the game's own listeners see of the keys.
  std::vector<std::string> seen;
  const auto record = [&](const char* what) {
    return [&seen, what](prism::Event& e) {
      if (auto* k = e.as<KeyboardEvent>()) seen.push_back(what + std::to_string(k->keyCode));
    };
  };
  auto downs = stage->on(KeyboardEvent::KEY_DOWN, record("down "));
  auto ups = stage->on(KeyboardEvent::KEY_UP, record("up "));
  const auto key = [&](const std::string& type, int32_t code) {
    KeyboardEvent e(type, true, false, 0, code);
    stage->dispatchEvent(e);
  };
  const auto focusConsole = [&](bool on) {
    overlay->pointerDown(on ? console.x + 10 : console.x + console._width + 40, on ? console.y + 30 : console.y - 40);
    ASSERT_EQ(overlay->consoleFocused(), on);
  };

  struct Case {
    const char* name;
    bool focusedAtPress, focusedAtRelease;
    std::vector<std::string> gameSees;
  };
  const Case cases[] = {
      {"typed into the console", true, true, {}},
      {"held by the game, then the console clicked", false, true, {"down 17", "down 17", "up 17"}},
      {"pressed in the console, released on the game", true, false, {"up 17"}},
      {"the game's all along", false, false, {"down 17", "down 17", "up 17"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    seen.clear();
    focusConsole(c.focusedAtPress);
    key(KeyboardEvent::KEY_DOWN, 17);
    key(KeyboardEvent::KEY_DOWN, 17);  // the key's repeat while held
    focusConsole(c.focusedAtRelease);
    key(KeyboardEvent::KEY_UP, 17);
    EXPECT_EQ(seen, c.gameSees);
  }
  // Once let go, the key is the console's again while it has the focus.
  seen.clear();
  focusConsole(true);
  key(KeyboardEvent::KEY_UP, 17);
  EXPECT_TRUE(seen.empty());

  stage->removeEventListener(KeyboardEvent::KEY_DOWN, downs);
  stage->removeEventListener(KeyboardEvent::KEY_UP, ups);
  // Hidden, off the stage, and the stage gone with the route's listeners on it.
  game::DebugRoute::toggle();
  prism::Lib::current()->removeChild(rt::Ref<prism::DisplayObject>(overlay));
  prism::Lib::shutdown();
  keel::CommandLine::setArguments({});
  pixie::PxG::save->erase();
  pixie::PxG::save = before;
}

}  // namespace
