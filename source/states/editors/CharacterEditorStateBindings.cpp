// The character editor's names as scripts and the widget kit see them.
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

using game::CharacterEditorState;

RT_REFLECT(CharacterEditorState, "states.editors.CharacterEditorState") {
  using S = CharacterEditorState;
  using V = rt::Value;
  // Widgets and ghosts belong to the screen's parts; they read by their own names.
  auto tab = [](auto member) { return [member](S& s) { return s.tabs.*member; }; };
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
      .readonly("copiedOffset", [](S& s) { return rt::list({V(s.controls.copiedOffset[0]), V(s.controls.copiedOffset[1])}); })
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
      .method("saveCharacter", &S::saveCharacter)
      .method("create", &S::create)
      .method("update", &S::update)
      .constructor<std::optional<std::string>, bool>({V(), V(true)});
}
