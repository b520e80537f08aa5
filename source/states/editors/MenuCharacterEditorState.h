// MenuCharacterEditorState: edits one story-menu character file
// ("images/menucharacters/<name>.json") over the story menu's three slots on
// the yellow band. The record is drawn in the slot picked in the "Character
// Type" box, the other two show the game's own characters faded. The
// "Character" box edits the atlas, the idle and confirm prefixes, the scale
// and the flip; the arrow keys move the draw offset (Shift for tens), Space
// plays the confirm animation in the daruverod slot.
#pragma once

#include <string>
#include <vector>

#include "runtime/Array.h"
#include "runtime/Record.h"
#include "source/backend/MusicBeatState.h"

namespace pixie {
class PxText;
class PxTypedGroup;
class PxUICheckBox;
class PxUIInputText;
class PxUINumericStepper;
class PxUITabMenu;
}  // namespace pixie

namespace game {

class EditorDirtyFlag;
class EditorFileDialog;
class EditorStatusLine;
class MenuCharacter;

class PX_GAME_API MenuCharacterEditorState : public MusicBeatState {
  RT_CLASS(MenuCharacterEditorState, MusicBeatState)

 public:
  MenuCharacterEditorState();

  static constexpr const char* TIP_TEXT =
      "Arrow Keys - Change Offset (Hold shift for 10x speed)\r\n\t\t\t\n"
      "Space - Play \"Start Press\" animation (Daruverod Character Type)";

  rt::Ref<pixie::PxTypedGroup> grpWeekCharacters;
  rt::Ref<rt::Record> characterFile;
  rt::Ref<pixie::PxText> txtOffsets;
  rt::Ref<rt::Array> defaultCharacters;
  rt::Ref<pixie::PxUITabMenu> UI_typebox;
  rt::Ref<pixie::PxUITabMenu> UI_mainbox;
  std::vector<rt::Ref<pixie::PxUIInputText>> blockPressWhileTypingOn;
  rt::Ref<pixie::PxUICheckBox> opponentCheckbox, daruverodCheckbox, partnerCheckbox;
  int32_t curTypeSelected = 0;
  rt::Ref<pixie::PxUIInputText> imageInputText, idleInputText, confirmInputText;
  rt::Ref<pixie::PxUINumericStepper> scaleStepper;
  rt::Ref<pixie::PxUICheckBox> flipXCheckbox;
  rt::Ref<EditorFileDialog> fileDialog;
  rt::Ref<EditorDirtyFlag> unsaved;
  rt::Ref<EditorStatusLine> statusLine;

  void create() override;
  void update(double elapsed) override;
  void getEvent(const std::string& id, rt::Ref<rt::Object> sender, const rt::Value& data,
                rt::Ref<rt::Array> params = nullptr) override;
  void destroy() override;

  void addEditorBox();
  void addTypeUI();
  void addCharacterUI();
  void updateCharTypeBox();
  void updateCharacters();
  void reloadSelectedCharacter();
  void updateOffset();
  void loadCharacter();
  void saveCharacter();

  // The record the editor starts with (the "dad" figure).
  static rt::Ref<rt::Record> startRecord();
  // The file name the save dialog proposes for an image text: its last
  // "_"-separated piece, lower-cased, without spaces, + ".json".
  static std::string saveName(const std::string& imageText);

 private:
  MenuCharacter* slot(int32_t i) const;
  // `position` as two numbers; a missing or broken one reads (0, 0).
  std::pair<double, double> position() const;
  void movePosition(double dx, double dy);
};

}  // namespace game
