// ChartEventsTab: the chart editor's Events tab. It edits the selected event
// entry one event at a time: the kind of the shown event (chosen from the
// built-in kinds and the custom ones of the mod folders), its two values,
// adding and removing events inside the entry and stepping through them.
// A selected note is left alone: the buttons change nothing then.
//
// Custom kinds are the ".txt" files of the "custom_events/" folders (the
// mods folder's own, the current mod's, then each global mod's): the name is
// the file's without ".txt", the content its description; the first file of
// a name wins, "readme.txt" is never a kind.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace pixie {
class PxButton;
}

namespace game {

class ChartingState;

class PX_GAME_API ChartEventsTab {
 public:
  explicit ChartEventsTab(ChartingState& editor) : ed(editor) {}

  using Kinds = std::vector<std::pair<std::string, std::string>>;
  // The folders searched for custom kinds, in the order a name is taken.
  static std::vector<std::string> customEventFolders();
  // The kinds the files of the folders add, in order, each name once.
  static Kinds customEventKinds(const std::vector<std::string>& folders);

  // Adds the custom kinds to the editor's list and builds the tab into its tab box.
  void addEventsUI();

  // Moves a button's label by (x, y) in every state of the button.
  static void setAllLabelsOffset(pixie::PxButton& button, double x, double y);

  // The tab's actions.
  void chooseKind(const std::string& id);
  void removeEvent();
  void addEvent();

 private:
  ChartingState& ed;
};

}  // namespace game
