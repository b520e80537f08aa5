// The program's own folder: installed into a game folder outside the build,
// a second install replaces what the build makes and keeps what a person put
// there (their mods, changes to the demo mod, the mod list, crash reports);
// the installed program started from "/" plays from its own folder. Started
// where it cannot run, the program says why and ends.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/game/program/ProgramDriver.h"

using namespace pxprogram;

namespace {

void write(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

std::string install(const fs::path& to) {
  const fs::path build = fs::path(PX_GAME_DIR).parent_path();
  return run(std::string("'") + PX_CMAKE_COMMAND + "' --install '" + build.string() + "' --prefix '" + to.string() +
             "' 2>&1; echo \"exit $?\"");
}

TEST(ProgramFolder, AnInstallKeepsWhatAPersonPutThereAndStartsFromAnyFolder) {
  const Launch launch = prepare("folder");
  if (!launch.whyNot.empty()) GTEST_SKIP() << launch.whyNot;
  const Leftovers leftovers(launch.tmp);
  const fs::path play = launch.tmp / "play";
  const fs::path built = PX_GAME_DIR;

  std::string out = install(play);
  ASSERT_NE(out.find("exit 0"), std::string::npos) << out;
  for (const char* f : {"gloomtale", "assets/shared/images/menuBG.png", "assets/pixie/fonts/pixie-mono.ttf",
                        "manifest/default.json", "mods/lanternlab/pack.json"})
    EXPECT_TRUE(fs::exists(play / f)) << f;

  // What a player and a modder do in the folder.
  write(play / "mods/mine/pack.json", "{\"name\": \"Mine\"}");
  write(play / "mods/lanternlab/notes.txt", "my notes");
  write(play / "modsList.txt", "mine|1\n");
  write(play / "crash/GLMX_2026-01-02_09'05'01.txt", "a report");
  fs::path demoFile;  // one file of the demo mod, deleted by the modder
  for (const auto& e : fs::recursive_directory_iterator(play / "mods/lanternlab"))
    if (e.is_regular_file() && e.path().filename() != "pack.json" && e.path().filename() != "notes.txt") {
      demoFile = e.path();
      break;
    }
  ASSERT_FALSE(demoFile.empty());
  fs::remove(demoFile);
  // And what the build owns: a changed file and one it no longer makes.
  write(play / "assets/shared/images/menuBG.png", "not a picture");
  write(play / "assets/shared/images/gone.png", "stale");
  // A library an older install put beside the program, which links its packages now.
  write(play / "lib/libgame.so", "stale");

  out = install(play);
  ASSERT_NE(out.find("exit 0"), std::string::npos) << out;
  EXPECT_EQ(readFile(play / "mods/mine/pack.json"), "{\"name\": \"Mine\"}");
  EXPECT_EQ(readFile(play / "mods/lanternlab/notes.txt"), "my notes");
  EXPECT_FALSE(fs::exists(demoFile)) << "the demo mod came back over the modder's changes";
  EXPECT_EQ(readFile(play / "modsList.txt"), "mine|1\n");
  EXPECT_EQ(readFile(play / "crash/GLMX_2026-01-02_09'05'01.txt"), "a report");
  EXPECT_EQ(readFile(play / "assets/shared/images/menuBG.png"), readFile(built / "assets/shared/images/menuBG.png"));
  EXPECT_FALSE(fs::exists(play / "assets/shared/images/gone.png"));
  EXPECT_FALSE(fs::exists(play / "lib")) << "the old libraries stayed";

  // Started from "/", it reads its own folder: the title with its pictures,
  // nothing missing, and the mod list written beside it from its mods.
  {
    Program program(play / "gloomtale", {}, launch.tmp, launch.display, {}, "/");
    ASSERT_TRUE(program.findWindow()) << program.log();
    waitForStill(program, [](const Frame& f) { return f.darkShare() > 0.85 && f.whiteShare() > 0.005; }, 0.002);
    program.key("Return");  // the warning answered
    Frame title = waitFor(program, [](const Frame& f) { return f.darkShare() < 0.5; });
    EXPECT_LT(title.darkShare(), 0.5) << "no title pictures\n" << program.log();
    EXPECT_FALSE(program.logHas("returning null")) << program.log();
    EXPECT_FALSE(program.logHas("is not there")) << program.log();
    const std::string list = readFile(play / "modsList.txt");
    EXPECT_NE(list.find("mine"), std::string::npos) << list;
    EXPECT_NE(list.find("lanternlab"), std::string::npos) << list;
  }
  EXPECT_FALSE(fs::exists("/modsList.txt"));
}

// Where the program cannot run it ends at once with -1 and one clear line.
TEST(ProgramFolder, WithoutADisplayOrItsFolderTheProgramSaysWhyAndEnds) {
  const Launch launch = prepare("nofolder");
  if (!launch.whyNot.empty()) GTEST_SKIP() << launch.whyNot;
  const Leftovers leftovers(launch.tmp);
  struct Case {
    const char* what;
    std::string display;
    fs::path gameDir;
    std::string says;
  } cases[] = {
      {"no display", "", launch.game, "Error: No display to open the game's window on"},
      {"no game folder", launch.display, launch.tmp / "no-such-folder", "Error: The game folder "},
  };
  for (const Case& c : cases) {
    Program program(launch.binary, c.gameDir, launch.tmp, c.display, {}, launch.tmp);
    EXPECT_EQ(program.waitExit(), 255) << c.what << "\n" << program.log();
    EXPECT_TRUE(program.logHas(c.says)) << c.what << "\n" << program.log();
  }
  // Asked for its options, it prints them and ends, with or without a display.
  for (const char* ask : {"--help", "-h"}) {
    Program program(launch.binary, launch.game, launch.tmp, "", {ask}, launch.tmp);
    EXPECT_EQ(program.waitExit(), 0) << ask << "\n" << program.log();
    EXPECT_TRUE(program.logHas("Usage: gloomtale [options]")) << ask << "\n" << program.log();
    EXPECT_TRUE(program.logHas("--width=N, --height=N")) << ask << "\n" << program.log();
  }
}

}  // namespace
