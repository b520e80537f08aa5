// The guide's examples, as a modder would use them: its files written into a
// fresh game folder make a mod whose week is listed with its songs and whose
// song plays to its end by the bot, the stage, character and both scripts
// doing what the guide says; its TideScript and Lua blocks give the values
// their last lines show; its table of song names gives the folders the game reads.
#include <lua.hpp>
#include <unistd.h>

#include <chrono>

#include "pixie/PxSprite.h"
#include "pixie/text/PxText.h"
#include "prism/Lib.h"
#include "runtime/Record.h"
#include "runtime/fs/FileSystem.h"
#include "source/backend/Paths.h"
#include "source/kelvolua/TideScript.h"
#include "keel/Image.h"
#include "prism/display/Stage.h"
#include "source/objects/Character.h"
#include "source/objects/HealthIcon.h"
#include "source/objects/MenuCharacter.h"
#include "tests/game/guide/Guide.h"
#include "tests/game/guide/GuideSong.h"

namespace {

using rt::Value;
using rt::StringTools;

class GuideExamples : public guidetest::GuideSong {
 protected:
  // The lines of the log that tell of a script's error.
  std::string scriptErrors() const {
    std::string out;
    for (const std::string& t : traces)
      if (t.find("ERROR") != std::string::npos || t.find("rror on") != std::string::npos ||
          t.find("Exception") != std::string::npos)
        out += t + "\n";
    return out;
  }
};

TEST_F(GuideExamples, AModMadeFromTheGuidePlaysItsSong) {
  std::vector<guidetest::Example> files = guidetest::examplesOf("file");
  ASSERT_FALSE(files.empty()) << "the guide has no file examples";
  for (const guidetest::Example& f : files) {
    ASSERT_TRUE(game::Paths::isConfinedKey(f.target)) << "docs/MODDING.md:" << f.line << ": " << f.target;
    put(f.target, f.text);
  }

  // The week is listed, with its song, in the story menu's order.
  game::Mods::updateModList();
  game::WeekData::reloadWeekFiles(true);
  ASSERT_TRUE(game::WeekData::weeksLoaded->has("kiteweek")) << "the guide's week is not listed";
  auto* week = game::WeekData::weeksLoaded->get("kiteweek").objectAs<game::WeekData>();
  ASSERT_NE(week, nullptr);
  EXPECT_EQ(week->folder, "kitehill");
  ASSERT_EQ(week->songs->size(), 1u);
  const std::string song = week->songs->get(0).at(0).toString();
  EXPECT_EQ(song, "Kite Hill");
  game::WeekData::setDirectoryFromWeek(rt::Ref<game::WeekData>(week));
  EXPECT_EQ(game::Mods::currentModDirectory, "kitehill");

  start(game::Song::loadFromJson(game::Paths::formatToSongPath(song), game::Paths::formatToSongPath(song)));
  game::PlayState& ps = play();
  frames(3);
  EXPECT_EQ(ps.curStage, "hilltop");
  EXPECT_DOUBLE_EQ(ps.defaultCamZoom, 0.8);
  EXPECT_DOUBLE_EQ(ps.BF_X, 820);
  // The new character, from the game's sheet, with its own colour.
  ASSERT_TRUE(ps.dad);
  EXPECT_EQ(ps.dad->curCharacter, "windle");
  EXPECT_TRUE(ps.dad->animOffsets->exists(Value("singRIGHT")));
  EXPECT_EQ(ps.dad->healthColorArray.at(2).toInt(), 230);
  EXPECT_EQ(ps.dad->alpha, 1.0) << "drawn as the stand-in for a missing character";
  // Its story-menu form.
  auto menu = rt::make<game::MenuCharacter>(0, "windle");
  EXPECT_TRUE(menu->visible);
  EXPECT_TRUE(menu->animation && menu->animation->exists("idle"));

  // The stage's and the song's scripts made what the guide says.
  for (const char* tag : {"hillSky", "hillGround", "kite"})
    EXPECT_TRUE(ps.modchartSprites->exists(Value(tag))) << tag << "\n" << scriptErrors();
  ASSERT_TRUE(ps.modchartTexts->exists(Value("kiteTitle"))) << scriptErrors();
  EXPECT_TRUE(ps.variables->get(Value("cloudMade")).toBool()) << scriptErrors();

  // What a player sees: the stage script's sky fills the top of the frame
  // (saved as /tmp/guide-kitehill-<pid>.png for a person to look at).
  frames(20);
  prism::Lib::application()->runFrames(1);
  rt::Ref<keel::Image> shot = prism::Lib::stage()->capture();
  ASSERT_TRUE(shot);
  shot->savePNG("/tmp/guide-kitehill-" + std::to_string(::getpid()) + ".png");
  int sky = 0;
  for (int32_t x = 0; x < shot->width; ++x) sky += (shot->pixels[size_t(x)] & 0xFFFFFF) == 0x8FC9F0 ||
                                                  (shot->pixels[size_t(x)] & 0xFFFFFF) == 0xF0C98F;
  EXPECT_GT(sky, shot->width / 2) << "the top row is not the sky's colour";

  // The bot plays it to its end; the song has no audio, so its clock is the frames'.
  ps.cpuControlled = true;
  const double cloudY0 = [&] {
    for (const auto& m : ps.members)
      if (auto* s = m ? m->as<pixie::PxSprite>() : nullptr; s && s->get_width() == 220 && s->get_height() == 70) return s->y;
    return -1.0;
  }();
  EXPECT_EQ(cloudY0, 40) << "the TideScript cloud is not in the draw order";
  ASSERT_TRUE(until([&] { return ps.transitioning || ps.endingSong; }, 1500))
      << "the song did not end; at " << game::Conductor::songPosition << "\n" << scriptErrors();
  EXPECT_EQ(ps.board.songMisses, 0);
  EXPECT_EQ(ps.variables->get(Value("kiteHits")).toInt(), 3) << scriptErrors();
  auto* title = ps.modchartTexts->get(Value("kiteTitle")).objectAs<pixie::PxText>();
  ASSERT_NE(title, nullptr);
  EXPECT_TRUE(StringTools::startsWith(title->text, "Kite Hill: beat ")) << title->text;
  EXPECT_EQ(scriptErrors(), "");
}

TEST_F(GuideExamples, ScriptExamplesGiveTheValueTheyShow) {
  std::vector<guidetest::Example> runs = guidetest::examplesOf("run");
  ASSERT_FALSE(runs.empty()) << "the guide has no script examples";
  // In a song, as a mod's script runs.
  start(chart(R"({"sectionNotes": [], "mustHitSection": true})"));
  for (const guidetest::Example& r : runs) {
    ASSERT_TRUE(r.target == "tide" || r.target == "lua") << "docs/MODDING.md:" << r.line << ": " << r.target;
    std::vector<std::string> lines = StringTools::split(StringTools::trim(r.text), "\n");
    const std::string last = lines.back();
    const std::string mark = r.target == "lua" ? "-- gives: " : "// gives: ";
    ASSERT_TRUE(StringTools::startsWith(last, mark)) << "docs/MODDING.md:" << r.line << ": no \"" << mark << "\" line";
    const std::string want = last.substr(mark.size());
    if (r.target == "lua") {
      // A Lua block leaves what it gives in its global `answer`.
      rt::Ref<game::BravioLua> script = game::BravioLua::open(r.text);
      ASSERT_TRUE(script->state()) << "docs/MODDING.md:" << r.line << ": the block did not load";
      lua_State* L = script->state();
      lua_getglobal(L, "answer");
      const char* answer = lua_tostring(L, -1);
      EXPECT_EQ(answer ? std::string(answer) : std::string("nil"), want) << "docs/MODDING.md:" << r.line;
      lua_pop(L, 1);
      script->stop();
      continue;
    }
    auto script = rt::make<game::TideScript>(Value(), r.text);
    std::string error = script->parsingException ? script->parsingException->toString() : std::string();
    EXPECT_EQ(error, "") << "docs/MODDING.md:" << r.line;
    EXPECT_EQ(script->returnValue.toString(), want) << "docs/MODDING.md:" << r.line;
    script->destroy();
  }
}

TEST_F(GuideExamples, AHealthIconMadeAsTheGuideSaysShowsItsTwoFaces) {
  // Two 150 x 150 cells side by side: the normal face left, the losing one right.
  keel::Image icon(300, 150);
  for (int32_t y = 0; y < 150; ++y)
    for (int32_t x = 0; x < 300; ++x) icon.pixels[size_t(y) * 300 + size_t(x)] = x < 150 ? 0xFF3060F0u : 0xFFF06030u;
  std::filesystem::create_directories("mods/kitehill/images/icons");
  ASSERT_TRUE(icon.savePNG("mods/kitehill/images/icons/icon-kite.png"));
  put("modsList.txt", "kitehill|1");
  put("mods/kitehill/pack.json", "{}");
  game::Mods::loadTopMod();
  start(chart(R"({"sectionNotes": [], "mustHitSection": true})"));
  for (const char* name : {"kite", "icon-kite"}) {
    auto h = rt::make<game::HealthIcon>(std::string(name), true);
    EXPECT_EQ(h->get_numFrames(), 2) << name;
    EXPECT_EQ(h->frameWidth, 150) << name;
    EXPECT_EQ(h->frameHeight, 150) << name;
  }
  // An unknown name shows the game's blank face.
  EXPECT_EQ(game::HealthIcon::iconKey("no-such-icon"), "icons/icon-face");
}

TEST(GuideNames, CopiesOfTheDemoModAreItsFiles) {
  std::vector<guidetest::Example> copies = guidetest::examplesOf("same as");
  ASSERT_FALSE(copies.empty());
  for (const guidetest::Example& c : copies) {
    const std::string file = std::string(PX_GAME_DIR) + "/" + c.target;
    if (!rt::FileSystem::exists(file)) GTEST_SKIP() << "no generated demo mod";
    EXPECT_EQ(StringTools::trim(c.text), StringTools::trim(rt::File::getContent(file)))
        << "docs/MODDING.md:" << c.line << " differs from " << c.target;
  }
}

TEST(GuideNames, SongFoldersAreAsTheGuidesTableShows) {
  const std::string doc = guidetest::guideText();
  const size_t table = doc.find("<!-- names: song folders -->");
  ASSERT_NE(table, std::string::npos);
  std::vector<std::string> lines = StringTools::split(doc.substr(table), "\n");
  int rows = 0;
  for (size_t i = 3; i < lines.size() && StringTools::startsWith(lines[i], "| `"); ++i) {
    // | `name` | `folder` |
    std::vector<std::string> cells = StringTools::split(lines[i], "`");
    ASSERT_GE(cells.size(), 4u) << lines[i];
    EXPECT_EQ(game::Paths::formatToSongPath(cells[1]), cells[3]) << cells[1];
    ++rows;
  }
  EXPECT_GT(rows, 0);
}

}  // namespace
