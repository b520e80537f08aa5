// SongExit: leaving a song for the menus from the pause menu or the game-over
// screen. The rich presence goes back to the game's own application, the
// death count and the cutscene and charting marks are cleared, the first
// enabled mod becomes current, and the story menu (in story mode) or the
// free-play menu opens behind the fade with the menu music.
#pragma once

#include "pixie/PxState.h"

namespace game {

class PX_GAME_API SongExit {
 public:
  SongExit() = delete;

  static void toMenus();
  // The menu a song leaves to: the story menu in story mode, else free play.
  static rt::Ref<pixie::PxState> menuState();
  // Opens the options screen marked as opened from the song, so leaving it
  // returns there; false (and nothing opened) when the program has none.
  static bool toOptions();
};

}  // namespace game
