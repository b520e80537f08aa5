// Difficulty: the difficulty names offered for the current week or song, and
// the suffix each gives chart files and score keys. Class-level state only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "runtime/Array.h"
#include "runtime/Value.h"

namespace game {

class WeekData;

class PX_GAME_API Difficulty {
  RT_STATIC_CLASS(Difficulty)

 public:
  Difficulty() = delete;

  static rt::Ref<rt::Array> defaultList;
  static rt::Ref<rt::Array> list;
  static std::string defaultDifficulty;

  // "" for the default difficulty, else "-" and the name, in song-path form.
  // No index: the current story difficulty (`PlaySession::storyDifficulty`,
  // which the play state's field of that name is). An index outside the list gives "".
  static std::string getFilePath(std::optional<int32_t> num = std::nullopt);
  // The name at the index, or nothing outside the list.
  static std::optional<std::string> getString(std::optional<int32_t> num = std::nullopt);
  static std::string getDefault();
  static void resetList();
  static void copyFrom(const rt::Value& diffs);
  // The list from a week's comma-separated "difficulties" (no week: the
  // current story week); a week that names none gives the default list.
  static void loadFromWeek(rt::Ref<WeekData> week = nullptr);
  // The index of the default difficulty in the list, or nothing when the
  // list does not hold it.
  static std::optional<int32_t> defaultIndex();
};

}  // namespace game
