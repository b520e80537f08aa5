// Difficulty: the difficulty names offered for the current week or song, and
// the suffix each gives chart files and score keys. Class-level state only.
#pragma once

#include <cstdint>
#include <functional>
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
  // No index: the current story difficulty. An index outside the list gives "".
  static std::string getFilePath(std::optional<int32_t> num = std::nullopt);
  // The name at the index, or nothing outside the list.
  static std::optional<std::string> getString(std::optional<int32_t> num = std::nullopt);
  static std::string getDefault();
  static void resetList();
  static void copyFrom(const rt::Value& diffs);
  // The list from a week's comma-separated "difficulties" (no week: the
  // current story week); a week that names none gives the default list.
  static void loadFromWeek(rt::Ref<WeekData> week = nullptr);

  // The play state's current story difficulty, installed by the play state
  // once it exists; unset, the first difficulty counts as current.
  static std::function<int32_t()> storyDifficulty;
};

}  // namespace game
