// ChartSaving: the chart editor's files. "Save" offers the whole chart
// ({"song": chart}) and "Save Events" only its events ({"song": {"events":
// [...]}}, "events.json") through the save dialog, as tab-indented JSON with
// the record's members in their order, unknown ones included; both sort the
// events by time first. "Load Events" reads the song's events file back, and
// "Load Autosave" restarts the editor on the newest autosave that parses (the
// previous one when the newest does not). Every outcome shows on the status
// line for 5 seconds: "Successfully saved LEVEL DATA." with the path, the
// cancel, "Problem saving Level data" with the reason, or why nothing was
// loaded.
#pragma once

#include <string>

#include "runtime/Object.h"
#include "runtime/Value.h"

namespace game {

class ChartingState;
class EditorFileDialog;

class PX_GAME_API ChartSaving {
 public:
  static constexpr double STATUS_SECONDS = 5;

  explicit ChartSaving(ChartingState& editor);
  ~ChartSaving();

  void saveLevel();
  void saveEvents();
  // Replaces the chart's events by those of the song's events file (nothing changes without one).
  void loadEvents();
  // Whether the song's events file is there for loadEvents to read.
  bool eventsFileFound() const;
  // Restarts the editor on the newest readable autosave; false, changing nothing, without one.
  bool loadAutosave();
  // Lets an open dialog go (the editor is left).
  void forget();

  // Where the game reads the chart: the song's data folder under the chosen
  // mod, and the chart's file name there (the difficulty's suffix included).
  std::string songFolder() const;
  std::string chartFileName() const;

  // The texts the savers hand the dialog.
  static std::string levelText(const rt::Value& song);
  static std::string eventsText(const rt::Value& song);
  // Sorts the chart's events by time when it has two or more.
  static void sortEvents(const rt::Value& song);
  // The chart of an autosave text, null when it holds none.
  static rt::Value autosaveChart(const std::string& text);

  // The line the next editor shows once the restart is done ("Load Autosave" says which file it took).
  static std::string shownAfterRestart;

  rt::Ref<EditorFileDialog> dialog;

 private:
  void show(const std::string& text, bool error);
  std::string songPath() const;
  ChartingState& ed;
};

}  // namespace game
