// ChartSongTab: the chart editor's "Song" tab: the song's name, voice track,
// tempo and scroll speed, its three characters and stage, and the buttons
// that save, reload, restore and clear the chart.
//
// The actions that throw work away ("Reload JSON", "Load Autosave", "Clear
// events", "Clear notes") ask first through the prompt "This action will
// clear current progress.", which accepts at once while the editor ignores
// progress warnings. The drop-downs offer the names of the character and
// stage list files first, then the files of the characters' and stages'
// folders not named there (character files ending in "-dead" are left out).
// Each shows what the chart holds: a name the lists lack comes first, and a
// chart that holds none shows "(none)".
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "runtime/Object.h"
#include "runtime/Value.h"

namespace pixie {
class PxUICheckBox;
class PxUIDropDownMenu;
class PxUINumericStepper;
}  // namespace pixie

namespace game {

class ChartingState;

class PX_GAME_API ChartSongTab {
 public:
  static constexpr const char* PROMPT_TEXT = "This action will clear current progress.\n\nProceed?";
  // The entry of a drop-down whose chart member holds no name.
  static constexpr const char* NOTHING_HELD = "(none)";
  // What the tempo and scroll-speed steppers can show.
  static constexpr double BPM_MIN = 1, BPM_MAX = 400, SPEED_MIN = 0.1, SPEED_MAX = 10;

  // Out of line: the widgets' classes are complete only there.
  explicit ChartSongTab(ChartingState& editor);
  ~ChartSongTab();

  // Builds the tab from the chart, adds it to the tab box and sets up the screen camera.
  void addSongUI();

  // Runs the action once the prompt is accepted (at once with ignoreWarnings).
  void confirm(std::function<void()> action);
  void reloadAudio();
  void reloadJson();
  void loadAutosave();
  void loadEvents();
  void clearEvents();
  void clearNotes();
  // Sets the chart's member ("player1", "player2", "gfVersion") to the character at a drop-down id.
  void chooseCharacter(const char* member, const std::string& id);
  void chooseStage(const std::string& id);

  // A drop-down's names: the list file's lines, then the ".json" names of the
  // folders' files not listed already; `fallback`, unless empty, when there are none.
  static std::vector<std::string> nameList(const std::vector<std::string>& listed,
                                           const std::vector<std::vector<std::string>>& folderFiles, bool dropDead,
                                           const std::string& fallback);
  // The file names in each existing folder named `sub` ("characters/", "stages/")
  // of the mods, the current mod, the shared assets and the global mods.
  static std::vector<std::vector<std::string>> folderFiles(const std::string& sub);
  // What a drop-down lists for a chart member holding `held`: the names, with
  // `held` first when they lack it, or NOTHING_HELD first when it holds no name.
  static std::vector<std::string> namesShowing(const std::vector<std::string>& names, const rt::Value& held);

  std::vector<std::string> characterList, stageList;
  // What each drop-down lists (see `namesShowing`), by its ids.
  std::vector<std::string> player1Names, gfVersionNames, player2Names, stageNames;
  rt::Ref<pixie::PxUICheckBox> check_voices;
  rt::Ref<pixie::PxUINumericStepper> stepperBPM, stepperSpeed;
  rt::Ref<pixie::PxUIDropDownMenu> player1DropDown, player2DropDown, gfVersionDropDown;

 private:
  // The label a member's drop-down selects: its name, or NOTHING_HELD.
  std::string shownName(const char* member) const;
  ChartingState& ed;
};

}  // namespace game
