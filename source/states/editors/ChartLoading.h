// ChartLoading: the song's audio and the singers' character files brought
// into the chart editor, and the autosave. A character file that is missing,
// unreadable or not JSON counts as missing: the icon is "face". The autosave
// is the chart as compact JSON in a file of its own in the save folder,
// written atomically, the previous one kept beside it.
#pragma once

#include <string>

#include "runtime/Function.h"
#include "runtime/Value.h"

namespace game {

class ChartingState;

class PX_GAME_API ChartLoading {
 public:
  explicit ChartLoading(ChartingState& editor) : ed(editor) {}

  // Loads the song's chart for the current difficulty and restarts the editor on it; on
  // failure the editor keeps its chart and shows why for 5 seconds.
  void loadJson(const std::string& song);
  // The message of a chart that could not be loaded.
  static std::string loadErrorText(const std::string& error);
  // What the editor says of a chart whose values are not of the kinds a
  // chart holds (a text tempo, a section that is no object, a note time that
  // is no number...): the first few by place, and how many more; empty when
  // every value it reads is of its kind. Missing values are no fault.
  static std::string wrongKinds(const rt::Value& song);
  // What the editor says of the chart's tempo and scroll speed when its
  // steppers cannot show them ("speed -3 shows as 0.1 (the editor's range is
  // 0.1 to 10)"); empty when they can.
  static std::string shownOtherwise(const rt::Value& song);
  void loadSong();
  void generateSong();
  // What "Reload Audio" says of the song's audio: the files it loaded, or
  // which file it looked for and in which folders (the chosen mod's, the
  // global mods', "mods/" and the game's assets) when there is none.
  std::string audioReport() const;
  // Whether the last generateSong found the song's instrumental.
  bool instFound = false;
  // The character file's record; null (and characterFailed set) when it cannot be read.
  rt::Value loadCharacterFile(const std::string& name);
  // The record of a character's file (mod folders first, then the shared
  // assets); a name that is no plain file name, or a file that is missing,
  // unreadable or no record, gives the default character's file with
  // `missing` set (an empty record when even that cannot be read).
  static rt::Value readCharacterFile(const std::string& name, bool& missing);
  void updateJsonData();
  void clearSong();
  // Writes the autosave: the empty text, or why the file could not be written.
  std::string autosaveSong();
  // The compact text the autosave holds for a chart.
  static std::string autosaveText(const rt::Value& song);
  static std::string autosavePath();
  static std::string previousAutosavePath();

  // The handler generateSong gives the music's end (the editor takes it back when it goes).
  rt::Ref<rt::Function> onMusicEnd;

 private:
  ChartingState& ed;
};

}  // namespace game
