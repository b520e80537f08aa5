// GameplaySettingsSubState: the options page of what a song in play reads:
// scroll direction and layout, the opponent's lane, hold notes, ghost
// tapping, automatic pausing, the reset key, the hit-sound volume, the rating
// offset, the three hit windows and the safe frames. The auto-pause row takes
// effect in the engine at once; the hit-sound row plays the sound at the new
// volume after every change.
#pragma once

#include "source/options/BaseOptionsMenu.h"

namespace game {

class PX_GAME_API GameplaySettingsSubState : public BaseOptionsMenu {
  RT_CLASS(GameplaySettingsSubState, BaseOptionsMenu)

 public:
  GameplaySettingsSubState();

  void onChangeAutoPause();
  void onChangeHitsoundVolume();
};

}  // namespace game
