// A story week beaten by real keys in the real program: a mod of the test's
// own holds a two-song week and a second week locked behind it, each song a
// few seconds long (cut from the generated demo song). The locked week will
// not start; the first week's songs play in turn and end in the story menu,
// the week score and the completed week are in the save store, and the
// second week starts. A second start finds it so: free play lists the
// second week's song. Each step waits for the state it needs (ProgramDriver.h).
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "tests/game/program/ProgramDriver.h"

using namespace pxprogram;

namespace {

const std::string kMod = "quickweek";

std::string weekFile(const std::string& songs, const std::string& before, bool unlocked, const std::string& name) {
  return R"({"songs": [)" + songs + R"(], "weekCharacters": ["morrow", "bf", "gf"], "weekBackground": "lanternrow",
    "weekBefore": ")" + before + R"(", "storyName": ")" + name + R"(", "weekName": ")" + name + R"(",
    "freeplayColor": [120, 200, 255], "startUnlocked": )" + (unlocked ? "true" : "false") +
         R"(, "hiddenUntilUnlocked": false, "hideStoryMode": false, "hideFreeplay": false, "difficulties": ""})";
}

// A chart of a few player notes in the first four seconds.
std::string chartFile(const std::string& title) {
  return R"({"song": {"song": ")" + title + R"(", "bpm": 120, "needsVoices": false, "speed": 1.6,
    "player1": "bf", "player2": "morrow", "gfVersion": "gf", "stage": "lanternrow", "arrowSkin": "", "splashSkin": "",
    "events": [], "notes": [
      {"sectionNotes": [[1000, 0, 0], [1500, 1, 0]], "sectionBeats": 4, "mustHitSection": true},
      {"sectionNotes": [[2000, 2, 0], [3000, 3, 0]], "sectionBeats": 4, "mustHitSection": true}]}})";
}

// The test's mod, switched on alone: its songs' music is the first seconds
// of the generated demo song.
std::string makeMod(const Launch& l) {
  const fs::path mod = l.game / "mods" / kMod;
  const fs::path demo = l.game / "mods/lanternlab";
  const fs::path music = demo / "songs/spark-test/Inst.ogg";
  if (!fs::exists(music)) return "no generated demo song";
  fs::create_directories(mod / "weeks");
  fs::create_directories(mod / "images/storymenu");
  std::ofstream(mod / "pack.json") << R"({"name": "Quick Week", "description": "Two short weeks."})";
  std::ofstream(mod / "weeks/weekList.txt") << "quickfirst\nquicksecond";
  std::ofstream(mod / "weeks/quickfirst.json")
      << weekFile(R"(["Brief One", "morrow", [120, 200, 255]], ["Brief Two", "morrow", [120, 200, 255]])", "", true,
                  "Quick First");
  std::ofstream(mod / "weeks/quicksecond.json")
      << weekFile(R"(["Brief Three", "morrow", [120, 200, 255]])", "quickfirst", false, "Quick Second");
  for (const char* week : {"quickfirst", "quicksecond"})
    fs::copy_file(demo / "images/storymenu/labweek.png", mod / "images/storymenu" / (std::string(week) + ".png"));
  for (const std::string title : {"Brief One", "Brief Two", "Brief Three"}) {
    std::string folder = title;
    for (char& c : folder) c = c == ' ' ? '-' : char(std::tolower(static_cast<unsigned char>(c)));
    fs::create_directories(mod / "data" / folder);
    for (const char* suffix : {"", "-easy", "-hard"})
      std::ofstream(mod / "data" / folder / (folder + suffix + ".json")) << chartFile(title);
    fs::create_directories(mod / "songs" / folder);
    const fs::path inst = mod / "songs" / folder / "Inst.ogg";
    run("ffmpeg -loglevel error -y -i " + music.string() + " -t 4.5 -c:a libvorbis " + inst.string() + " 2>&1");
    if (!fs::exists(inst)) return "ffmpeg made no music";
  }
  std::ofstream(l.game / "modsList.txt") << kMod << "|1\nlanternlab|0";
  return {};
}

// A key, then whether a play state is built.
bool startsASong(Program& p, const std::string& key) {
  const size_t built = p.logCount(kPlayStateBuilt);
  p.key(key);
  return p.waitForLog(kPlayStateBuilt, built + 1);
}

}  // namespace

TEST(ProgramWeek, AWeekBeatenByKeysIsCompletedAndUnlocksTheNext) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "songs played by real keys are checked in the optimised build";
#endif
  const Launch launch = prepare("week");
  if (!launch.whyNot.empty()) GTEST_SKIP() << launch.whyNot;
  const Leftovers leftovers(launch.tmp);
  if (const std::string why = makeMod(launch); !why.empty()) GTEST_SKIP() << why;
  const fs::path store = launch.tmp / "data/Vesk/GLMX/bravio.sol";
  {
    Program program(launch.binary, launch.game, launch.tmp, launch.display);
    ASSERT_TRUE(program.findWindow()) << program.log();
    toMainMenu(program, true, true);
    program.key("Return");  // story mode
    const Frame first = waitForStill(program, storyMenu);
    ASSERT_TRUE(storyMenu(first)) << "no story menu, " << storyMenuParts(first) << "\n" << program.log();
    // The last week, locked behind the first, does not start.
    const Frame last = storyMenuMoved(program, "Up", first);
    const size_t before = program.logCount(kPlayStateBuilt);
    program.key("Return");
    // The selection moved back by the next key: the menu took the Return
    // before it and stayed (a week that starts holds its selection).
    const Frame back = storyMenuMoved(program, "Up", last);
    EXPECT_TRUE(back.changedIn(last, 0, 470, 1280, 720) > 0.02) << "the menu no longer moves";
    EXPECT_EQ(program.logCount(kPlayStateBuilt), before) << "the locked week started";
    const size_t built = program.logCount(kPlayStateBuilt);
    ASSERT_TRUE(startsASong(program, "Return")) << "the first week did not start\n" << program.log();
    {
      Drummer drummer(program.window());
      ASSERT_TRUE(drummer.start()) << "no xdotool pipe";
      ASSERT_TRUE(program.waitForLog("LOADING NEXT SONG")) << "the first song did not end\n" << program.log();
      EXPECT_TRUE(program.logHas("brief-two")) << program.log();
      ASSERT_TRUE(program.waitForLog(kPlayStateBuilt, built + 2)) << "no second song\n" << program.log();
      // The last song ends in the story menu.
      const Frame story = waitFor(program, storyMenu);
      ASSERT_TRUE(storyMenu(story)) << "not back in the story menu\n" << program.log();
    }
    EXPECT_FALSE(program.logHas("Uncaught Error")) << program.log();
    EXPECT_FALSE(program.logHas("no method")) << program.log();
    // The charts' empty splash skin asks for no image without a name as notes are hit.
    EXPECT_FALSE(program.logHas("images/.png")) << program.log();
    const std::regex completed("weekCompletedo(y10:quickfirst|R[0-9]+)t");
    const std::string saved = waitForFile(store, [&](const std::string& t) { return std::regex_search(t, completed); });
    std::smatch m;
    EXPECT_TRUE(std::regex_search(saved, m, std::regex("weekScores.*quickfirsti([0-9]+)")) && std::stol(m[1]) > 0)
        << "no week score saved";
    // The week's name in full or as a reference to its earlier use.
    EXPECT_TRUE(std::regex_search(saved, completed)) << "the week is not completed";
    const Frame rest = waitForStill(program, storyMenu);
    // The second week now starts.
    storyMenuMoved(program, "Down", rest);
    EXPECT_TRUE(startsASong(program, "Return")) << "the second week is still locked\n" << program.log();
  }
  {
    // A second start: free play lists the second week's song, the last one.
    Program again(launch.binary, launch.game, launch.tmp, launch.display, {}, {}, {}, "again.log");
    ASSERT_TRUE(again.findWindow()) << again.log();
    const Frame menu = toMainMenu(again, false, true);
    again.key("Down");
    const Frame freeplay = pressForNewScreen(again, "Return", menu);
    again.key("Up");
    waitForStill(again, [&](const Frame& f) { return f.changedFrom(freeplay) > 0.01; });  // the selection moved (the list; all songs share one colour)
    again.key("Return");
    EXPECT_TRUE(again.waitForLog("CURRENT WEEK: quicksecond")) << again.log();
  }
}
