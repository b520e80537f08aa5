// WeekEditorState: edits one week file over a preview laid out like the
// story menu (title image and lock, the yellow band with the week background
// and the three menu characters, the track list, the week title). The tab box
// at the bottom right holds the record's fields on two tabs, "Week" and
// "Other"; the buttons below load a week, open its free-play page and save
// it. Every edit takes effect at once.
//
// The dialog, the loaded-week hand-over and the unsaved-edits flag are
// class-level, shared with the free-play page (WeekEditorFreeplayState), so
// both pages act on one record and one dialog.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "runtime/Record.h"
#include "source/backend/MusicBeatState.h"

namespace pixie {
class PxSprite;
class PxText;
class PxTypedGroup;
class PxUICheckBox;
class PxUIInputText;
class PxUITabMenu;
}  // namespace pixie

namespace game {

class EditorDirtyFlag;
class EditorFileDialog;
class EditorStatusLine;
class MenuItem;

class PX_GAME_API WeekEditorState : public MusicBeatState {
  RT_CLASS(WeekEditorState, MusicBeatState)

 public:
  // With no record a new default week named "week1"; with one, that very
  // record (shared, not copied).
  explicit WeekEditorState(rt::Ref<rt::Record> week = nullptr);
  ~WeekEditorState() override;

  rt::Ref<pixie::PxText> txtWeekTitle;
  rt::Ref<pixie::PxSprite> bgSprite;
  rt::Ref<pixie::PxSprite> lock;
  rt::Ref<pixie::PxText> txtTracklist;
  rt::Ref<pixie::PxTypedGroup> grpWeekCharacters;
  rt::Ref<MenuItem> weekThing;
  rt::Ref<pixie::PxText> missingFileText;
  rt::Ref<rt::Record> weekFile;
  rt::Ref<pixie::PxUITabMenu> UI_box;
  std::vector<rt::Ref<pixie::PxUIInputText>> blockPressWhileTypingOn;
  rt::Ref<pixie::PxUIInputText> songsInputText, backgroundInputText, displayNameInputText, weekNameInputText,
      weekFileInputText, opponentInputText, daruverodInputText, partnerInputText;
  rt::Ref<pixie::PxUICheckBox> hideCheckbox;
  rt::Ref<pixie::PxUIInputText> weekBeforeInputText, difficultiesInputText;
  rt::Ref<pixie::PxUICheckBox> lockedCheckbox, hiddenUntilUnlockCheckbox;
  rt::Ref<EditorStatusLine> statusLine;

  static std::string weekFileName;
  // A week a load took that no page has picked up yet (null otherwise).
  static rt::Ref<rt::Record> loadedWeek;
  static bool loadError;
  // The dialog both pages share, and whether the week holds unsaved edits.
  static rt::Ref<EditorFileDialog> fileDialog();
  static rt::Ref<EditorDirtyFlag> unsaved();

  static void loadWeek();
  static void saveWeek(rt::Ref<rt::Record> week);
  // The trimmed text of a field, made a safe asset key.
  static std::string assetKey(const std::string& typed);

  void create() override;
  void update(double elapsed) override;
  void getEvent(const std::string& id, rt::Ref<rt::Object> sender, const rt::Value& data,
                rt::Ref<rt::Array> params = nullptr) override;
  void destroy() override;

  void addEditorBox();
  void addWeekUI();
  void addOtherUI();
  void reloadAllShit();
  void reloadBG();
  void reloadWeekThing();
  void recalculateStuffPosition();
  void updateText();
  // Writes the three character fields into the week's `weekCharacters`.
  void setCharacters(const std::array<std::string, 3>& names);

  // Points the shared dialog's outcomes at this page's status line.
  static void attachDialog(const rt::Ref<EditorStatusLine>& status);
  // Escape with no field focused: to the hub, asking first about unsaved edits.
  static void leave(pixie::PxState& page);
};

}  // namespace game
