// The game's own generated data read through the loaders: every week, each
// of its songs at every difficulty with its tempo map, the stages the charts
// name, and the demo mod's week and achievement.
#include "GameFiles.h"

#include <filesystem>
#include <string>

#include "source/backend/Conductor.h"
#include "source/backend/Song.h"

using namespace game;
using rt::Value;

TEST_F(FilesTest, ShippedWeeksChartsStagesAndAchievementsLoad) {
  // The generated folders seen from a game folder of the test's own, which
  // keeps the mod list the loaders write out of the generated output.
  const std::filesystem::path shipped = PX_GAME_DIR;
  ASSERT_TRUE(std::filesystem::is_directory(shipped / "assets/shared")) << shipped;
  std::filesystem::create_directory_symlink(shipped / "assets", "assets");
  std::filesystem::create_directory_symlink(shipped / "mods", "mods");

  WeekData::reloadWeekFiles(false);
  ASSERT_GE(WeekData::weeksList->size(), 2u);
  EXPECT_EQ(WeekData::weeksList->get(0).toString(), "week1");
  int charts = 0, notes = 0;
  for (const Value& name : WeekData::weeksList->items) {
    rt::Ref<WeekData> week(WeekData::weeksLoaded->get(name.toString()).objectAs<WeekData>());
    ASSERT_TRUE(week) << name.toString();
    SCOPED_TRACE(week->fileName);
    WeekData::setDirectoryFromWeek(week);
    Difficulty::loadFromWeek(week);
    ASSERT_GT(week->songs->size(), 0u);
    for (const Value& entry : week->songs->items) {
      std::string song = entry.at(0).toString();
      for (size_t d = 0; d < Difficulty::list->size(); ++d) {
        SCOPED_TRACE(song + Difficulty::getFilePath(int32_t(d)));
        Value chart;
        ASSERT_NO_THROW(chart = Song::loadFromJson(Paths::formatToSongPath(song) + Difficulty::getFilePath(int32_t(d)), song));
        EXPECT_GT(chart.get("bpm").toFloat(), 0);
        EXPECT_TRUE(chart.get("events").isArray());
        EXPECT_TRUE(StageData::forceNextDirectory.has_value());
        Value stage = chart.get("stage");
        if (stage.isString() && !stage.asString().empty()) {
          EXPECT_TRUE(StageData::getStageFile(stage.asString()).isRecord());
        }
        Conductor::set_bpm(chart.get("bpm").toFloat());
        Conductor::mapBPMChanges(chart);
        for (const Value& section : chart.get("notes").asArray()->items) notes += int(section.get("sectionNotes").length());
        ++charts;
      }
    }
  }
  EXPECT_GE(charts, 12);
  EXPECT_GT(notes, 20 * charts);
  auto* lab = WeekData::weeksLoaded->get("labweek").objectAs<WeekData>();
  ASSERT_NE(lab, nullptr);
  EXPECT_EQ(lab->folder, "lanternlab");
  WeekData::setDirectoryFromWeek(nullptr);
  EXPECT_GT(Song::loadFromJson("events", "Wick and Wisp").get("events").length(), 0u);

  Achievements::load();
  Achievements::reloadList();
  ASSERT_TRUE(Achievements::exists("lab_spark"));
  EXPECT_EQ(Achievements::get("lab_spark").get("mod").toString(), "lanternlab");
}
