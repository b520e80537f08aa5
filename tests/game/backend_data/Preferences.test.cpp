// The preferences record and the judgement ratings read from it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/ClassInfo.h"
#include "runtime/Reflect.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Conductor.h"
#include "source/backend/Rating.h"
#include "source/backend/SaveVariables.h"

using game::ClientPrefs;
using game::Rating;
using game::SaveVariables;
using rt::Value;

// The order is part of the contract, not only the names: scripts pass constructor values by
// position, so moving a field would change the meaning of their arguments.
TEST(SaveVariablesTest, FreshRecordFieldsInOrderWithTheirDefaults) {
  const std::vector<std::string> names = {
      "resultsEnabled", "downScroll",    "middleScroll",   "opponentStrums",   "showFPS",       "flashing",
      "autoPause",      "antialiasing",  "noteSkin",       "splashSkin",       "splashAlpha",   "lowQuality",
      "shaders",        "cacheOnGPU",    "framerate",      "camZooms",         "hideHud",       "noteOffset",
      "arrowRGB",       "arrowRGBPixel", "ghostTapping",   "timeBarType",      "scoreZoom",     "noReset",
      "healthBarAlpha", "hitsoundVolume", "pauseMusic",    "checkForUpdates",  "comboStacking", "gameplaySettings",
      "comboOffset",    "ratingOffset",  "sickWindow",     "goodWindow",       "badWindow",     "safeFrames",
      "guitarHeroSustains", "discordRPC", "ui",            "singingCamMove"};
  auto prefs = rt::make<SaveVariables>();
  // The whole list is compared, so an added, removed or moved field fails here and needs an entry
  // in the names above.
  EXPECT_EQ(rt::reflect::fields(Value(prefs)), names);

  Value p(prefs);
  struct Case {
    const char* field;
    Value value;
  };
  const Case cases[] = {{"opponentStrums", Value(true)},   {"noteSkin", Value("Default")},
                        {"splashSkin", Value("Kelvo")},    {"splashAlpha", Value(0.6)},
                        {"framerate", Value(60)},          {"timeBarType", Value("Time Left")},
                        {"pauseMusic", Value("Evening Lull")}, {"sickWindow", Value(45)},
                        {"goodWindow", Value(90)},         {"badWindow", Value(135)},
                        {"safeFrames", Value(10.0)},       {"ui", Value("Zestra")},
                        {"singingCamMove", Value(false)},  {"resultsEnabled", Value(false)}};
  for (const Case& c : cases) EXPECT_EQ(p.get(c.field), c.value) << c.field;

  EXPECT_EQ(prefs->comboOffset->items, (std::vector<Value>{Value(0), Value(0), Value(0), Value(0)}));
  EXPECT_EQ(prefs->gameplaySettings->keys(),
            (std::vector<std::string>{"scrollspeed", "scrolltype", "songspeed", "healthgain", "healthloss",
                                      "instakill", "practice", "botplay", "opponentplay"}));
  EXPECT_EQ(prefs->gameplaySettings->get("scrolltype").toString(), "multiplicative");
  ASSERT_EQ(prefs->arrowRGB->size(), 4u);
  // These constants are too large for a signed 32-bit integer, so the cast turns them into the
  // negative number that toInt() returns for the stored value.
  EXPECT_EQ(prefs->arrowRGB->get(2).at(0).toInt(), int32_t(0xFF12FA05));
  EXPECT_EQ(prefs->arrowRGBPixel->get(3).at(2).toInt(), int32_t(0xFF6C0000));
}

TEST(SaveVariablesTest, TwoRecordsShareNoListOrMap) {
  auto a = rt::make<SaveVariables>(), b = rt::make<SaveVariables>();
  // The write goes to an inner row on purpose. Copying just the outer list would still share its
  // rows, and b would then see the change.
  a->arrowRGB->get(0).asArray()->set(0, Value(0xFF000000u));
  a->comboOffset->set(1, Value(7));
  a->gameplaySettings->set("botplay", Value(true));
  EXPECT_EQ(b->arrowRGB->get(0).at(0).toInt(), int32_t(0xFFC24B99));
  EXPECT_NE(a->arrowRGB->get(1).asObject(), b->arrowRGB->get(1).asObject());
  EXPECT_EQ(b->comboOffset->get(1).toInt(), 0);
  EXPECT_FALSE(b->gameplaySettings->get("botplay").toBool());
}

TEST(SaveVariablesTest, ScriptsConstructWithValuesInFieldOrder) {
  // Values fill the fields in declared order. The null in second place leaves downScroll false,
  // and fields past the last argument keep their defaults, as ui shows.
  Value v = rt::reflect::createInstance(SaveVariables::staticClass(),
                                        std::vector<Value>{Value(true), Value(), Value(true)});
  EXPECT_TRUE(v.get("resultsEnabled").toBool());
  EXPECT_FALSE(v.get("downScroll").toBool());
  EXPECT_TRUE(v.get("middleScroll").toBool());
  EXPECT_EQ(v.get("ui").toString(), "Zestra");
}

TEST(RatingTest, DefaultListAndWindowsFromThePreferences) {
  // The preferences are a static that other tests may have changed, and the windows are read from
  // them, so the test starts from a fresh record.
  ClientPrefs::data = rt::make<SaveVariables>();
  rt::Ref<rt::Array> ratings = Rating::loadDefault();
  ASSERT_EQ(ratings->size(), 4u);
  std::vector<rt::Ref<Rating>> list;
  // Each rating gets a counted reference of its own, so the list can be compared again after the
  // preferences change.
  for (const Value& r : ratings->items) list.emplace_back(r.objectAs<Rating>());
  struct Row {
    const char* name;
    // The last grade has no window at all, which is different from a window of 0: it takes
    // whatever the earlier grades let through.
    std::optional<int32_t> window;
    double mod;
    int32_t score;
    bool splash;
  };
  const Row rows[] = {{"sick", 45, 1, 350, true}, {"good", 90, 0.67, 200, false},
                      {"bad", 135, 0.34, 100, false}, {"shit", std::nullopt, 0, 50, false}};
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(rows[i].name);
    EXPECT_EQ(list[i]->name, rows[i].name);
    EXPECT_EQ(list[i]->image, rows[i].name);
    EXPECT_EQ(list[i]->hitWindow, rows[i].window);
    EXPECT_DOUBLE_EQ(list[i]->ratingMod, rows[i].mod);
    EXPECT_EQ(list[i]->score, rows[i].score);
    EXPECT_EQ(list[i]->noteSplash, rows[i].splash);
    EXPECT_EQ(list[i]->hits, 0);
  }
  // A changed window counts for the next list, not for ratings already made.
  ClientPrefs::data->sickWindow = 60;
  // The window is copied when a rating is made: the new list reads 60 while the older rating keeps
  // 45.
  EXPECT_EQ(Rating::loadDefault()->get(0).objectAs<Rating>()->hitWindow, 60);
  EXPECT_EQ(list[0]->hitWindow, 45);
  // By name the window reads as null when absent.
  EXPECT_TRUE(Value(list[3]).get("hitWindow").isNull());
  // Puts the defaults back, so the window of 60 does not reach later tests.
  ClientPrefs::data = rt::make<SaveVariables>();
}

TEST(RatingTest, AGradeWithoutAWindowIsOnlyACatchAllAtTheEnd) {
  ClientPrefs::data = rt::make<SaveVariables>();
  // No preference supplies a window for this name, so the rating is made without one.
  auto odd = rt::make<Rating>("perfect");
  EXPECT_FALSE(odd->hitWindow.has_value());
  auto good = rt::make<Rating>("good");
  // The grade without a window comes first here and is passed over, and 1 lies within the 90 of
  // "good".
  EXPECT_EQ(game::Conductor::judgeNote({odd, good}, 1), good);
  // With the order turned round, 100 is beyond the 90 of "good", so the last grade takes the hit.
  EXPECT_EQ(game::Conductor::judgeNote({good, odd}, 100), odd);
}
