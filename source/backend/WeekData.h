// WeekData: one week (a group of songs played in a row in story mode, and the
// unit by which free play lists songs), and at class level the registry of
// the weeks loaded for the current menu.
//
// A week file "weeks/<name>.json" is lenient JSON whose keys name the fields
// below; "weeks/weekList.txt" orders the weeks of a folder. `reloadWeekFiles`
// reads the base folder, the root mod folder and every enabled mod folder and
// leaves out the weeks hidden in the current mode.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "runtime/Array.h"
#include "runtime/ClassInfo.h"
#include "runtime/Object.h"
#include "runtime/Record.h"
#include "runtime/Value.h"

namespace game {

class PX_GAME_API WeekData : public rt::Object {
  RT_CLASS(WeekData, rt::Object)

 public:
  WeekData();
  // Copies every key of the parsed file that names a field, then sets the name.
  WeekData(const rt::Value& weekFile, const std::string& fileName);

  std::string folder;
  // Entries [song name, free-play icon, [red, green, blue]].
  rt::Ref<rt::Array> songs;
  rt::Ref<rt::Array> weekCharacters;
  std::string weekBackground;
  std::string weekBefore;
  std::string storyName;
  std::string weekName;
  rt::Ref<rt::Array> freeplayColor;
  bool startUnlocked = false;
  bool hiddenUntilUnlocked = false;
  bool hideStoryMode = false;
  bool hideFreeplay = false;
  std::string difficulties;
  std::string fileName;

  static rt::Ref<rt::Record> weeksLoaded;
  static rt::Ref<rt::Array> weeksList;

  // A new week file for the week editor.
  static rt::Ref<rt::Record> createWeekFile();
  // The parsed file at a path, or null when it is missing or empty; throws
  // rt::Exception naming the file when it is not valid lenient JSON.
  static rt::Value getWeekFile(const std::string& path);
  static void reloadWeekFiles(std::optional<bool> isStoryMode = false);
  static void addWeek(const std::string& weekToCheck, const std::string& path, const std::string& directory,
                      int32_t i, int32_t originalLength);
  static rt::Ref<WeekData> getCurrentWeek();
  static std::optional<std::string> getWeekFileName();
  static void setDirectoryFromWeek(rt::Ref<WeekData> data = nullptr);

  // The play state's story-mode flag and story-week index, installed by the
  // play state once it exists; unset, free play and the first week count.
  static std::function<bool()> storyMode;
  static std::function<int32_t()> storyWeek;
};

}  // namespace game
