// MasterEditorMenu: the editor hub. It lists the built-in editors, one text
// row each, and chooses the mod folder the editors and all asset lookups
// search first (left and right, shown in the bar at the bottom in capitals).
// Accept opens the selected row's editor, back returns to the main menu.
// Each editor is opened by its class name; a row whose editor this build
// does not have opens a stand-in that leads back here. The folder chosen
// here is kept for the next hub, and in the save for the next start: the
// main menu puts the first mod back in force, and a hub reached from it
// starts on the folder chosen before.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/Array.h"
#include "source/backend/MusicBeatState.h"

namespace pixie {
class PxText;
class PxTypedGroup;
}  // namespace pixie

namespace game {

class PX_GAME_API MasterEditorMenu : public MusicBeatState {
  RT_CLASS(MasterEditorMenu, MusicBeatState)

 public:
  MasterEditorMenu();

  // One row: its label, the editor's class, the arguments it is made with,
  // and whether it is passed through the loading state first.
  struct Row {
    const char* label;
    const char* className;
    std::vector<rt::Value> (*args)();
    bool throughLoading;
  };
  static const std::vector<Row>& rows();

  rt::Ref<rt::Array> options;
  rt::Ref<pixie::PxTypedGroup> grpTexts;
  // Entry 0 is null (no mod folder); the folders found follow.
  rt::Ref<rt::Array> directories;
  int32_t curSelected = 0;
  int32_t curDirectory = 0;
  rt::Ref<pixie::PxText> directoryTxt;

  void create() override;
  void update(double elapsed) override;
  void changeSelection(int32_t change = 0);
  void changeDirectory(int32_t change = 0);
  // Opens the editor of row `index`.
  void openRow(int32_t index);
  // Whether the folder is one of the listed mod folders.
  bool listed(const std::string& folder) const;

  // How every editor leaves: to a new hub, with the menu music playing again.
  static void leaveEditor();

  // The folder the last hub chose, or the one an editor left in force ("" for
  // none); null before any hub has chosen. A new hub starts on it while it is
  // still listed. It is kept in the save under SAVE_KEY, so that the first
  // hub after a restart starts on it too.
  static rt::Value chosenDirectory;
  static constexpr const char* SAVE_KEY = "editorModDirectory";
  // Makes the folder the choice, in the save too.
  static void remember(const std::string& folder);
};

}  // namespace game
