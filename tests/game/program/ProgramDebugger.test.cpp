// The debugger overlay in the real program, driven by real keys and the
// pointer. A normal start: its toggle keys show nothing and no window
// settings are saved. A start with --debug: F2 shows and hides it; a window
// dragged by its header follows the pointer and stops at the stage's edge
// and below the bar;
// its handle resizes it no smaller than 50 x 30; a bar button's tooltip
// shows below right of the pointer; the console completes a name and runs
// commands (results, a parse error, the stack error while the game goes on);
// a mod's script cannot open the overlay but its alias reads back and its
// watch entry changes on screen; a window hidden by its button is still
// hidden at the next debug start. Each step waits for the state it needs (ProgramDriver.h).
#include <gtest/gtest.h>

#include <string>

#include "tests/game/program/DebugOverlay.h"
#include "tests/game/program/ProgramDriver.h"

using namespace pxprogram;

namespace {

const std::string kMod = "kitedebug";

// A mod with one short song whose script tries to open the overlay, gives
// the console an alias and the watch an entry that changes every frame.
std::string makeMod(const Launch& l) {
  const fs::path mod = l.game / "mods" / kMod;
  const fs::path demo = l.game / "mods/lanternlab";
  const fs::path music = demo / "songs/spark-test/Inst.ogg";
  if (!fs::exists(music)) return "no generated demo song";
  fs::create_directories(mod / "weeks");
  fs::create_directories(mod / "images/storymenu");
  fs::create_directories(mod / "data/kite-check");
  fs::create_directories(mod / "songs/kite-check");
  std::ofstream(mod / "pack.json") << R"({"name": "Kite Debug", "description": "A script and the debugger."})";
  std::ofstream(mod / "weeks/weekList.txt") << "kiteweek";
  std::ofstream(mod / "weeks/kiteweek.json")
      << R"({"songs": [["Kite Check", "morrow", [120, 200, 255]]], "weekCharacters": ["morrow", "bf", "gf"],
    "weekBackground": "lanternrow", "weekBefore": "", "storyName": "Kite", "weekName": "Kite",
    "freeplayColor": [120, 200, 255], "startUnlocked": true, "hiddenUntilUnlocked": false, "hideStoryMode": false,
    "hideFreeplay": false, "difficulties": ""})";
  fs::copy_file(demo / "images/storymenu/labweek.png", mod / "images/storymenu/kiteweek.png");
  const std::string chart = R"({"song": {"song": "Kite Check", "bpm": 120, "needsVoices": false, "speed": 1.6,
    "player1": "bf", "player2": "morrow", "gfVersion": "gf", "stage": "lanternrow", "arrowSkin": "", "splashSkin": "",
    "events": [], "notes": [{"sectionNotes": [[1000, 0, 0]], "sectionBeats": 4, "mustHitSection": true}]}})";
  for (const char* suffix : {"", "-easy", "-hard"}) std::ofstream(mod / "data/kite-check" / (std::string("kite-check") + suffix + ".json")) << chart;
  std::ofstream(mod / "data/kite-check/script.tide") << R"(
function onCreate() {
	PxG.debugger.visible = true;
	PxG.console.registerObject("kite", {height: 7});
	PxG.watch.addQuick("kiteTime", 0);
	PxG.debugger.visibilityChanged.add(function() {
		trace("kite saw the debugger " + (PxG.debugger.visible ? "shown" : "hidden"));
	});
}

function onUpdate(elapsed) {
	PxG.watch.addQuick("kiteTime", Conductor.songPosition);
}
)";
  const fs::path inst = mod / "songs/kite-check/Inst.ogg";
  run("ffmpeg -loglevel error -y -i " + music.string() + " -t 40 -c:a libvorbis " + inst.string() + " 2>&1");
  if (!fs::exists(inst)) return "ffmpeg made no music";
  std::ofstream(l.game / "modsList.txt") << kMod << "|1\nlanternlab|0";
  return {};
}

}  // namespace

TEST(ProgramDebugger, OnlyADebugStartOpensTheOverlayAndItsWindowsAndConsoleWork) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the program driven by real keys is checked in the optimised build";
#endif
  const Launch launch = prepare("debugger");
  if (!launch.whyNot.empty()) GTEST_SKIP() << launch.whyNot;
  const Leftovers leftovers(launch.tmp);
  if (const std::string why = makeMod(launch); !why.empty()) GTEST_SKIP() << why;
  const fs::path store = launch.tmp / "data/Vesk/GLMX/bravio.sol";
  {
    // A normal start: the toggle keys on the main menu show nothing.
    Program program(launch.binary, launch.game, launch.tmp, launch.display);
    ASSERT_TRUE(program.findWindow()) << program.log();
    Frame menu = toMainMenu(program, true, true);
    for (const char* key : {"F2", "grave", "backslash"}) {
      program.key(key);
      // The menu's selection moved by the next key: the one before it was taken.
      program.key("Down");
      const Frame f = waitForStill(program, [&](const Frame& fr) { return fr.changedFrom(menu) > 0.05; });
      EXPECT_GT(f.changedFrom(menu), 0.05) << "the menu took no key after " << key;
      EXPECT_FALSE(shows(f, kConsole) || shows(f, kWatch) || shows(f, kBitmapLog)) << key;
      menu = f;
    }
    EXPECT_FALSE(program.logHas("Debug start")) << program.log();
  }
  ASSERT_TRUE(fs::exists(store));
  EXPECT_EQ(readFile(store).find("windowSettings"), std::string::npos) << "a normal start saved window settings";
  {
    Program program(launch.binary, launch.game, launch.tmp, launch.display, {"--debug"}, {}, {}, "debug.log");
    ASSERT_TRUE(program.findWindow()) << program.log();
    const Frame menu = toMainMenu(program, false, true);
    EXPECT_TRUE(program.logHas("Debug start")) << program.log();
    EXPECT_FALSE(shows(menu, kConsole));

    // Whether the frame once it meets the test (or the last one grabbed) meets it.
    auto comes = [&](auto test) { return test(waitFor(program, test)); };
    const auto shown = [](const Frame& f) { return shows(f, kConsole); };
    const auto hidden = [](const Frame& f) { return !shows(f, kConsole); };
    // F2 shows the overlay and hides it again.
    program.key("F2");
    Frame open = waitFor(program, shown);
    ASSERT_TRUE(shows(open, kConsole) && shows(open, kWatch) && shows(open, kBitmapLog)) << program.log();
    program.key("F2");
    EXPECT_TRUE(comes(hidden));
    // The other two keys toggle it too, but not while its command line takes the keys.
    program.key("grave");
    EXPECT_TRUE(comes(shown)) << "` did not show the overlay";
    // Typed into the command line, which has the focus: the line (at the
    // console's foot) changes.
    const Frame typing = program.grab();
    auto commandLine = [&](const Frame& f) { return f.changedIn(typing, kConsole.x + 2, kConsole.y + kConsole.h - 25, kConsole.x + 400, kConsole.y + kConsole.h); };
    program.key("backslash");
    const Frame typed = waitFor(program, [&](const Frame& f) { return commandLine(f) > 0.0005; });
    EXPECT_TRUE(shows(typed, kConsole)) << "\\ toggled the overlay while the console had the focus";
    program.key("BackSpace");
    program.click(600, 8);  // on the bar: the focus leaves the console
    program.key("backslash");
    EXPECT_TRUE(comes(hidden)) << "\\ did not hide the overlay";
    program.key("F2");
    waitFor(program, shown);

    // The watch hidden by its bar button (its saved state is read at the next start).
    program.click(kWatchButtonX, kButtonY);
    EXPECT_TRUE(comes([](const Frame& f) { return !shows(f, kWatch); })) << "the watch button did not hide the watch";

    // The bitmap log dragged by its header follows the pointer...
    program.drag(kBitmapLog.x + 100, kBitmapLog.y + 7, kBitmapLog.x - 300, kBitmapLog.y + 307);
    const Box there{kBitmapLog.x - 400, kBitmapLog.y + 300, kBitmapLog.w, kBitmapLog.h};
    Frame moved = waitFor(program, [&](const Frame& f) { return shows(f, there) && !shows(f, kBitmapLog); });
    EXPECT_TRUE(shows(moved, there)) << "the dragged window is not under the pointer";
    EXPECT_FALSE(shows(moved, kBitmapLog));
    // ...and stops at the stage's edge, however far beyond it the pointer goes.
    program.drag(there.x + 100, there.y + 7, 1500, 950);
    const Box corner{1280 - kBitmapLog.w, 720 - kBitmapLog.h, kBitmapLog.w, kBitmapLog.h};
    EXPECT_TRUE(comes([&](const Frame& f) { return shows(f, corner); }))
        << "the window left the stage or did not reach its corner";
    // Dragged against the top it stops below the bar (20 high), where its
    // header can be taken again to bring it back to the corner.
    program.drag(corner.x + 100, corner.y + 7, corner.x + 100, 2);
    const Box top{corner.x, 20, corner.w, corner.h};
    EXPECT_TRUE(comes([&](const Frame& f) { return shows(f, top); })) << "the window did not stop below the bar";
    program.drag(top.x + 100, top.y + 7, corner.x + 100, corner.y + 7);
    EXPECT_TRUE(comes([&](const Frame& f) { return shows(f, corner); })) << "the window at the top could not be dragged again";
    // Its handle makes it smaller, never below 50 x 30.
    program.drag(1275, 715, 800, 300);
    auto smallest = [&](const Frame& f) { return bodyShare(f, corner.x + 60, corner.y + 40, corner.x + 300, corner.y + 180) < 0.3; };
    Frame small = waitFor(program, smallest);
    EXPECT_GT(bodyShare(small, corner.x + 5, corner.y + 17, corner.x + 40, corner.y + 27), 0.6) << "smaller than 50 x 30";
    EXPECT_TRUE(smallest(small)) << "not resized";

    // A bar button's tooltip: a dark box below right of the pointer.
    program.moveTo(kConsoleButtonX, kButtonY);
    auto tipShown = [](const Frame& f) {
      return f.countNear(0x3A3A3A, 14, kConsoleButtonX + 12, kButtonY + 12, kConsoleButtonX + 40, kButtonY + 20) > 100u;
    };
    EXPECT_TRUE(comes(tipShown)) << "no tooltip below right of the pointer";
    program.moveTo(640, 300);

    // The console: a name completed, results, the parse error and the stack error.
    program.click(kCommandLineX, kCommandLineY);
    program.type("state.mem");
    program.key("Return");  // completes «members»
    program.type(".length");
    program.key("Escape");
    program.key("Return");
    EXPECT_TRUE(program.waitForLog("Console: state.members.length\n> ")) << program.log();
    EXPECT_TRUE(runs(program, "var n = 5", "> ")) << program.log();
    EXPECT_TRUE(runs(program, "n + 1", "> 6")) << program.log();
    EXPECT_TRUE(runs(program, "1 +", "")) << program.log();
    EXPECT_EQ(program.log().find("Console: 1 +\n> "), std::string::npos) << "a parse error shown as a result";
    EXPECT_TRUE(runs(program, "function f() { return f(); } f()", "")) << program.log();
    EXPECT_TRUE(program.logHas("Stack overflow")) << program.log();
    // The game goes on: with the overlay hidden its keys reach the menu again.
    program.key("F2");
    const Frame before = waitFor(program, hidden);
    EXPECT_TRUE(program.running());
    program.key("Return");  // story mode
    ASSERT_TRUE(storyMenu(waitFor(program, storyMenu))) << "the menu no longer takes keys\n" << program.log();
    EXPECT_GT(program.grab().changedFrom(before), 0.1);

    // The mod's song: its script's write of the debugger's visibility shows nothing.
    storyMenuMoved(program, "Up", waitForStill(program, storyMenu));
    const size_t built = program.logCount(kPlayStateBuilt);
    program.key("Return");
    ASSERT_TRUE(program.waitForLog(kPlayStateBuilt, built + 1)) << program.log();
    // The song on screen, its script's start long run.
    const Frame song = waitFor(program, [](const Frame& f) { return !storyMenu(f) && f.darkShare() < 0.9; });
    EXPECT_FALSE(shows(song, kConsole)) << "a script opened the overlay";
    EXPECT_FALSE(shows(program.grab(), kConsole)) << "a script opened the overlay";
    // Opened by its key, with the watch shown again, the script's entry changes on screen.
    program.key("F2");
    EXPECT_TRUE(program.waitForLog("kite saw the debugger shown")) << program.log();
    program.click(kWatchButtonX, kButtonY);
    const Frame a = waitFor(program, [](const Frame& f) { return shows(f, kWatch); });
    const Frame b = waitFor(program, [&](const Frame& f) {
      return shows(f, kWatch) && f.changedIn(a, kWatch.x + 2, kWatch.y + 16, kWatch.x + 300, kWatch.y + 34) > 0.002;
    });
    EXPECT_TRUE(shows(b, kWatch));
    EXPECT_GT(b.changedIn(a, kWatch.x + 2, kWatch.y + 16, kWatch.x + 300, kWatch.y + 34), 0.002) << "the watch entry stood still";
    program.click(kCommandLineX, kCommandLineY);
    EXPECT_TRUE(runs(program, "kite.height", "> 7")) << program.log();
    program.grab((launch.shots / "debugger.png").string());
    // Hidden again for the next start.
    program.click(kWatchButtonX, kButtonY);
    waitFor(program, [](const Frame& f) { return !shows(f, kWatch); });
    EXPECT_FALSE(program.logHas("Uncaught Error")) << program.log();
  }
  EXPECT_NE(readFile(store).find("windowSettings"), std::string::npos) << "the debug start saved no window settings";
  {
    // The next debug start: the watch, hidden by its button, stays hidden.
    Program again(launch.binary, launch.game, launch.tmp, launch.display, {"--debug"}, {}, {}, "again.log");
    ASSERT_TRUE(again.findWindow()) << again.log();
    toMainMenu(again, false, true);
    again.key("F2");
    const Frame f = waitFor(again, [](const Frame& fr) { return shows(fr, kConsole); });
    EXPECT_TRUE(shows(f, kConsole));
    EXPECT_FALSE(shows(f, kWatch)) << "the hidden watch came back";
  }
}
