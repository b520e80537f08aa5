// StageData: the stage files "stages/<name>.json" (camera zoom, character
// positions, camera offsets, HUD style, asset folder), the default layout, the
// built-in stage of each built-in song, and the asset folder the next song
// needs. Class-level state only.
#pragma once

#include <optional>
#include <string>

#include "runtime/Record.h"
#include "runtime/Value.h"

namespace game {

class PX_GAME_API StageData {
  RT_STATIC_CLASS(StageData)

 public:
  StageData() = delete;

  // Set by loadDirectory, consumed (and cleared) by the loading screen.
  static std::optional<std::string> forceNextDirectory;

  // A new record of the default layout, twelve keys.
  static rt::Ref<rt::Record> dummy();
  // The parsed stage file, mod folders first, or null when there is none;
  // throws rt::Exception naming the file when it is not valid lenient JSON.
  static rt::Value getStageFile(const std::string& stage);
  // The stage of a built-in song (lower case, words joined by "-"); "stage" for any other.
  static std::string vanillaSongStage(const std::string& songName);
  static void loadDirectory(const rt::Value& song);
};

}  // namespace game
