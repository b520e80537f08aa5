// OptionsState: the options root menu: six centred entries with arrow
// markers on both sides of the selected one, over the tinted backdrop. Five
// open a page as a substate; "Adjust Delay and Combo" switches to the
// calibration screen. The preferences and key binds are saved when the menu
// is entered and whenever a page closes, and reloaded from disk when the menu
// goes. Back leaves to the main menu, or into the song when the menu was
// opened from the pause menu (`onPlayState`).
//
// A save that fails is shown on the menu, and the menu then keeps the live
// values when it goes instead of reloading the older ones from disk.
#pragma once

#include <cstdint>
#include <string>

#include "pixie/PxSprite.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/text/PxText.h"
#include "runtime/Array.h"
#include "source/backend/MusicBeatState.h"
#include "source/objects/Alphabet.h"

namespace game {

class PX_GAME_API OptionsState : public MusicBeatState {
  RT_CLASS(OptionsState, MusicBeatState)

 public:
  OptionsState();

  static rt::Ref<pixie::PxSprite> menuBG;
  static int32_t curSelected;
  static bool onPlayState;

  rt::Ref<rt::Array> options;
  rt::Ref<pixie::PxTypedGroup> grpOptions;
  rt::Ref<Alphabet> selectorLeft;
  rt::Ref<Alphabet> selectorRight;
  // Whether the last save failed, and the notice that says so.
  bool saveFailed = false;
  rt::Ref<pixie::PxText> saveFailedText;

  static constexpr const char* SAVE_FAILED = "Your settings could not be saved!";

  void create() override;
  void update(double elapsed) override;
  void changeSelection(int32_t change = 0);
  void openSelectedSubstate(const std::string& label);
  void closeSubState() override;
  void destroy() override;

  // Saves the preferences and binds and shows a failure.
  bool saveSettings();

 private:
  void leave();
};

}  // namespace game
