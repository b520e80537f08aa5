// Scores per song, week and difficulty in the main save, and achievements
// that mods declare in their files.
#include "GameFiles.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "pixie/util/PxSharedObject.h"
#include "runtime/Reflect.h"
#include "runtime/sys/Log.h"

using game::Achievements;
using game::Highscore;
using game::Mods;
using rt::Value;

namespace {

// The main save as written to disk.
Value onDisk() {
  std::string file = pixie::PxSharedObject::getPath(game::ClientPrefs::saveFolder(), *pixie::PxG::save->get_name());
  return pixie::PxSharedObject::codec.read(savetest::readFile(file));
}

}  // namespace

TEST_F(FilesTest, ScoreKeysAndTheBestScoreRule) {
  EXPECT_EQ(Highscore::formatSong("Night Walk", 2), "night-walk-hard");
  EXPECT_EQ(Highscore::formatSong("Night Walk", 1), "night-walk");

  // The first score is kept even when it is 0; equal or lower ones change nothing.
  Highscore::saveScore("Night Walk", 0, 2);
  EXPECT_TRUE(Highscore::songScores->has("night-walk-hard"));
  EXPECT_FALSE(Highscore::songRating->has("night-walk-hard"));
  Highscore::saveScore("Night Walk", 5000, 2, 0.9);
  Highscore::saveScore("Night Walk", 5000, 2, 1.0);
  Highscore::saveScore("Night Walk", 4000, 2, 1.0);
  EXPECT_EQ(Highscore::getScore("Night Walk", 2), 5000);
  EXPECT_DOUBLE_EQ(Highscore::getRating("Night Walk", 2), 0.9);
  // A better score without a rating keeps the old rating.
  Highscore::saveScore("Night Walk", 7000, 2);
  EXPECT_EQ(Highscore::getScore("Night Walk", 2), 7000);
  EXPECT_DOUBLE_EQ(Highscore::getRating("Night Walk", 2), 0.9);
  // Every change is on disk at once.
  EXPECT_EQ(onDisk().get("songScores").get("night-walk-hard").toInt(), 7000);

  Highscore::saveWeekScore("week1", 300, 1);
  Highscore::saveWeekScore("week1", 200, 1);
  EXPECT_EQ(Highscore::getWeekScore("week1", 1), 300);
  // A song and a week of one name share the key in different maps.
  EXPECT_EQ(Highscore::getScore("week1", 1), 0);

  Highscore::resetWeek("week1", 1);
  EXPECT_EQ(Highscore::getWeekScore("week1", 1), 0);
  EXPECT_EQ(Highscore::getScore("Night Walk", 2), 7000);
  Highscore::resetSong("Night Walk", 2);
  EXPECT_EQ(Highscore::getScore("Night Walk", 2), 0);
  EXPECT_DOUBLE_EQ(Highscore::getRating("Night Walk", 2), 0);
}

TEST_F(FilesTest, ASongNeverPlayedReadsZeroAndIsStored) {
  EXPECT_EQ(Highscore::getScore("Lanternfall", 0), 0);
  EXPECT_EQ(onDisk().get("songScores").get("lanternfall-easy"), Value(0));
  EXPECT_DOUBLE_EQ(Highscore::getRating("Lanternfall", 0), 0);
  EXPECT_EQ(onDisk().get("songRating").get("lanternfall-easy").toFloat(), 0);
}

TEST_F(FilesTest, ScoresLoadFromTheSave) {
  mainData().set("songScores", rt::record({{"lanternfall", Value(900)}}));
  mainData().set("weekScores", Value("damaged"));
  mainData().set("songRating", rt::record({{"lanternfall", Value(0.5)}}));
  Highscore::load();
  EXPECT_EQ(Highscore::getScore("Lanternfall", 1), 900);
  EXPECT_DOUBLE_EQ(Highscore::getRating("Lanternfall", 1), 0.5);
  EXPECT_EQ(Highscore::getWeekScore("week1", 1), 0);
  // From now on the maps in memory are the saved ones.
  EXPECT_EQ(Highscore::songScores.get(), mainData().get("songScores").asRecord());
}

// A saved entry that is no finite number (a damaged or foreign save, a
// script's NaN) is no score: a new run sets the best score, where nothing
// could beat a NaN, and the menus read 0, not a NaN rating.
TEST_F(FilesTest, AScoreThatIsNoNumberIsBeatenByTheNextRun) {
  for (Value damaged : {Value(std::nan("")), Value(HUGE_VAL), Value("lost"), Value(rt::make<rt::Array>())}) {
    SCOPED_TRACE(damaged.toString());
    Highscore::songScores->set("lanternfall", damaged);
    Highscore::songRating->set("lanternfall", damaged);
    Highscore::weekScores->set("week1", damaged);
    EXPECT_EQ(Highscore::getScore("Lanternfall", 1), 0);
    EXPECT_DOUBLE_EQ(Highscore::getRating("Lanternfall", 1), 0);
    EXPECT_EQ(Highscore::getWeekScore("week1", 1), 0);
    Highscore::songScores->set("lanternfall", damaged);
    Highscore::weekScores->set("week1", damaged);
    Highscore::saveScore("Lanternfall", 1200, 1, 0.75);
    Highscore::saveWeekScore("week1", 3400, 1);
    EXPECT_EQ(Highscore::getScore("Lanternfall", 1), 1200);
    EXPECT_DOUBLE_EQ(Highscore::getRating("Lanternfall", 1), 0.75);
    EXPECT_EQ(Highscore::getWeekScore("week1", 1), 3400);
    EXPECT_EQ(onDisk().get("songScores").get("lanternfall").toInt(), 1200);
  }
  // A score kept as text in a foreign save still counts.
  Highscore::songScores->set("lanternfall", Value("5000"));
  Highscore::saveScore("Lanternfall", 4000, 1);
  EXPECT_EQ(Highscore::getScore("Lanternfall", 1), 5000);
}

// Every score call reads the three maps: a script may put another map there, never none.
TEST_F(FilesTest, AScriptCannotTakeTheScoreMapsAway) {
  const Value cls(&Highscore::staticClass());
  for (const char* map : {"weekScores", "songScores", "songRating"}) {
    SCOPED_TRACE(map);
    EXPECT_ANY_THROW(rt::reflect::setProperty(cls, map, Value()));
    rt::reflect::setProperty(cls, map, Value(rt::make<rt::Record>()));
  }
  Highscore::saveScore("Lanternfall", 700, 1, 0.5);
  Highscore::saveWeekScore("week1", 700, 1);
  EXPECT_EQ(Highscore::getScore("Lanternfall", 1), 700);
  EXPECT_DOUBLE_EQ(Highscore::getRating("Lanternfall", 1), 0.5);
  EXPECT_EQ(Highscore::getWeekScore("week1", 1), 700);
}

TEST_F(FilesTest, AFileOfManyBrokenAchievementsShowsAFewBoxesAndTracesEach) {
  std::vector<std::string> reports, alerts;
  rt::Log::setHook([&](std::string_view, int32_t, std::string_view m) { reports.emplace_back(m); });
  Achievements::alertHook = [&](const std::string& message, const std::string&) { alerts.push_back(message); };
  Achievements::load();
  std::string entries = "[{save: 'fine_one'}";
  for (int i = 0; i < 2000; ++i) entries += ", null";
  put("mods/many/data/achievements.json", entries + "]");
  put("mods/few/data/achievements.json", "[null, {name: 'No Id'}]");
  modList("many|1\nfew|1");
  Achievements::reloadList();
  rt::Log::setHook(nullptr);
  Achievements::alertHook = nullptr;

  EXPECT_TRUE(Achievements::exists("fine_one"));
  const std::vector<std::string> shown = {
      "Achievement #2 is invalid.", "Achievement #3 is invalid.", "Achievement #4 is invalid.",
      "1997 more achievements of mods/many/data/achievements.json are invalid; the trace log names each.",
      "Achievement #1 is invalid.", "Missing valid \"save\" value."};
  EXPECT_EQ(alerts, shown);
  const auto traced = std::count_if(reports.begin(), reports.end(), [](const std::string& r) {
    return r.rfind("Mod name: many - Achievement #", 0) == 0;
  });
  EXPECT_EQ(traced, 2000);
}

TEST_F(FilesTest, AchievementsOfModFiles) {
  std::vector<std::string> reports;
  rt::Log::setHook([&](std::string_view, int32_t, std::string_view m) { reports.emplace_back(m); });
  Achievements::load();
  put("mods/data/achievements.json",
      "[{save: 'global_one', name: 'Global'}, {save: 'hype', name: 'Taken'}, null,"
      " {name: 'No Id'}, {}, {save: 42, name: 'Numbered', colour: 'red'}, {save: '  spaced  '}]");
  put("mods/modA/data/achievements.json", "[{save: 'a_one', name: 'A', maxScore: 3}, {save: 'global_one'}]");
  put("mods/modB/data/achievements.json", "{save: 'not_a_list'}");
  put("mods/modC/data/achievements.json", "[{save: 'c_one'}, oops");
  put("mods/modD/data/achievements.json", "[{save: 'd_one'}]");
  modList("modA|1\nmodB|1\nmodC|1\nmodD|0");
  Mods::currentModDirectory = "modD";
  Achievements::reloadList();
  rt::Log::setHook(nullptr);

  EXPECT_EQ(Mods::currentModDirectory, "modD");
  for (const char* id : {"global_one", "42", "spaced", "a_one"}) EXPECT_TRUE(Achievements::exists(id)) << id;
  for (const char* id : {"not_a_list", "c_one", "d_one"}) EXPECT_FALSE(Achievements::exists(id)) << id;
  EXPECT_EQ(Achievements::get("hype").get("name").toString(), "Hyperactive");
  EXPECT_EQ(Achievements::get("global_one").get("ID").toInt(), 16);
  EXPECT_TRUE(Achievements::get("global_one").get("mod").isNull());
  EXPECT_EQ(Achievements::get("42").get("colour").toString(), "red");
  EXPECT_EQ(Achievements::get("a_one").get("mod").toString(), "modA");
  EXPECT_EQ(Achievements::get("a_one").get("ID").toInt(), 19);
  EXPECT_EQ(Achievements::addScore("a_one", 5), 3);

  auto has = [&](const std::string& line) { return std::find(reports.begin(), reports.end(), line) != reports.end(); };
  EXPECT_TRUE(has("Mod name: None - Achievement #3 is invalid."));
  EXPECT_TRUE(has("Error on Achievement: No Id - Missing valid \"save\" value."));
  EXPECT_TRUE(has("Error on Achievement: null - Missing valid \"save\" value."));
  bool loadError = false, objectReported = false;
  for (const std::string& r : reports) {
    loadError |= r.rfind("Mod name: modC - Error loading achievements.json: mods/modC/data/achievements.json", 0) == 0;
    objectReported |= r.find("modB") != std::string::npos;
  }
  EXPECT_TRUE(loadError);
  EXPECT_FALSE(objectReported);  // a file whose top level is an object defines and shows nothing

  // Disabling a mod drops its entries at the next reload; the global file's stay.
  modList("modA|0\nmodB|0\nmodC|0\nmodD|0");
  Achievements::reloadList();
  EXPECT_FALSE(Achievements::exists("a_one"));
  EXPECT_TRUE(Achievements::exists("global_one"));
  EXPECT_EQ(Achievements::achievements->size(), 19u);
}
