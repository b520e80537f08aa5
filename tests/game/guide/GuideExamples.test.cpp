// The guide's examples, as a modder would use them: its files written into a
// fresh game folder make a mod whose week is listed with its songs and whose
// song plays to its end by the bot, the stage, character and both scripts
// doing what the guide says; its TideScript and Lua blocks give the values
// their last lines show; its table of song names gives the folders the game reads.
#include <lua.hpp>
#include <unistd.h>

#include <chrono>

#include "pixie/PxSprite.h"
#include "pixie/animation/PxAnimation.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/graphics/frames/PxAtlasFrames.h"
#include "pixie/graphics/frames/PxFrame.h"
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
#include "source/objects/NoteSplash.h"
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
  // Every file the guide's examples give, written into the game folder, and
  // its mod list read.
  void putGuideFiles() {
    std::vector<guidetest::Example> files = guidetest::examplesOf("file");
    ASSERT_FALSE(files.empty()) << "the guide has no file examples";
    for (const guidetest::Example& f : files) {
      ASSERT_TRUE(game::Paths::isConfinedKey(f.target)) << "docs/MODDING.md:" << f.line << ": " << f.target;
      put(f.target, f.text);
    }
    game::Mods::updateModList();
  }
  // The place of a member in the play state's draw order (-1: not in it).
  int place(const pixie::PxBasic* b) {
    const auto& m = play().members;
    for (size_t i = 0; i < m.size(); ++i)
      if (m[i].get() == b) return int(i);
    return -1;
  }
};

TEST_F(GuideExamples, AModMadeFromTheGuidePlaysItsSong) {
  ASSERT_NO_FATAL_FAILURE(putGuideFiles());

  // The week is listed, with its song, in the story menu's order.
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

TEST_F(GuideExamples, AStageWrittenAsTheGuideShowsIsBuilt) {
  ASSERT_NO_FATAL_FAILURE(putGuideFiles());
  game::Mods::loadTopMod();
  rt::Value song = chart(R"({"sectionNotes": [[3000, 0, 0]], "mustHitSection": true})");
  song.set("stage", Value("kitefield"));
  start(song);
  game::PlayState& ps = play();
  frames(3);
  EXPECT_EQ(ps.curStage, "kitefield");
  EXPECT_DOUBLE_EQ(ps.defaultCamZoom, 0.75);
  EXPECT_DOUBLE_EQ(ps.BF_X, 880);
  EXPECT_DOUBLE_EQ(ps.DAD_X, 80);
  EXPECT_FALSE(ps.gf) << "a partner stands on a stage that hides it";

  // The scenery from the game's pictures, from the back to the front.
  std::vector<pixie::PxSprite*> scene;
  for (const char* tag : {"fieldSky", "fieldGround", "fieldLanterns", "fieldLamp"}) {
    auto* s = ps.modchartSprites->get(Value(tag)).objectAs<pixie::PxSprite>();
    ASSERT_TRUE(s && s->graphic && s->frameWidth > 0) << tag << " has no picture\n" << scriptErrors();
    scene.push_back(s);
  }
  EXPECT_LT(place(scene[0]), place(scene[1]));
  EXPECT_LT(place(scene[1]), place(scene[2]));
  EXPECT_LT(place(scene[2]), place(ps.dadGroup.get())) << "the lanterns are not behind the characters";
  EXPECT_LT(place(ps.daruverodGroup.get()), place(scene[3])) << "the lamp is not in front of the characters";
  EXPECT_DOUBLE_EQ(scene[0]->scrollFactor->x, 0.1);

  // The lanterns sway, and hop on the beat.
  pixie::PxSprite* lanterns = scene[2];
  rt::Ref<pixie::PxAnimation> sway = lanterns->animation ? lanterns->animation->get_curAnim() : nullptr;
  ASSERT_TRUE(sway && sway->name) << scriptErrors();
  EXPECT_EQ(*sway->name, "sway");
  EXPECT_TRUE(sway->looped);
  EXPECT_GT(sway->get_numFrames(), 1);
  EXPECT_TRUE(until([&] { return lanterns->y < 40; }, 600)) << "no hop on the beat\n" << scriptErrors();
  EXPECT_EQ(scriptErrors(), "");
}

TEST_F(GuideExamples, APackedAtlasAsTheGuideShowsCutsItsFrames) {
  ASSERT_NO_FATAL_FAILURE(putGuideFiles());
  // The picture the guide describes beside its text: three 64 x 64 frames side by side.
  keel::Image sheet(192, 64);
  for (int32_t y = 0; y < 64; ++y)
    for (int32_t x = 0; x < 192; ++x) sheet.pixels[size_t(y) * 192 + size_t(x)] = 0xFF000000u | uint32_t(x / 64 + 1) * 0x40;
  ASSERT_TRUE(sheet.savePNG("mods/kitehill/images/kiteFlap.png"));
  game::Mods::loadTopMod();
  start(chart(R"({"sectionNotes": [], "mustHitSection": true})"));
  game::PlayState& ps = play();

  // Played by a Lua script, as the guide says, its animation takes the three
  // frames in their numbers' order.
  rt::Ref<game::BravioLua> script = game::BravioLua::open(
      "makeAnimatedLuaSprite('flap', 'kiteFlap', 900, 60, 'packer')\n"
      "addAnimationByPrefix('flap', 'flap', 'kite flap', 12, true)\n");
  auto* flap = ps.modchartSprites->get(Value("flap")).objectAs<pixie::PxSprite>();
  ASSERT_TRUE(flap && flap->frames && flap->animation) << scriptErrors();
  ASSERT_EQ(flap->frames->frames.size(), 3u);
  rt::Ref<pixie::PxAnimation> anim = flap->animation->getByName("flap");
  ASSERT_TRUE(anim && anim->frames);
  ASSERT_EQ(anim->get_numFrames(), 3);
  for (int i = 0; i < 3; ++i) {
    const pixie::PxFrame* f = flap->frames->frames[size_t(anim->frames->get(size_t(i)).toInt())].get();
    ASSERT_TRUE(f && f->name && f->frame);
    EXPECT_EQ(*f->name, "kite flap" + std::to_string(i));
    EXPECT_EQ(f->frame->x, 64 * i);
    EXPECT_EQ(f->frame->y, 0);
    EXPECT_EQ(f->frame->width, 64);
    EXPECT_EQ(f->frame->height, 64);
  }
  script->stop();
  // The same frames for TideScript's Paths.getPackerAtlas.
  rt::Ref<pixie::PxAtlasFrames> atlas = game::Paths::getPackerAtlas("kiteFlap");
  ASSERT_TRUE(atlas);
  EXPECT_EQ(atlas->frames.size(), 3u);
  EXPECT_EQ(scriptErrors(), "");
}

TEST_F(GuideExamples, ASplashSkinMadeAsTheGuideSaysShowsOnAHit) {
  ASSERT_NO_FATAL_FAILURE(putGuideFiles());
  // The sheet of step 1: one variation, two 64 x 64 frames for each lane.
  keel::Image sheet(512, 64);
  for (uint32_t& p : sheet.pixels) p = 0xFFFF0000u;
  ASSERT_TRUE(sheet.savePNG("mods/kitehill/images/noteSplashes/kiteSplash.png"));
  std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TextureAtlas imagePath=\"kiteSplash.png\">\n";
  int x = 0;
  for (const char* colour : {"purple", "blue", "green", "red"})
    for (int frame = 0; frame < 2; ++frame, x += 64)
      xml += "\t<SubTexture name=\"note splash " + std::string(colour) + " 1000" + std::to_string(frame) +
             "\" x=\"" + std::to_string(x) + "\" y=\"0\" width=\"64\" height=\"64\"/>\n";
  put("mods/kitehill/images/noteSplashes/kiteSplash.xml", xml + "</TextureAtlas>\n");
  game::Mods::loadTopMod();

  // Step 4: the chart names it; the bot hits a note of lane 2.
  rt::Value song = chart(R"({"sectionNotes": [[500, 2, 0]], "mustHitSection": true})");
  song.set("splashSkin", Value("noteSplashes/kiteSplash"));
  start(song);
  game::PlayState& ps = play();
  ps.cpuControlled = true;
  // A splash set up for a hit (the one the play state makes at its start, to
  // have the skin loaded, shows nothing).
  game::NoteSplash* splash = nullptr;
  ASSERT_TRUE(until([&] {
    for (const auto& m : ps.grpNoteSplashes->members)
      if (auto* s = m ? m->as<game::NoteSplash>() : nullptr; s && s->alive && s->_textureLoaded) splash = s;
    return splash != nullptr;
  }, 600)) << "no splash on a hit\n" << scriptErrors();
  EXPECT_EQ(*splash->_textureLoaded, "noteSplashes/kiteSplash");
  EXPECT_EQ(splash->maxAnims, 1);
  EXPECT_EQ(splash->frameWidth, 64);
  rt::Ref<pixie::PxAnimation> anim = splash->animation->get_curAnim();
  ASSERT_TRUE(anim && anim->name);
  EXPECT_EQ(*anim->name, "note2-1");
  // The text file's timing and offset (the game's own offset of 10 under it).
  EXPECT_GE(anim->frameRate, 20);
  EXPECT_LE(anim->frameRate, 24);
  EXPECT_DOUBLE_EQ(splash->offset->x, 10 - 30);
  EXPECT_DOUBLE_EQ(splash->offset->y, 10 - 28);
  EXPECT_EQ(scriptErrors(), "");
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
