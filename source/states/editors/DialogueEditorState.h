// DialogueEditorState: edits a dialogue file (a "dialogue" list of lines)
// one line at a time over the game's own dialogue preview: the speaker's
// portrait, the speech bubble and the line typed letter by letter. The
// "Dialogue Line" box edits the shown line's portrait, text, bubble, typing
// interval and sound; A/D step through lines, W/S through the portrait's
// expressions, O removes a line, P adds one after the shown line, Space
// types the line again. Every edit writes into the shown line at once.
//
// A loaded file replaces the conversation only when it has at least one
// line; anything else (unreadable, not JSON, no lines) keeps the open one
// and the status line says why. A line's missing or wrongly typed keys read
// as their defaults, and keys the editor does not know are written back.
#pragma once

#include <string>
#include <vector>

#include "runtime/Array.h"
#include "runtime/Record.h"
#include "source/backend/MusicBeatState.h"
#include "source/cutscenes/DialogueCharacter.h"

namespace pixie {
class PxSprite;
class PxText;
class PxUICheckBox;
class PxUIInputText;
class PxUINumericStepper;
class PxUITabMenu;
}  // namespace pixie

namespace game {

class EditorDirtyFlag;
class EditorFileDialog;
class EditorStatusLine;
class TypedAlphabet;

class PX_GAME_API DialogueEditorState : public MusicBeatState {
  RT_CLASS(DialogueEditorState, MusicBeatState)

 public:
  DialogueEditorState();

  static inline const std::string DEFAULT_TEXT = "coolswag";
  // What the dialogue box shows as a line break.
  static constexpr const char* LINE_BREAK = "\\n";
  static constexpr double DEFAULT_SPEED = 0.05;
  static inline const std::string DEFAULT_BUBBLETYPE = "normal";
  static constexpr const char* NO_ANIMATIONS = DialogueCharacter::NO_ANIMATIONS;

  rt::Ref<DialogueCharacter> character;
  rt::Ref<pixie::PxSprite> box;
  rt::Ref<TypedAlphabet> daText;
  rt::Ref<pixie::PxText> selectedText;
  rt::Ref<pixie::PxText> animText;
  rt::Ref<rt::Record> defaultLine;
  rt::Ref<rt::Record> dialogueFile;
  rt::Ref<pixie::PxUITabMenu> UI_box;
  rt::Ref<pixie::PxUIInputText> characterInputText;
  rt::Ref<pixie::PxUIInputText> lineInputText;
  rt::Ref<pixie::PxUICheckBox> angryCheckbox;
  rt::Ref<pixie::PxUINumericStepper> speedStepper;
  rt::Ref<pixie::PxUIInputText> soundInputText;
  int32_t curSelected = 0;
  int32_t curAnim = 0;
  std::vector<rt::Ref<pixie::PxUIInputText>> blockPressWhileTypingOn;
  bool transitioning = false;
  // The open and save sequence; its `_file` is the dialog while one is open.
  rt::Ref<EditorFileDialog> fileDialog;
  rt::Ref<EditorDirtyFlag> unsaved;
  rt::Ref<EditorStatusLine> statusLine;

  void create() override;
  void update(double elapsed) override;
  void getEvent(const std::string& id, rt::Ref<rt::Object> sender, const rt::Value& data,
                rt::Ref<rt::Array> params = nullptr) override;
  void destroy() override;

  void addEditorBox();
  void addDialogueLineUI();
  rt::Ref<rt::Record> copyDefaultLine() const;
  void changeText(int32_t add = 0);
  void reloadCharacter();
  void reloadText(bool skipDialogue);
  void updateTextBox();
  void characterAnimSpeed();
  void loadDialogue();
  void saveDialogue();
  // The folder a dialogue is saved into: the data folder of the chart last
  // opened or played, or the data folder itself.
  static std::string saveFolder();

  // Why a loaded record is no conversation to edit; empty when it has lines.
  static std::string refusal(const rt::Value& record);
  // The typing rate of the portrait for a typing interval, in frames a second.
  static double animRate(double speed);
  // The rich-presence state of a line's text.
  static std::string presenceState(const std::string& text);

 private:
  rt::Array& lines() const;
  // The shown line; an entry of the list that is no line object becomes an empty line.
  rt::Record& shownLine();
  // The portrait record's "animations" list, or an empty one.
  std::vector<rt::Value> animations() const;
  std::string animLine(const std::string& anim, int32_t count) const;
  void showExpression(int32_t step);
  // The text branch of a change: the shown line and the preview follow the field.
  void textChanged();
  // Whether Enter in the text field makes a line break (Shift is held)
  // rather than ending the typing.
  static bool lineBreakKey();
  void characterChanged();
};

}  // namespace game
