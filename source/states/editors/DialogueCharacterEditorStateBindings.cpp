// The portrait editor's names as scripts and the widget kit see them.
#include "pixie/PxCamera.h"
#include "pixie/PxSprite.h"
#include "pixie/group/PxSpriteGroup.h"
#include "pixie/text/PxText.h"
#include "pixie/ui/PxUICheckBox.h"
#include "pixie/ui/PxUIDropDownMenu.h"
#include "pixie/ui/PxUIInputText.h"
#include "pixie/ui/PxUINumericStepper.h"
#include "pixie/ui/PxUITabMenu.h"
#include "runtime/ClassBuilder.h"
#include "source/cutscenes/DialogueCharacter.h"
#include "source/objects/TypedAlphabet.h"
#include "source/states/editors/DialogueCharacterEditorState.h"
#include "source/states/editors/EditorDirtyFlag.h"
#include "source/states/editors/EditorDialogBindings.h"
#include "source/states/editors/EditorStatusLine.h"

using game::DialogueCharacterEditorState;

// Registers the state under the dotted name given here. Each `field` entry ties a name to a
// pointer to the C++ member, so a value set through the name lands in the member the editor itself
// works with. The vectors and the optional `curSelectedAnim` are registered with their C++ types,
// which makes a change of a member's type matter here too. The `unsaved` flag and `panels` have no
// entry in this list.
RT_REFLECT(DialogueCharacterEditorState, "states.editors.DialogueCharacterEditorState") {
  using S = DialogueCharacterEditorState;
  // The quoted names are plain strings that the compiler does not compare with the members beside
  // them: renaming a member in C++ leaves the old name in force for its callers until the string
  // is changed too. A pointer to a method carries no default arguments, which is why the empty
  // prefix of `ClipboardAdd` is stated again in its entry. The panel builders are bound through
  // the state's own forwarding methods, which pass `*this` on to `panels`.
  c.staticField("TIP_TEXT_MAIN", &S::TIP_TEXT_MAIN)
      .staticField("TIP_TEXT_OFFSET", &S::TIP_TEXT_OFFSET)
      .staticField("DEFAULT_TEXT", &S::DEFAULT_TEXT)
      .field("box", &S::box)
      .field("daText", &S::daText)
      .field("tipText", &S::tipText)
      .field("offsetLoopText", &S::offsetLoopText)
      .field("offsetIdleText", &S::offsetIdleText)
      .field("animText", &S::animText)
      .field("camGame", &S::camGame)
      .field("camHUD", &S::camHUD)
      .field("mainGroup", &S::mainGroup)
      .field("hudGroup", &S::hudGroup)
      .field("character", &S::character)
      .field("ghostLoop", &S::ghostLoop)
      .field("ghostIdle", &S::ghostIdle)
      .field("curAnim", &S::curAnim)
      .field("UI_typebox", &S::UI_typebox)
      .field("UI_mainbox", &S::UI_mainbox)
      .field("leftCheckbox", &S::leftCheckbox)
      .field("centerCheckbox", &S::centerCheckbox)
      .field("rightCheckbox", &S::rightCheckbox)
      .field("curSelectedAnim", &S::curSelectedAnim)
      .field("animationArray", &S::animationArray)
      .field("animationDropDown", &S::animationDropDown)
      .field("animationInputText", &S::animationInputText)
      .field("loopInputText", &S::loopInputText)
      .field("idleInputText", &S::idleInputText)
      .field("imageInputText", &S::imageInputText)
      .field("scaleStepper", &S::scaleStepper)
      .field("xStepper", &S::xStepper)
      .field("yStepper", &S::yStepper)
      .field("blockPressWhileTypingOn", &S::blockPressWhileTypingOn)
      .field("currentGhosts", &S::currentGhosts)
      .field("lastTab", &S::lastTab)
      .field("transitioning", &S::transitioning)
      .field("fileDialog", &S::fileDialog)
      .field("statusLine", &S::statusLine)
      .method("create", &S::create)
      .method("update", &S::update)
      .method("reloadCharacter", &S::reloadCharacter)
      .method("updateTextBox", &S::updateTextBox)
      .method("updateCharTypeBox", &S::updateCharTypeBox)
      .method("addEditorBox", &S::addEditorBox)
      .method("addTypeUI", &S::addTypeUI)
      .method("addAnimationsUI", &S::addAnimationsUI)
      .method("addCharacterUI", &S::addCharacterUI)
      .method("reloadAnimationsDropDown", &S::reloadAnimationsDropDown)
      .method("loadCharacter", &S::loadCharacter)
      .method("saveCharacter", &S::saveCharacter)
      .method("ClipboardAdd", &S::ClipboardAdd, {rt::Value("")})
      .staticMethod("refusal", &S::refusal)
      .staticMethod("offsetsLine", &S::offsetsLine)
      .staticMethod("defaultFileName", &S::defaultFileName)
      .staticMethod("joinClipboard", &S::joinClipboard)
      .constructor<>();
  // The dialog is looked up from the instance at the time of use, since no state exists yet when
  // the class is registered. The raw pointer is only borrowed: the state's `fileDialog` keeps the
  // ownership.
  game::bindFileDialog(c, [](S& s) { return s.fileDialog.get(); });
}
