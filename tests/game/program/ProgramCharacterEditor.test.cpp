// The character editor in the real program, reached as a player reaches it
// (main menu, key 7, the hub's "Character Editor") and driven with real keys
// and clicks: the list line of the first animation, the offset keys and the
// right-button drag, the highlight, the zoom readout, the help, the template
// saved through a stub file dialog (byte for byte the documented file), a
// cancelled and a failed save, and leaving with unsaved edits.
// Each step waits for the state it needs (ProgramDriver.h).
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "tests/game/program/ProgramDriver.h"

using namespace pxprogram;

namespace {

// Regions of the 1280 x 720 frame.
struct Box {
  int x0, y0, x1, y1;
};
constexpr Box kLine0{10, 32, 260, 52}, kLine1{10, 52, 260, 72}, kZoom{540, 48, 740, 70}, kStatus{0, 98, 1280, 122};
constexpr uint32_t kLime = 0x00FF00;

size_t lime(const Frame& f, const Box& b) { return f.countNear(kLime, 60, b.x0, b.y0, b.x1, b.y1); }
double changed(const Frame& a, const Frame& b, const Box& r) { return a.changedIn(b, r.x0, r.y0, r.x1, r.y1); }

// A spot of the window with nothing on it, for the pointer to rest on.
constexpr int kAwayX = 20, kAwayY = 700;

// A box ticked by a click: the frame once its look in `box` has changed.
Frame tick(Program& p, int x, int y, const Box& box) {
  p.moveTo(kAwayX, kAwayY);
  const Frame before = p.grab();
  p.click(x, y);
  p.moveTo(kAwayX, kAwayY);
  return p.running() ? waitFor(p, [&](const Frame& f) { return changed(f, before, box) > 0.05; }) : before;
}

}  // namespace

TEST(ProgramCharacterEditor, FromTheHubTheKeysTheTemplateSavedAndBackWithTheMenuMusic) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the real-key run of the program is checked in the optimised build";
#endif
  const Launch launch = prepare("chared");
  if (!launch.whyNot.empty()) GTEST_SKIP() << launch.whyNot;
  const Leftovers leftovers(launch.tmp);
  const fs::path& tmp = launch.tmp;
  // The save dialog: records its arguments, stays open until "go" is there
  // (at most 20 s), then prints the path in "answer" or cancels.
  fs::create_directories(tmp / "bin");
  std::ofstream(tmp / "bin/zenity") << "#!/bin/sh\necho \"$@\" >> '" << (tmp / "zenity-args").string()
                                    << "'\nn=0\nwhile [ ! -f '" << (tmp / "go").string()
                                    << "' ] && [ $n -lt 200 ]; do sleep 0.1; n=$((n+1)); done\nsleep 0.5\n[ -f '"
                                    << (tmp / "answer").string() << "' ] || exit 1\ncat '" << (tmp / "answer").string()
                                    << "'\n";
  fs::permissions(tmp / "bin/zenity", fs::perms::owner_all);
  const std::string path = (tmp / "bin").string() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "");
  Program program(launch.binary, launch.game, tmp, launch.display, {}, {}, {{"PATH", path}});
  ASSERT_TRUE(program.findWindow()) << program.log();
  const Frame menu = toMainMenu(program, true, true);

  const Frame hub = pressForNewScreen(program, "7", menu, (launch.shots / "chared-hub.png").string());
  program.key("Down");  // "Character Editor", the second row
  program.key("Return");
  // The frame the checks below compare with: the editor at rest.
  const Frame start = waitForStill(program, [](const Frame& f) { return lime(f, kLine0) > 30; }, 0.002);
  ASSERT_GT(lime(start, kLine0), 30u) << "no green \"idle: [0,0]\"\n" << program.log();
  program.keep(start, (launch.shots / "character-editor.png").string());

  // Each check waits for the frame it expects, so a slow frame rate on a
  // loaded machine only slows the run down.
  auto soon = [&](auto test) { return waitFor(program, test); };
  auto lineIs = [&](const Frame& like) { return [&like](const Frame& g) { return changed(g, like, kLine0) < 0.002; }; };
  auto lineIsNot = [&](const Frame& like) { return [&like](const Frame& g) { return changed(g, like, kLine0) > 0.01; }; };

  // An arrow moves the offset; Ctrl+R sets it back to where it started.
  program.key("Left");
  EXPECT_TRUE(lineIsNot(start)(soon(lineIsNot(start)))) << "the arrow";
  program.key("ctrl+r");
  EXPECT_TRUE(lineIs(start)(soon(lineIs(start)))) << "Ctrl+R resets the offset";
  program.key("shift+Left");
  // The moved offset once it has settled: two grabs show the same line.
  const Frame shifted = waitForStillIn(program, kLine0.x0, kLine0.y0, kLine0.x1, kLine0.y1, lineIsNot(start));
  EXPECT_TRUE(lineIsNot(start)(shifted)) << "Shift+arrow";
  program.key("ctrl+r");
  EXPECT_TRUE(lineIs(start)(soon(lineIs(start))));
  program.key("ctrl+z");
  EXPECT_TRUE(lineIs(shifted)(soon(lineIs(shifted)))) << "Ctrl+Z brings back the offset before the reset";
  // Copied at ten to the left, moved on, pasted back.
  program.key("ctrl+c");
  program.key("Up");
  EXPECT_TRUE(lineIsNot(shifted)(soon(lineIsNot(shifted))));
  program.key("ctrl+v");
  EXPECT_TRUE(lineIs(shifted)(soon(lineIs(shifted)))) << "Ctrl+V pastes the copied offset";
  // A drag with the right button moves it too.
  program.moveTo(400, 500);
  program.buttonDown(3);
  pxtest::xdo("mousemove_relative -- 40 25");
  EXPECT_TRUE(lineIsNot(shifted)(soon(lineIsNot(shifted)))) << "the right-button drag";
  program.buttonUp(3);

  // S and W move the highlight.
  program.key("s");
  auto onSecond = [](const Frame& g) { return lime(g, kLine1) > 30 && lime(g, kLine0) < 5; };
  EXPECT_TRUE(onSecond(soon(onSecond)));
  program.key("w");
  auto onFirst = [](const Frame& g) { return lime(g, kLine0) > 30; };
  EXPECT_TRUE(onFirst(soon(onFirst)));

  // E zooms in, R back to 1.
  // E held until the readout shows the zoom.
  auto zoomed = [&](const Frame& g) { return changed(g, start, kZoom) > 0.01; };
  pxtest::xdo("keydown e");
  EXPECT_TRUE(zoomed(soon(zoomed))) << "the zoom readout";
  pxtest::xdo("keyup e");
  program.key("r");
  auto unzoomed = [&](const Frame& g) { return changed(g, start, kZoom) < 0.002; };
  EXPECT_TRUE(unzoomed(soon(unzoomed)));

  // F1 shows the help over the stage; Escape hides it.
  program.key("F1");
  auto help = [&](const Frame& g) { return g.darkShareIn(0, 300, 600, 600) > start.darkShareIn(0, 300, 600, 600) + 0.2; };
  EXPECT_TRUE(help(soon(help)));
  program.key("Escape");
  auto noHelp = [&](const Frame& g) { return g.changedIn(start, 0, 300, 600, 600) < 0.05; };
  EXPECT_TRUE(noHelp(soon(noHelp)));

  // "Load Template" with unsaved edits asks first; OK loads it. Then the
  // character goes to the opponent's side and is saved.
  auto asking = [&](const Frame& g) { return g.changedIn(start, 500, 300, 780, 420) > 0.5; };
  program.click(1185, 104);
  const Frame asked = soon(asking);
  EXPECT_TRUE(asking(asked)) << "no question before the template";
  program.click(586, 413);  // the question's OK
  soon([&](const Frame& g) { return g.changedIn(asked, 500, 300, 780, 420) > 0.3; });  // the question gone
  constexpr Box kPlayable{1013, 103, 1028, 118};  // its box
  tick(program, 1020, 110, kPlayable);  // "Playable Character" off
  const fs::path out = tmp / "saved/bf.json";
  fs::create_directories(out.parent_path());
  std::ofstream(tmp / "answer") << out.string() << "\n";
  program.click(1170, 398);  // "Save Character"
  program.click(1170, 398);  // again while the dialog is open: refused, and it says so
  EXPECT_TRUE(program.waitForLog("Editor: A file dialog is already open")) << program.log();
  std::ofstream(tmp / "go");  // the dialog answers; from here on every dialog answers at once
  // The file is written whole or not at all: its first sight is what was saved.
  EXPECT_EQ(waitForFile(out, [](const std::string& text) { return !text.empty(); }),
            readFile(fs::path(PX_SOURCE_DIR) / "tests/game/chareditor/golden/template-opponent.json"));
  // One dialog, proposed where the game reads characters, in the mod in
  // force (the template is the base player's).
  const std::string args = readFile(tmp / "zenity-args");
  const std::string proposed = "--file-selection --save --confirm-overwrite --filename=" +
                            (fs::canonical(launch.game) / "mods").string() + "/";
  EXPECT_EQ(args.rfind(proposed, 0), 0u) << args;
  EXPECT_EQ(args.find('\n'), args.size() - 1) << args;
  // The base game's name with the mod's own before it.
  EXPECT_TRUE(std::regex_search(args, std::regex("/mods/([^/]+)/characters/\\1-bf\\.json\n$"))) << args;
  auto status = [&](const Frame& g) { return changed(g, start, kStatus) > 0.005; };
  EXPECT_TRUE(status(soon(status))) << "the saved line";

  // Cancelled, then failed: each says so, the failure in red.
  // Each once the journal has the line before it (the editor writes there
  // what its status line shows).
  EXPECT_TRUE(program.waitForLog("Editor: Saved bf.json")) << program.log();
  fs::remove(tmp / "answer");
  program.click(1170, 398);
  EXPECT_TRUE(status(soon(status))) << "the cancelled line";
  EXPECT_TRUE(program.waitForLog("Editor: Save cancelled")) << program.log();
  std::ofstream(tmp / "answer") << (tmp / "no/such/folder/bf.json").string() << "\n";
  program.click(1170, 398);
  auto red = [](const Frame& g) { return g.countNear(0xFF6060, 50, kStatus.x0, kStatus.y0, kStatus.x1, kStatus.y1) > 20; };
  EXPECT_TRUE(red(soon(red))) << "the failure in red";

  // An edit after the save: Escape asks, OK leaves for the hub with the menu music.
  tick(program, 1020, 110, kPlayable);  // the side again
  program.key("Escape");
  EXPECT_TRUE(asking(soon(asking))) << "no question before leaving";
  program.click(586, 413);
  const Frame back = waitFor(program, [&](const Frame& g) { return g.changedFrom(start) > 0.5; });
  EXPECT_GT(back.changedFrom(start), 0.5);
  const Frame hubAgain = waitFor(program, [&](const Frame& g) { return g.changedFrom(hub) < 0.2; });
  program.keep(hubAgain, (launch.shots / "chared-back.png").string());
  EXPECT_LT(hubAgain.changedFrom(hub), 0.2) << "the hub again";
  // The mixer may lag on a busy machine: the music once it has written it.
  auto lastLoudness = [&] {
    const Program::Samples sound = program.audio();
    return sound.rms(sound.seconds() - 1.5, sound.seconds());
  };
  waitUntil([&] { return lastLoudness() > 0.001; });
  EXPECT_GT(lastLoudness(), 0.001) << "the menu music";
}

TEST(ProgramCharacterEditor, KeyEightInASongOpensItsOpponentAndEscapeGoesBackToTheSong) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the real-key run of the program is checked in the optimised build";
#endif
  const Launch launch = prepare("chared-song");
  if (!launch.whyNot.empty()) GTEST_SKIP() << launch.whyNot;
  const Leftovers leftovers(launch.tmp);
  Program program(launch.binary, launch.game, launch.tmp, launch.display);
  ASSERT_TRUE(program.findWindow()) << program.log();
  const Frame menu = toMainMenu(program, true, true);
  program.key("Down");  // free play
  const Frame freeplay = pressForNewScreen(program, "Return", menu);
  program.key("Return");  // the first song
  ASSERT_TRUE(program.waitForLog(kPlayStateBuilt)) << "no play state\n" << program.log();
  // The song on screen: its frames run, so the key reaches the play state.
  waitFor(program, [&](const Frame& f) { return f.changedFrom(freeplay) > 0.3 && f.darkShare() < 0.95; });
  program.key("8");
  const Frame editor = waitFor(program, [](const Frame& f) { return lime(f, kLine0) > 30; });
  ASSERT_GT(lime(editor, kLine0), 30u) << "no editor\n" << program.log();
  // At rest (the way in over), it takes keys.
  waitForStill(program, [](const Frame& f) { return lime(f, kLine0) > 30; }, 0.002);
  program.key("Escape");
  EXPECT_TRUE(program.waitForLog(kPlayStateBuilt, 2)) << "no song again\n" << program.log();
}
