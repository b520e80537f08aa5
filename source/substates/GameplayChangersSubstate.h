// GameplayChangersSubstate: the menu of gameplay modifiers that the story
// and free-play menus open over themselves: scroll type and speed, playback
// rate, health gain and loss, and the instakill, practice and botplay
// switches. Each row is a GameplayOption; a change is written into the
// gameplay settings map at once, which the next song reads as it starts, and
// the preferences are saved when the menu is left with the back key.
//
// The change, accept and reset keys wait five updates after opening, so the
// key that opened the menu does not act in it.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/Array.h"
#include "source/backend/MusicBeatSubstate.h"
#include "source/substates/GameplayOption.h"

namespace pixie {
class PxSprite;
class PxTypedGroup;
}  // namespace pixie

namespace game {

class PX_GAME_API GameplayChangersSubstate : public MusicBeatSubstate {
  RT_CLASS(GameplayChangersSubstate, MusicBeatSubstate)

 public:
  GameplayChangersSubstate();

  rt::Ref<GameplayOption> curOption;
  int32_t curSelected = 0;
  rt::Ref<rt::Array> optionsArray;
  rt::Ref<pixie::PxTypedGroup> grpOptions;
  rt::Ref<pixie::PxTypedGroup> grpTexts;
  rt::Ref<pixie::PxTypedGroup> checkboxGroup;
  int32_t nextAccept = 5;
  double holdTime = 0;
  double holdValue = 0;

  void getOptions();
  rt::Ref<GameplayOption> getOptionByName(const std::string& name);
  void changeSelection(int32_t change = 0);
  void updateTextFrom(rt::Ref<GameplayOption> option);
  void reloadCheckboxes();
  void clearHold();
  void update(double elapsed) override;

 private:
  GameplayOption* optionAt(size_t i) const;
  size_t rowCount() const;
  void pressChange(GameplayOption& option);
  void holdChange(GameplayOption& option, double elapsed);
  void resetAll();
  // "Scroll Speed" follows the scroll type: up to 6 without the "X" for a
  // constant speed, up to 3 as a multiplier otherwise.
  void fitScrollSpeed(bool constant);
};

}  // namespace game
