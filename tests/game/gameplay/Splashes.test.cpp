// Note splashes: the splash file, its cache, skins and their fallbacks, the
// colours a splash takes from its note or lane, its end, and the splashes
// made ahead for a chart.
#include <cmath>
#include <set>

#include "GameplayFixture.h"
#include "pixie/graphics/PxGraphic.h"
#include "source/states/NoteField.h"
#include "prism/display/Vector.h"

using namespace game;
using playtest::animName;

namespace {

class Splashes : public playtest::GameplayTest {
 protected:
  // A skin of its own: a copy of the generated splash atlas, with a splash file when given.
  void skin(const std::string& name, const char* file = nullptr) {
    copyAsset("images/noteSplashes/noteSplashes.png", "mods/images/" + name + ".png");
    copyAsset("images/noteSplashes/noteSplashes.xml", "mods/images/" + name + ".xml");
    if (file) put("mods/images/" + name + ".txt", file);
  }
  rt::Ref<Note> note(int32_t lane) {
    notes.push_back(rt::make<Note>(0, lane));
    return notes.back();
  }
  void TearDown() override {
    for (auto& n : notes) n->destroy();
    playtest::GameplayTest::TearDown();
  }
  static std::vector<double> values(const rt::Ref<prism::ShaderParameterFloat>& p) {
    return p && p->value ? p->value->data : std::vector<double>{};
  }
  static std::vector<double> rgb(int32_t c) {
    const uint32_t u = uint32_t(c);
    return {((u >> 16) & 255) / 255.0, ((u >> 8) & 255) / 255.0, (u & 255) / 255.0};
  }
  std::vector<rt::Ref<Note>> notes;
};

}  // namespace

TEST_F(Splashes, TheSplashFileReadsIntoAConfiguration) {
  struct Case {
    std::vector<std::string> lines;
    const char* anim;
    int minFps, maxFps;
    std::vector<std::pair<double, double>> offsets;
  } cases[] = {
      {{"note splash", "22 26", "10 20", "-5 7"}, "note splash", 22, 26, {{10, 20}, {-5, 7}}},
      {{"burst", "30 12"}, "burst", 30, 12, {}},
      // Pieces that are not numbers, and a file of one line, take the defaults.
      {{"burst", "fast 12", "x 3", "4"}, "burst", 22, 12, {{0, 3}, {4, 0}}},
      {{"lonely"}, "lonely", 22, 26, {}},
      {{"huge", "222222222222211 -1e300"}, "huge", INT32_MAX, INT32_MIN, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.anim);
    rt::Ref<rt::Record> config = NoteSplash::parseConfig(c.lines);
    ASSERT_TRUE(config);
    EXPECT_EQ(config->get("anim").toString(), c.anim);
    EXPECT_EQ(config->get("minFps").toInt(), c.minFps);
    EXPECT_EQ(config->get("maxFps").toInt(), c.maxFps);
    const rt::Value offsets = config->get("offsets");
    ASSERT_EQ(offsets.length(), c.offsets.size());
    for (size_t i = 0; i < c.offsets.size(); ++i) {
      EXPECT_DOUBLE_EQ(offsets.at(i).at(0).toFloat(), c.offsets[i].first);
      EXPECT_DOUBLE_EQ(offsets.at(i).at(1).toFloat(), c.offsets[i].second);
    }
  }
  EXPECT_FALSE(NoteSplash::parseConfig({}));
  EXPECT_FALSE(NoteSplash::precacheConfig("noteSplashes/none"));
  EXPECT_FALSE(NoteSplash::configs->has("noteSplashes/none"));
}

TEST_F(Splashes, OffsetsWrapOverTheListAndRatesComeFromTheFile) {
  skin("noteSplashes/test", "note splash\n22 26\n10 20\n-5 7\n");
  auto splash = rt::make<NoteSplash>();
  auto n = note(3);
  n->noteSplashData->set("texture", rt::Value("noteSplashes/test"));
  for (int i = 0; i < 8; ++i) {
    splash->setupNoteSplash(500, 300, 3, n.get());
    EXPECT_EQ(splash->maxAnims, 2);
    const std::string anim = animName(*splash);
    ASSERT_TRUE(anim == "note3-1" || anim == "note3-2") << anim;
    // Set 1 or 2 of lane 3: index 3 or 7, both 1 of a list of two pairs.
    EXPECT_DOUBLE_EQ(splash->offset->x, 10 - 5);
    EXPECT_DOUBLE_EQ(splash->offset->y, 10 + 7);
    const double fps = splash->animation->_curAnim->frameRate;
    EXPECT_GE(fps, 22);
    EXPECT_LE(fps, 26);
  }
  EXPECT_DOUBLE_EQ(splash->x, 500 - 112 * 0.95);
  EXPECT_DOUBLE_EQ(splash->y, 300 - 112);
  EXPECT_EQ(splash->_textureLoaded, std::optional<std::string>("noteSplashes/test"));

  // Three pairs: lane 0 of set 1 takes pair 0, of set 2 pair 4 mod 3 = 1.
  skin("noteSplashes/three", "note splash\n24 24\n1 1\n2 2\n3 3\n");
  auto first = note(0);
  first->noteSplashData->set("texture", rt::Value("noteSplashes/three"));
  std::set<std::string> seen;
  for (int i = 0; i < 40 && seen.size() < 2; ++i) {
    splash->setupNoteSplash(0, 0, 0, first.get());
    const std::string anim = animName(*splash);
    seen.insert(anim);
    EXPECT_DOUBLE_EQ(splash->offset->x, anim == "note0-1" ? 10 + 1 : 10 + 2) << anim;
    EXPECT_DOUBLE_EQ(splash->animation->_curAnim->frameRate, 24);
  }
  EXPECT_EQ(seen.size(), 2u);
  splash->destroy();
}

TEST_F(Splashes, EachFileIsReadOnceUntilASplashIsDestroyed) {
  skin("noteSplashes/cached", "first\n20 20\n1 1\n");
  EXPECT_EQ(NoteSplash::precacheConfig("noteSplashes/cached")->get("anim").toString(), "first");
  put("mods/images/noteSplashes/cached.txt", "second\n20 20\n1 1\n");
  EXPECT_EQ(NoteSplash::precacheConfig("noteSplashes/cached")->get("anim").toString(), "first");
  auto splash = rt::make<NoteSplash>();
  splash->destroy();
  EXPECT_EQ(NoteSplash::precacheConfig("noteSplashes/cached")->get("anim").toString(), "second");
}

TEST_F(Splashes, WithoutAFileOrAnAtlasTheDefaultsServe) {
  skin("noteSplashes/bare");  // an atlas without a splash file
  auto splash = rt::make<NoteSplash>();
  auto n = note(1);
  n->noteSplashData->set("texture", rt::Value("noteSplashes/bare"));
  splash->setupNoteSplash(0, 0, 1, n.get());
  EXPECT_EQ(splash->maxAnims, 2);
  EXPECT_DOUBLE_EQ(splash->offset->x, 10 - 58);
  EXPECT_DOUBLE_EQ(splash->offset->y, 10 - 55);
  ASSERT_TRUE(splash->animation->_curAnim);
  EXPECT_GE(splash->animation->_curAnim->frameRate, 22);
  EXPECT_LE(splash->animation->_curAnim->frameRate, 26);

  // No atlas: the preference's variant of the default skin, then the default itself.
  n->noteSplashData->set("texture", rt::Value("noteSplashes/gone"));
  splash->setupNoteSplash(0, 0, 1, n.get());
  EXPECT_EQ(splash->_configLoaded, std::optional<std::string>(NoteSplash::defaultNoteSplash));
  EXPECT_EQ(*splash->graphic->key, "assets/shared/images/noteSplashes/noteSplashes.png");
  EXPECT_EQ(splash->maxAnims, 2);
  EXPECT_TRUE(splash->animation->_curAnim);
  splash->destroy();
}

// A chart's empty splash skin reaches each note as an empty texture: the
// song's and the default skin serve, and no image without a name is asked for.
TEST_F(Splashes, AnEmptySkinNameMeansTheDefault) {
  PlayStateLink::SONG = rt::record({{"song", rt::Value("Test")}, {"splashSkin", rt::Value("")}});
  auto n = note(1);
  n->set_noteType(std::string());  // as the chart's notes are made
  ASSERT_EQ(n->noteSplashData->get("texture").toString(), "");
  auto splash = rt::make<NoteSplash>();
  splash->setupNoteSplash(0, 0, 1, n.get());
  EXPECT_EQ(splash->_configLoaded, std::optional<std::string>(NoteSplash::defaultNoteSplash));
  EXPECT_EQ(*splash->graphic->key, "assets/shared/images/noteSplashes/noteSplashes.png");
  EXPECT_FALSE(traced("images/.png")) << testing::PrintToString(traces);
  splash->destroy();
}

TEST_F(Splashes, ColoursComeFromTheNoteOrItsLane) {
  auto splash = rt::make<NoteSplash>();
  // A hurt note: its own skin, red and near-black written into its own palette.
  auto hurt = note(2);
  hurt->set_noteType(std::string("Hurt Note"));
  splash->setupNoteSplash(0, 0, 2, hurt.get());
  EXPECT_EQ(splash->_textureLoaded, std::optional<std::string>("noteSplashes/noteSplashes-electric"));
  EXPECT_EQ(hurt->rgbShader->parent->r, int32_t(0xFFFF0000));
  EXPECT_EQ(hurt->rgbShader->parent->g, int32_t(0xFF101010));
  EXPECT_EQ(hurt->rgbShader->parent->b, int32_t(0xFF990022));
  EXPECT_EQ(values(splash->rgbShader->shader->r), rgb(int32_t(0xFFFF0000)));
  EXPECT_EQ(values(splash->rgbShader->shader->g), rgb(int32_t(0xFF101010)));
  EXPECT_EQ(values(splash->rgbShader->shader->mult), std::vector<double>{1});

  // The lane's shared colours when the note asks for them, whatever its own are.
  auto lane = note(2);
  lane->rgbShader->set_r(int32_t(0xFF00FF00));
  lane->noteSplashData->set("useGlobalShader", rt::Value(true));
  lane->noteSplashData->set("a", rt::Value(0.8));
  splash->setupNoteSplash(0, 0, 2, lane.get());
  EXPECT_EQ(values(splash->rgbShader->shader->r), rgb(Note::lanePalette(2)->r));
  EXPECT_DOUBLE_EQ(splash->alpha, 0.8);

  // No colouring at all: the splash keeps its artwork.
  lane->noteSplashData->set("useRGBShader", rt::Value(false));
  splash->setupNoteSplash(0, 0, 2, lane.get());
  EXPECT_EQ(values(splash->rgbShader->shader->mult), std::vector<double>{0});
  splash->destroy();
}

TEST_F(Splashes, KillThemselvesWhenDone) {
  auto splash = rt::make<NoteSplash>();
  splash->setupNoteSplash(0, 0, 0);
  ASSERT_TRUE(splash->animation->_curAnim);
  for (int i = 0; i < 60 && splash->exists; ++i) splash->update(1.0 / 30);
  EXPECT_FALSE(splash->exists);
  EXPECT_FALSE(splash->alive);

  // No animation of that name: gone once the shared timer reaches the limit.
  splash->revive();
  splash->animation->_curAnim = nullptr;
  NoteSplash::aliveTime = 0;
  splash->update(0.3);
  EXPECT_TRUE(splash->exists);
  splash->update(0.25);
  EXPECT_FALSE(splash->exists);
  splash->destroy();
}

TEST_F(Splashes, ASplashFileOfNoRateStillEnds) {
  // Rates of 0, below 0 or across the whole range play at 1 frame a second
  // at least: the splash ends instead of standing over the receptor for good.
  for (const char* rates : {"0 0", "-5 -1", "222222222222211 -1e300"}) {
    SCOPED_TRACE(rates);
    skin("noteSplashes/still", (std::string("note splash\n") + rates + "\n").c_str());
    NoteSplash::configs = rt::make<rt::Record>();
    auto n = note(1);
    n->noteSplashData->set("texture", rt::Value("noteSplashes/still"));
    for (int i = 0; i < 4; ++i) {
      auto splash = rt::make<NoteSplash>();
      splash->setupNoteSplash(0, 0, 1, n.get());
      ASSERT_TRUE(splash->animation->_curAnim);
      EXPECT_GE(splash->animation->_curAnim->frameRate, 1);
      for (int f = 0; f < 3600 && splash->exists; ++f) splash->update(1.0 / 30);
      EXPECT_FALSE(splash->exists);
      splash->destroy();
    }
  }
}

TEST_F(Splashes, PixelStagesDrawInBlocksWithoutSmoothing) {
  PlayStateLink::stageUI = "pixel";
  auto splash = rt::make<NoteSplash>();
  EXPECT_EQ(values(splash->rgbShader->shader->uBlocksize), (std::vector<double>{6, 6}));
  splash->setupNoteSplash(0, 0, 0, note(0).get());
  EXPECT_FALSE(splash->antialiasing);
  splash->destroy();
  PlayStateLink::stageUI = "normal";
  auto smooth = rt::make<NoteSplash>();
  EXPECT_EQ(values(smooth->rgbShader->shader->uBlocksize), (std::vector<double>{1, 1}));
  smooth->destroy();
}

// The splashes a chart can show at once: its player notes within half a
// second (sustain pieces, the opponent's notes and times that are no number
// aside), made ahead with their animations loaded, and handed out only when
// the group has no finished splash to reuse.
TEST_F(Splashes, AChartsDensestHalfSecondIsMadeAheadAndHandedOutLast) {
  const double nan = std::nan("");
  struct Entry { double time; bool player, sustain; };
  auto list = [&](std::vector<Entry> entries) {
    auto out = rt::make<rt::Array>();
    for (const Entry& e : entries) {
      auto n = note(0);
      n->strumTime = e.time;
      n->mustPress = e.player;
      n->isSustainNote = e.sustain;
      out->push(rt::Value(n));
    }
    return out;
  };
  struct Case { std::vector<Entry> notes; size_t densest; };
  const std::vector<Case> cases = {
      {{}, 0},
      {{{nan, true, false}}, 0},
      {{{0, true, false}, {500, true, false}, {1000, true, false}}, 1},  // half a second apart is apart
      {{{0, true, false}, {100, true, false}, {499, true, false}, {500, true, false}}, 3},
      {{{300, true, false}, {0, true, false}, {200, true, false}}, 3},  // in any order
      {{{0, true, false}, {10, false, false}, {20, true, true}, {30, false, false}, {nan, true, false}}, 1},
  };
  for (size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(NoteField::densestPlayerRun(*list(cases[i].notes), 500), cases[i].densest) << "case " << i;

  auto group = rt::make<pixie::PxTypedGroup>();
  auto held = rt::make<NoteSplash>();
  group->add(held);
  NoteField::SplashReserve reserve;
  const auto chart = list({{0, true, false}, {100, true, false}, {200, true, false}});
  NoteField::reserveSplashes(reserve, *group, *chart);
  ASSERT_EQ(reserve.size(), 2u) << "the group's own splash counts";
  NoteField::reserveSplashes(reserve, *group, *chart);
  EXPECT_EQ(reserve.size(), 2u);
  for (const auto& r : reserve) {
    EXPECT_EQ(r->_textureLoaded, std::optional<std::string>(NoteSplash::defaultNoteSplash));
    EXPECT_GT(r->maxAnims, 0);
  }
  // A finished splash of the group comes first; then the reserve, the last first.
  held->kill();
  EXPECT_EQ(NoteField::splashAt(group.get(), 0, 0, 1, nullptr, &reserve), held.get());
  EXPECT_EQ(reserve.size(), 2u);
  NoteSplash* next = reserve.back().get();
  EXPECT_EQ(NoteField::splashAt(group.get(), 0, 0, 1, nullptr, &reserve), next);
  EXPECT_EQ(reserve.size(), 1u);
  EXPECT_EQ(group->length, 2);
  EXPECT_TRUE(next->exists);
  EXPECT_TRUE(next->animation->_curAnim) << "set up as a new splash would be";
  group->destroy();
  for (const auto& r : reserve) r->destroy();
}
