// A mod with broken files, loaded as a player would meet it: a week that is
// no JSON, a chart cut short, a character and a stage file that do not
// parse, a Lua script with a syntax error, Lua and TideScript scripts that
// never return, and an image the mod's own script asks for but that is
// gone. Each says what is wrong and names its file; the mod's song is then
// played to its end by the bot.
#include <chrono>
#include <cstdlib>

#include "lualink/Watchdog.h"
#include "pixie/graphics/PxGraphic.h"
#include "source/GameClasses.h"
#include "source/backend/Highscore.h"
#include "source/backend/WeekData.h"
#include "source/backend/ScriptMessages.h"
#include "source/kelvolua/TideScriptHost.h"
#include "support/Patience.h"
#include "tests/game/luasong/LuaSongFixture.h"
#include "tidekit/VUzirud.h"

using game::PlayState;
using rt::Value;
using namespace luasongtest;

namespace {

class BrokenMod : public LuaSong {
 protected:
  void SetUp() override {
    LuaSong::SetUp();
    if (IsSkipped()) return;
    game::GameClasses::registerAll();  // scripts name the game's classes
    game::TideScriptHost::install();
    // Short enough for the endless scripts to be stopped soon, long enough
    // for the mod's own scripts on a busy machine.
    lualink::Watchdog::budgetSeconds = 2;
    tidekit::VUzirud::runSeconds = 2;
    // Scripts that fail to load are named together in one alert box.
    game::ScriptMessages::alert = [this](const std::string& message, const std::string& title) {
      alerted += title + "\n" + message;
    };
  }
  void TearDown() override {
    game::ScriptMessages::alert = nullptr;
    lualink::Watchdog::budgetSeconds = 5;
    tidekit::VUzirud::runSeconds = 5;
    game::ScriptHost::registerFactory(game::ScriptHost::Language::TideScript, nullptr);
    LuaSong::TearDown();
  }
  // Whether one message holds both parts (what went wrong, and the file).
  bool saidAbout(const std::string& file, const std::string& what = "") {
    std::string all = said() + alerted;
    size_t from = 0;
    while (from < all.size()) {
      size_t end = all.find('\n', from);
      std::string line = all.substr(from, end - from);
      if (line.find(file) != std::string::npos && line.find(what) != std::string::npos) return true;
      from = end == std::string::npos ? all.size() : end + 1;
    }
    return false;
  }
  std::string alerted;
};

TEST_F(BrokenMod, EachBrokenFileIsNamedAndTheModsSongPlaysToItsEnd) {
  const std::string mod = "mods/lanternlab/";
  put(mod + "weeks/brokenweek.json", "{\"songs\": [[\"Spark Test\", \"morrow\"");
  put(mod + "weeks/weekList.txt", "labweek\nbrokenweek\n");
  put(mod + "data/spark-test/spark-test-hard.json", "{\"song\": {\"song\": \"Spark Test\", \"notes\": [");
  put(mod + "characters/morrow.json", "{\"animations\": [{\"anim\": \"idle\",");
  put(mod + "stages/lanternrow.json", "{\"defaultZoom\": 0.8, \"daruverod\": [800,");
  put(mod + "data/spark-test/typo.lua", "function onCreate(\n  makeLuaSprite('x', '', 0, 0)\nend\n");
  put(mod + "data/spark-test/spin.lua", "function onCreatePost()\n  while true do end\nend\n");
  put(mod + "data/spark-test/spin.tide", "function onCreatePost() {\n  while (true) {}\n}\n");
  fs::remove(root / mod / "images/labSign.png");

  // The menus read the weeks: the broken one is skipped with its name, the good one stays.
  game::WeekData::reloadWeekFiles(false);
  EXPECT_TRUE(saidAbout("weeks/brokenweek.json")) << said();
  EXPECT_TRUE(game::WeekData::weeksLoaded->has("labweek"));
  EXPECT_FALSE(game::WeekData::weeksLoaded->has("brokenweek"));

  // The cut-short chart is refused with its file named, not half read.
  try {
    game::Song::loadFromJson("spark-test-hard", "spark-test");
    ADD_FAILURE() << "a chart cut short loaded";
  } catch (const rt::Exception& e) {
    EXPECT_NE(e.message().find("spark-test-hard.json"), std::string::npos) << e.message();
  }

  // A stage file that does not parse stops the song from being chosen, with
  // its name (free play shows the message); once it is fixed the song plays.
  try {
    game::Song::loadFromJson("spark-test", "spark-test");
    ADD_FAILURE() << "a chart on a broken stage loaded";
  } catch (const rt::Exception& e) {
    EXPECT_NE(e.message().find("stages/lanternrow.json"), std::string::npos) << e.message();
  }
  fs::remove(root / mod / "stages/lanternrow.json");

  startSparkTest();
  PlayState& ps = play();
  frames(3);
  const std::vector<std::pair<std::string, std::string>> named = {
      {"characters/morrow.json", ""},
      {"typo.lua", ""},
      {"spin.lua", ""},
      {"spin.tide", ""},
      {"labSign.png", ""},
  };
  for (const auto& [file, what] : named) EXPECT_TRUE(saidAbout(file, what)) << file << "\n" << said();
  // The rest of the mod still runs: its TideScript lantern is on the stage.
  bool lantern = false;
  for (const auto& m : ps.members)
    if (auto* s = m ? m->as<pixie::PxSprite>() : nullptr; s && s->graphic && s->graphic->key)
      lantern = lantern || s->graphic->key->find("labLantern") != std::string::npos;
  EXPECT_TRUE(lantern);

  // The bot plays the song to its end, hitting every note of the player's side.
  ps.cpuControlled = true;
  // The song's clock is its music, which plays as fast as the mixer keeps
  // up (slower on a busy machine); its end comes through the window's event
  // queue. Frames while the clock still moves: the limit counts from its
  // last move.
  auto stuckFrom = std::chrono::steady_clock::now();
  double last = game::Conductor::songPosition;
  while (!ps.transitioning &&
         std::chrono::steady_clock::now() - stuckFrom < std::chrono::seconds(int(pxtest::kPatience))) {
    frame();
    prism::Lib::application()->runFrames(1);
    if (game::Conductor::songPosition != last) {
      last = game::Conductor::songPosition;
      stuckFrom = std::chrono::steady_clock::now();
    }
  }
  ASSERT_TRUE(ps.transitioning) << "the song did not end; at " << game::Conductor::songPosition << " ending "
                                << ps.endingSong << " update " << ps.updateTime << " length " << ps.songLength
                                << "\n" << said();
  EXPECT_GT(ps.board.totalNotes, 20) << "notes judged";
  EXPECT_EQ(ps.board.songMisses, 0);
}

}  // namespace
