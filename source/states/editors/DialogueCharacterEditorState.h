// DialogueCharacterEditorState: edits one dialogue portrait file (its side,
// atlas, scale, position and animation list) over the preview the dialogue
// box shows: the portrait, the speech bubble and a sample text that types
// itself out. In the "Animations" tab the portrait gives way to two tinted
// ghosts, red for the talking (loop) variant and blue for the idle one, whose
// offsets the keys nudge; the "Character" tab shows the portrait itself and
// steps through its animations with W/S.
//
// Every edit writes into the one record the portrait holds (`jsonFile`; the
// ghosts and the animation map share it), and saving writes that record.
// A record missing its image, scale, position or animation list (or holding
// nulls there) reads with defaults, and an empty animation list leaves a
// working screen: the captions say there are none and the keys that act on
// an animation do nothing. The panels are a part of their own
// (DialogueCharacterEditorPanels).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "runtime/Array.h"
#include "runtime/Record.h"
#include "source/backend/MusicBeatState.h"
#include "source/states/editors/DialogueCharacterEditorPanels.h"

namespace pixie {
class PxCamera;
class PxSprite;
class PxSpriteGroup;
class PxText;
class PxUICheckBox;
class PxUIDropDownMenu;
class PxUIInputText;
class PxUINumericStepper;
class PxUITabMenu;
}  // namespace pixie

namespace game {

class DialogueCharacter;
class EditorDirtyFlag;
class EditorFileDialog;
class EditorStatusLine;
class TypedAlphabet;

class PX_GAME_API DialogueCharacterEditorState : public MusicBeatState {
  RT_CLASS(DialogueCharacterEditorState, MusicBeatState)

 public:
  DialogueCharacterEditorState();

  static inline const std::string TIP_TEXT_MAIN =
      "JKLI - Move camera (Hold Shift to move 4x faster)\r\n\t\nQ/E - Zoom out/in\r\n\t\nR - Reset Camera\r\n\t\n"
      "H - Toggle Speech Bubble\r\n\t\nSpace - Reset text";
  static inline const std::string TIP_TEXT_OFFSET =
      "JKLI - Move camera (Hold Shift to move 4x faster)\r\n\t\nQ/E - Zoom out/in\r\n\t\nR - Reset Camera\r\n\t\n"
      "H - Toggle Ghosts\r\n\t\nWASD - Move Looping animation offset (Red)\r\n\t\n"
      "Arrow Keys - Move Idle/Finished animation offset (Blue)\r\n\t\nHold Shift to move offsets 10x faster";
  static inline const std::string DEFAULT_TEXT = "Lorem ipsum dolor sit amet";

  rt::Ref<pixie::PxSprite> box;
  rt::Ref<TypedAlphabet> daText;
  rt::Ref<pixie::PxText> tipText;
  rt::Ref<pixie::PxText> offsetLoopText;
  rt::Ref<pixie::PxText> offsetIdleText;
  rt::Ref<pixie::PxText> animText;
  rt::Ref<pixie::PxCamera> camGame;
  rt::Ref<pixie::PxCamera> camHUD;
  rt::Ref<pixie::PxSpriteGroup> mainGroup;
  rt::Ref<pixie::PxSpriteGroup> hudGroup;
  rt::Ref<DialogueCharacter> character;
  rt::Ref<DialogueCharacter> ghostLoop;
  rt::Ref<DialogueCharacter> ghostIdle;
  int32_t curAnim = 0;
  rt::Ref<pixie::PxUITabMenu> UI_typebox;
  rt::Ref<pixie::PxUITabMenu> UI_mainbox;
  rt::Ref<pixie::PxUICheckBox> leftCheckbox, centerCheckbox, rightCheckbox;
  std::optional<std::string> curSelectedAnim;
  std::vector<std::string> animationArray;
  rt::Ref<pixie::PxUIDropDownMenu> animationDropDown;
  rt::Ref<pixie::PxUIInputText> animationInputText, loopInputText, idleInputText, imageInputText;
  rt::Ref<pixie::PxUINumericStepper> scaleStepper, xStepper, yStepper;
  std::vector<rt::Ref<pixie::PxUIInputText>> blockPressWhileTypingOn;
  int32_t currentGhosts = 0;
  std::string lastTab = "Character";
  bool transitioning = false;
  // The open and save sequence; its `_file` is the dialog while one is open.
  rt::Ref<EditorFileDialog> fileDialog;
  rt::Ref<EditorDirtyFlag> unsaved;
  rt::Ref<EditorStatusLine> statusLine;
  DialogueCharacterEditorPanels panels;

  void update(double elapsed) override;
  void create() override;
  void getEvent(const std::string& id, rt::Ref<rt::Object> sender, const rt::Value& data,
                rt::Ref<rt::Array> params = nullptr) override;
  void destroy() override;

  void reloadCharacter();
  void updateTextBox();
  void updateCharTypeBox();

  void addEditorBox() { panels.addEditorBox(*this); }
  void addTypeUI() { panels.addTypeUI(*this); }
  void addAnimationsUI() { panels.addAnimationsUI(*this); }
  void addCharacterUI() { panels.addCharacterUI(*this); }
  void reloadAnimationsDropDown() { panels.reloadAnimationsDropDown(*this); }
  void loadCharacter();
  void saveCharacter();
  std::string ClipboardAdd(const std::string& prefix = "");

  // The portrait record being edited (the portrait's `jsonFile`).
  rt::Record& record() const;
  // The record's animation list, made when it is missing.
  rt::Array& animations() const;
  bool hasAnimations() const { return !animations().items.empty(); }
  // The entry of `curSelectedAnim` in the portrait's map, or null.
  rt::Ref<rt::Record> selectedEntry() const;
  // Both offset captions for an entry (the empty-list caption for null).
  void showOffsets(const rt::Ref<rt::Record>& entry);
  void showAnimCaption();
  // The three portraits take the record's atlas and animations again.
  void reloadAnimations();
  // The ghosts' opacity in the Animations tab (0 elsewhere), kept at 0
  // while there is no animation.
  void placeGhostsAlpha(double alpha);

  // Fills what a portrait record lacks or holds as null: image "", scale 1,
  // position [0, 0], an empty animation list; null or non-object entries of
  // the list are dropped. Other keys are kept as they are.
  static void withDefaults(rt::Value& record);
  // Why a loaded record is refused ("" when it is taken): it needs a side.
  static std::string refusal(const rt::Value& record);
  // "[x,y]" of an offset list ("[]" for anything that is no list).
  static std::string offsetsLine(const rt::Value& list);
  // The save dialog's proposed name for an image name: trimmed, the part
  // before the first "_", lower case, no spaces, ".json" added.
  static std::string defaultFileName(const std::string& image);
  // `ClipboardAdd` over a given clipboard text.
  static std::string joinClipboard(const std::string& prefix, const std::string& clipboard);

 private:
  void changeTab(const std::string& tab);
  void moveOffsets(int32_t step);
  void cycleGhosts();
  void stepAnimation();
};

}  // namespace game
