// FlashingState: the warning, on a first start, that the game has flashing
// lights. Accept turns them off (and saves that at once); back leaves the
// setting alone. Either way the text leaves and a new title screen follows,
// without the fade.
#pragma once

#include "source/backend/MusicBeatState.h"

namespace pixie {
class PxText;
}

namespace game {

class PX_GAME_API FlashingState : public MusicBeatState {
  RT_CLASS(FlashingState, MusicBeatState)

 public:
  using MusicBeatState::MusicBeatState;

  static bool leftState;
  rt::Ref<pixie::PxText> warnText;

  static constexpr const char* WARNING =
      "Hey, watch out!\nThis game contains some flashing lights!\nPress ENTER to disable them now or go to Options "
      "Menu.\nPress ESCAPE to ignore this message.\nYou've been warned!";

  void update(double elapsed) override;
  void create() override;
};

}  // namespace game
