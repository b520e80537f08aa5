// CharacterEditorTabs: the character editor's four tab pages and what their
// buttons, boxes and drop-downs do. Ghost and Settings live in the small box,
// Character and Animations in the large one. Text fields and steppers of the
// Character page report through the screen's widget events instead.
#pragma once

#include <string>

#include "pixie/ui/PxButton.h"
#include "pixie/ui/PxUICheckBox.h"
#include "pixie/ui/PxUIDropDownMenu.h"
#include "pixie/ui/PxUIInputText.h"
#include "pixie/ui/PxUINumericStepper.h"
#include "pixie/ui/PxUISlider.h"

namespace game {

class CharacterEditorState;

class PX_GAME_API CharacterEditorTabs {
 public:
  // Settings
  rt::Ref<pixie::PxUICheckBox> check_player;
  rt::Ref<pixie::PxUIDropDownMenu> charDropDown;
  // Animations
  rt::Ref<pixie::PxUIDropDownMenu> animationDropDown;
  rt::Ref<pixie::PxUIInputText> animationInputText, animationNameInputText, animationIndicesInputText;
  rt::Ref<pixie::PxUINumericStepper> animationFramerate;
  rt::Ref<pixie::PxUICheckBox> animationLoopCheckBox;
  // Character
  rt::Ref<pixie::PxUIInputText> imageInputText, healthIconInputText, vocalsInputText;
  rt::Ref<pixie::PxUINumericStepper> singDurationStepper, scaleStepper, positionXStepper, positionYStepper,
      positionCameraXStepper, positionCameraYStepper, healthColorStepperR, healthColorStepperG, healthColorStepperB;
  rt::Ref<pixie::PxUICheckBox> flipXCheckBox, noAntialiasingCheckBox;
  rt::Ref<pixie::PxButton> saveButton;
  // Ghost
  rt::Ref<pixie::PxUICheckBox> highlightGhostCheckBox;
  rt::Ref<pixie::PxUISlider> ghostSlider;

  void addGhostUI(CharacterEditorState& s);
  void addSettingsUI(CharacterEditorState& s);
  void addAnimationsUI(CharacterEditorState& s);
  void addCharacterUI(CharacterEditorState& s);

  // Actions, each on the character the screen has at the moment.
  void chooseCharacter(CharacterEditorState& s, const std::string& id);
  void reloadChar(CharacterEditorState& s);
  void loadTemplate(CharacterEditorState& s);
  void togglePlayer(CharacterEditorState& s);
  void chooseAnimation(CharacterEditorState& s, const std::string& id);
  void addOrUpdateAnimation(CharacterEditorState& s);
  void removeAnimation(CharacterEditorState& s);
  void reloadImage(CharacterEditorState& s);
  void takeIconColor(CharacterEditorState& s);
  void toggleFlipX(CharacterEditorState& s);
  void toggleNoAntialiasing(CharacterEditorState& s);

  // Whether one of the six text fields has the keyboard focus.
  bool textFocus() const;
  void destroy();
};

}  // namespace game
