// The chart editor in the real program, by real keys and clicks: from the
// main menu to the editor hub, its first row opens the chart editor on the
// test chart, a click on the grid places a note, Backspace returns to the hub
// and the autosave left in the save folder is the chart with that note.
#include <gtest/gtest.h>

#include "ProgramDriver.h"

namespace {

using namespace pxprogram;

// The autosave file the run left, found below its data folder.
fs::path autosaveIn(const fs::path& tmp) {
  std::error_code ec;
  for (fs::recursive_directory_iterator it(tmp / "data", ec), end; it != end; it.increment(ec))
    if (it->path().filename() == "chart-autosave.json") return it->path();
  return {};
}

TEST(ProgramChartEditor, TheHubOpensTheEditorAClickPlacesANoteAndBackspaceAutosaves) {
#if defined(__SANITIZE_ADDRESS__)
  // The way to the editor passes the intro in real time; the sanitized binary
  // is too slow for its waits on a shared machine. The editor's own tests run
  // under the sanitizers in-process.
  GTEST_SKIP() << "the program run is checked in the optimised build";
#endif
  const Launch launch = prepare("chart");
  if (!launch.whyNot.empty()) GTEST_SKIP() << launch.whyNot;
  const Leftovers leftovers(launch.tmp);
  Program program(launch.binary, launch.game, launch.tmp, launch.display);
  ASSERT_TRUE(program.findWindow()) << program.log();

  const Frame title = toTitle(program, true);  // the warning answered, the intro played
  ASSERT_LT(title.darkShare(), 0.5) << "no title\n" << program.log();
  const Frame menu = pressForNewScreen(program, "Return", title);  // press-start
  const Frame hub = pressForNewScreen(program, "7", menu);         // the main menu's way to the editors
  const size_t maps = program.logCount(kPlayStateBuilt);
  program.key("Return");  // the hub's first row: the chart editor
  ASSERT_TRUE(program.waitForLog(kPlayStateBuilt, maps + 1)) << "no chart editor\n" << program.log();
  const Frame editor = waitForStill(program, [&](const Frame& f) { return f.changedFrom(hub) > 0.3 && f.darkShare() < 0.95; });
  program.keep(editor, (launch.shots / "program-chart-editor.png").string());

  // The grid's lane 0, third row: the camera puts the grid's left edge at x 280 and its top at y 360.
  program.click(280 + 60, 360 + 95);
  auto noteDrawn = [&](const Frame& f) { return f.changedIn(editor, 280 + 40, 360 + 80, 280 + 80, 360 + 120) > 0.3; };
  EXPECT_TRUE(noteDrawn(waitFor(program, noteDrawn))) << "no note drawn";
  program.key("BackSpace");
  waitUntil([&] { return !autosaveIn(launch.tmp).empty(); });
  const fs::path saved = autosaveIn(launch.tmp);
  ASSERT_FALSE(saved.empty()) << "no autosave\n" << program.log();
  const std::string text = readFile(saved);
  EXPECT_NE(text.find(R"("song":"Test")"), std::string::npos) << text;
  // One section: the chart has no instrumental to cover (the menu music is not the song's).
  EXPECT_NE(text.find(R"("notes":[{"sectionBeats":4,"bpm":150,"changeBPM":false,"mustHitSection":true,"gfSection":false,"sectionNotes":[[200,0,0]],"altAnim":false}])"), std::string::npos) << text;
  program.key("Escape");
}

}  // namespace
