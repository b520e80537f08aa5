// DialogueCharacterEditorPanels: the portrait editor's two panels and what
// their widgets do. The "Character Type" panel chooses the side of the box;
// the main panel's "Animations" tab edits the animation list and picks the
// animation whose offsets the keys move, its "Character" tab the image,
// position, scale and smoothing, and holds the reload, load and save buttons.
// The widgets live on the screen (their names are the screen's); this part
// builds them and runs their actions on the screen's one record.
#pragma once

#include <string>

#include "runtime/Object.h"
#include "runtime/Value.h"

namespace game {

class DialogueCharacterEditorState;

class PX_GAME_API DialogueCharacterEditorPanels {
 public:
  void addEditorBox(DialogueCharacterEditorState& s);
  void addTypeUI(DialogueCharacterEditorState& s);
  void addAnimationsUI(DialogueCharacterEditorState& s);
  void addCharacterUI(DialogueCharacterEditorState& s);
  void reloadAnimationsDropDown(DialogueCharacterEditorState& s);

  void chooseSide(DialogueCharacterEditorState& s, const std::string& side);
  void chooseAnimation(DialogueCharacterEditorState& s, const std::string& id);
  void addOrUpdateAnimation(DialogueCharacterEditorState& s);
  void removeAnimation(DialogueCharacterEditorState& s);
  void toggleNoAntialiasing(DialogueCharacterEditorState& s, bool checked);
  // The widget events of the Character tab's image field and steppers; false
  // for events of other senders.
  bool onEvent(DialogueCharacterEditorState& s, const std::string& id, rt::Object* sender);
  // The widgets show a newly loaded record.
  void showLoaded(DialogueCharacterEditorState& s);
};

}  // namespace game
