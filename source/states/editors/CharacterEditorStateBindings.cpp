// The character editor's names as scripts and the widget kit see them.
#include <cmath>

#include "pixie/PxSprite.h"
#include "pixie/group/PxSpriteGroup.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/text/PxText.h"
#include "pixie/ui/PxUICheckBox.h"
#include "pixie/ui/PxUIDropDownMenu.h"
#include "pixie/ui/PxUIInputText.h"
#include "pixie/ui/PxUINumericStepper.h"
#include "pixie/ui/PxUITabMenu.h"
#include "pixie/PxCamera.h"
#include "runtime/ClassBuilder.h"
#include "source/objects/Bar.h"
#include "source/objects/Character.h"
#include "source/objects/HealthIcon.h"
#include "source/states/editors/CharacterEditorState.h"
#include "source/states/editors/CharacterFile.h"
#include "source/states/editors/EditorDialogBindings.h"
#include "source/states/editors/EditorKit.h"

using game::CharacterEditorState;

namespace {

// Builds a new script list from the two numbers on each read. Changing an entry of a list that a
// script got from copiedOffset or undoOffsets therefore leaves the stored offset as it was; the
// script has to assign the whole list back, which goes through fromPair.
rt::Value pair(const std::array<double, 2>& xy) { return rt::list({rt::Value(xy[0]), rt::Value(xy[1])}); }

// Two numbers from a list of them (a missing one is 0).
std::array<double, 2> fromPair(const rt::Value& v) {
  // Checked before any entry is read, so a number, a string or null raises a script error and the
  // stored offset keeps its old value. The undoOffsets setter handles null itself before it gets
  // here; copiedOffset does not, so assigning null to it throws.
  if (!v.isArray()) throw rt::Exception("An offset is a list of two numbers");
  auto number = [&](size_t i) {
    const double x = v.at(i).toFloat();
    // NaN and the infinities become 0 as well, so a script cannot put a non-finite number into an
    // offset that is later added to or saved. For example, [12, NaN] gives {12, 0}.
    return std::isfinite(x) ? x : 0.0;
  };
  // Entries past the second are ignored without an error: [5, -3, 9] gives {5, -3}.
  return {number(0), number(1)};
}

// Runs ahead of each of the four tab builders bound below. UI_box and UI_characterbox are writable
// from scripts and stay null until something sets them, so a script can call a builder at a moment
// when a box is not there. Both boxes are checked every time, whichever one the tab goes into.
void tabBoxes(CharacterEditorState& s) {
  game::EditorKit::requireTabBox(s.UI_box.get(), "the character editor");
  game::EditorKit::requireTabBox(s.UI_characterbox.get(), "the character editor");
}

}  // namespace

// The quoted names are what scripts use, so renaming a C++ member is harmless to them as long as
// its string here stays the same. Default arguments do not travel with a member function pointer,
// so the defaults declared in the header are repeated as value lists and the two must be kept in
// step: updatePointerPos() snaps, addCharacter() does not reload, and a constructor call without
// arguments passes no character and true.
RT_REFLECT(CharacterEditorState, "states.editors.CharacterEditorState") {
  using S = CharacterEditorState;
  using V = rt::Value;
  // Widgets and ghosts belong to the screen's parts; they read by their own names.
  auto tab = [](auto member) { return [member](S& s) { return s.tabs.*member; }; };
  // A field can be read and replaced by scripts, and the write goes straight to the member without
  // calling markDirty. A readonly entry has a getter alone: the script cannot swap the widget or
  // ghost for another, though it can still work on the object it receives. The getters made by tab
  // look into s.tabs at each read, so they give whatever widget the tabs hold at that time.
  c.field("character", &S::character)
      .readonly("ghost", [](S& s) { return s.ghosts.ghost; })
      .readonly("animateGhost", [](S& s) { return s.ghosts.animateGhost; })
      .readonly("animateGhostImage", [](S& s) { return s.ghosts.animateGhostImage; })
      .field("cameraFollowPointer", &S::cameraFollowPointer)
      .field("silhouettes", &S::silhouettes)
      .field("dadPosition", &S::dadPosition)
      .field("bfPosition", &S::bfPosition)
      .field("helpBg", &S::helpBg)
      .field("helpTexts", &S::helpTexts)
      .field("cameraZoomText", &S::cameraZoomText)
      .field("frameAdvanceText", &S::frameAdvanceText)
      .field("statusLine", &S::statusLine)
      .field("dialog", &S::dialog)
      .field("healthBar", &S::healthBar)
      .field("healthIcon", &S::healthIcon)
      .field("_char", &S::_char)
      .field("_goToPlayState", &S::_goToPlayState)
      .field("anims", &S::anims)
      .field("animsTxtGroup", &S::animsTxtGroup)
      .field("curAnim", &S::curAnim)
      .field("camEditor", &S::camEditor)
      .field("camHUD", &S::camHUD)
      .field("UI_box", &S::UI_box)
      .field("UI_characterbox", &S::UI_characterbox)
      .field("ghostAlpha", &S::ghostAlpha)
      .field("assetFolder", &S::assetFolder)
      .field("characterList", &S::characterList)
      .field("dirty", &S::dirty)
      .readonly("check_player", tab(&game::CharacterEditorTabs::check_player))
      .readonly("charDropDown", tab(&game::CharacterEditorTabs::charDropDown))
      .readonly("animationDropDown", tab(&game::CharacterEditorTabs::animationDropDown))
      .readonly("animationInputText", tab(&game::CharacterEditorTabs::animationInputText))
      .readonly("animationNameInputText", tab(&game::CharacterEditorTabs::animationNameInputText))
      .readonly("animationIndicesInputText", tab(&game::CharacterEditorTabs::animationIndicesInputText))
      .readonly("animationFramerate", tab(&game::CharacterEditorTabs::animationFramerate))
      .readonly("animationLoopCheckBox", tab(&game::CharacterEditorTabs::animationLoopCheckBox))
      .readonly("imageInputText", tab(&game::CharacterEditorTabs::imageInputText))
      .readonly("healthIconInputText", tab(&game::CharacterEditorTabs::healthIconInputText))
      .readonly("vocalsInputText", tab(&game::CharacterEditorTabs::vocalsInputText))
      .readonly("singDurationStepper", tab(&game::CharacterEditorTabs::singDurationStepper))
      .readonly("scaleStepper", tab(&game::CharacterEditorTabs::scaleStepper))
      .readonly("positionXStepper", tab(&game::CharacterEditorTabs::positionXStepper))
      .readonly("positionYStepper", tab(&game::CharacterEditorTabs::positionYStepper))
      .readonly("positionCameraXStepper", tab(&game::CharacterEditorTabs::positionCameraXStepper))
      .readonly("positionCameraYStepper", tab(&game::CharacterEditorTabs::positionCameraYStepper))
      .readonly("flipXCheckBox", tab(&game::CharacterEditorTabs::flipXCheckBox))
      .readonly("noAntialiasingCheckBox", tab(&game::CharacterEditorTabs::noAntialiasingCheckBox))
      .readonly("healthColorStepperR", tab(&game::CharacterEditorTabs::healthColorStepperR))
      .readonly("healthColorStepperG", tab(&game::CharacterEditorTabs::healthColorStepperG))
      .readonly("healthColorStepperB", tab(&game::CharacterEditorTabs::healthColorStepperB))
      .property("copiedOffset", [](S& s) { return pair(s.controls.copiedOffset); },
                [](S& s, V v) { s.controls.copiedOffset = fromPair(v); })
      .property("undoOffsets",
                [](S& s) { return s.controls.undoOffsets ? pair(*s.controls.undoOffsets) : V(); },
                [](S& s, V v) {
                  // Null empties the optional, and the getter returns null for an empty one, so
                  // the two match. This differs from [0, 0], which is a real stored offset. The
                  // test has to come first because fromPair throws on null.
                  if (v.isNull()) s.controls.undoOffsets.reset();
                  else s.controls.undoOffsets = fromPair(v);
                })
      .property("holdingArrowsTime", [](S& s) { return s.controls.holdingArrowsTime; },
                [](S& s, double v) { s.controls.holdingArrowsTime = v; })
      .property("holdingArrowsElapsed", [](S& s) { return s.controls.holdingArrowsElapsed; },
                [](S& s, double v) { s.controls.holdingArrowsElapsed = v; })
      .property("holdingFrameTime", [](S& s) { return s.controls.holdingFrameTime; },
                [](S& s, double v) { s.controls.holdingFrameTime = v; })
      .property("holdingFrameElapsed", [](S& s) { return s.controls.holdingFrameElapsed; },
                [](S& s, double v) { s.controls.holdingFrameElapsed = v; })
      .method("loadBG", &S::loadBG)
      .method("makeUIMenu", &S::makeUIMenu)
      .method("addHelpScreen", &S::addHelpScreen)
      .method("updatePointerPos", &S::updatePointerPos, {V(true)})
      .method("updateCharacterPositions", &S::updateCharacterPositions)
      .method("updateHealthBar", &S::updateHealthBar)
      .method("updatePresence", &S::updatePresence)
      .method("updateTextColors", &S::updateTextColors)
      .staticMethod("predictCharacterIsNotPlayer", &S::predictCharacterIsNotPlayer)
      .method("addCharacter", &S::addCharacter, {V(false)})
      .method("reloadCharacterImage", &S::reloadCharacterImage)
      .method("reloadCharacterOptions", &S::reloadCharacterOptions)
      .method("reloadAnimList", &S::reloadAnimList)
      .method("reloadAnimationDropDown", &S::reloadAnimationDropDown)
      .method("reloadCharacterDropDown", &S::reloadCharacterDropDown)
      .method("addGhostUI", [](S& s) { tabBoxes(s); s.tabs.addGhostUI(s); })
      .method("addSettingsUI", [](S& s) { tabBoxes(s); s.tabs.addSettingsUI(s); })
      .method("addAnimationsUI", [](S& s) { tabBoxes(s); s.tabs.addAnimationsUI(s); })
      .method("addCharacterUI", [](S& s) { tabBoxes(s); s.tabs.addCharacterUI(s); })
      .method("addAnimation", &S::addAnimation)
      .method("newAnim", [](S&, const std::string& name, const std::string& prefix) {
        // Called on an instance but makes no use of it: the record is built from the two strings
        // and handed back. This binding neither puts it in anims nor registers it on the
        // character, so that is left to the caller.
        return game::CharacterFile::newAnim(name, prefix);
      })
      .method("saveCharacter", &S::saveCharacter)
      .method("create", &S::create)
      .method("update", &S::update)
      .constructor<std::optional<std::string>, bool>({V(), V(true)});
  // The dialog is fetched through a getter rather than bound once, because c describes the class
  // and each screen has its own dialog, which scripts may also replace through the dialog field.
  // The Save outcomes are chosen because this screen uses its dialog for saving.
  game::bindFileDialog(c, [](S& s) { return s.dialog.get(); }, game::DialogOutcomes::Save);
}
