// ControlsSubState: the key binding screen. Every named action has two bind
// slots side by side; keyboard mode shows and edits ClientPrefs.keyBinds,
// gamepad mode ClientPrefs.gamepadBinds (the control key or a shoulder button
// switches). Accept on a slot opens the rebinding prompt, which takes the
// next key or button; accept on "Reset to Default Keys" restores the current
// mode's defaults. The lists change in memory; the options menu saves them
// when the screen closes, and the volume hot keys follow at once.
//
// The screen reads the keyboard and the pads directly: its own keys are
// fixed and never follow the binds it edits. The actions without which the
// menus cannot be used (accept, back, menu up and down) always keep at least
// one bind: the prompt refuses to empty the last one. In gamepad mode with no
// pad connected a notice says so.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pixie/PxSprite.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/text/PxText.h"
#include "pixie/tweens/PxTween.h"
#include "runtime/Array.h"
#include "source/backend/MusicBeatSubstate.h"
#include "source/objects/Alphabet.h"
#include "source/objects/AttachedSprite.h"

namespace game {

class PX_GAME_API ControlsSubState : public MusicBeatSubstate {
  RT_CLASS(ControlsSubState, MusicBeatSubstate)

 public:
  ControlsSubState();

  static std::string defaultKey;

  int32_t curSelected = 0;
  bool curAlt = false;
  // Rows: [shown in gamepad mode, label, action, prompt name]; one element
  // is an empty line, two a header (or the reset row).
  rt::Ref<rt::Array> options;
  rt::Ref<rt::Array> curOptions = rt::make<rt::Array>();
  rt::Ref<rt::Array> curOptionsValid = rt::make<rt::Array>();
  rt::Ref<pixie::PxSprite> bg;
  rt::Ref<pixie::PxTypedGroup> grpDisplay;
  rt::Ref<pixie::PxTypedGroup> grpBlacks;
  rt::Ref<pixie::PxTypedGroup> grpOptions;
  rt::Ref<pixie::PxTypedGroup> grpBinds;
  rt::Ref<AttachedSprite> selectSpr;
  int32_t gamepadColor = int32_t(0xFFFD7194);
  int32_t keyboardColor = int32_t(0xFF7192FD);
  bool onKeyboardMode = true;
  rt::Ref<pixie::PxSprite> controllerSpr;
  int32_t lastID = 0;
  bool binding = false;
  double holdingEsc = 0;
  rt::Ref<pixie::PxSprite> bindingBlack;
  rt::Ref<Alphabet> bindingText;
  rt::Ref<Alphabet> bindingText2;
  double timeForMoving = 0.1;
  rt::Ref<pixie::PxTween> colorTween;
  // Shown in gamepad mode while no pad is connected.
  rt::Ref<pixie::PxText> noGamepadText;
  // Shown for a while when the prompt refuses to empty an action's last bind.
  rt::Ref<pixie::PxText> lastBindText;
  double lastBindTime = 0;

  static constexpr const char* NO_GAMEPAD = "No gamepad connected";
  static constexpr const char* LAST_BIND = "This action needs at least one bind!";

  void update(double elapsed) override;
  void createTexts();
  void addCenteredText(rt::Ref<Alphabet> text, rt::Ref<rt::Array> option, int32_t id);
  void addKeyText(rt::Ref<Alphabet> text, rt::Ref<rt::Array> option, int32_t id);
  void playstationCheck(rt::Ref<Alphabet> alpha);
  void updateText(int32_t move = 0);
  void updateAlt(bool doSwap = false);
  void swapMode();
  void updateBind(int32_t num, const std::string& text);
  void closeBinding();

  // Whether an action may lose its last bind.
  static bool mayBeEmpty(const std::string& action);

 private:
  rt::Ref<rt::Array> selectedRow() const;
  // The edited list of the action in the current mode, made when missing.
  rt::Ref<rt::Array> bindList(const std::string& action) const;
  void openBinding();
  void bindingUpdate(double elapsed);
  void storeCapture(int32_t code);
  void deleteBind();
  void resetToDefaults();
};

}  // namespace game
