// PlaySession: the class-level values of the play state that the screens
// opened over a song and around it (the pause menu, the way out of a song)
// read and set between songs: story mode, difficulty, charting mode, deaths,
// whether the cutscene was seen, where the next start begins.
//
// The play state's class-level fields of those names are these (scripts reach
// them through the play state), so a screen under the play state needs no
// play state to set them. Not reflected.
#pragma once

#include <cstdint>

namespace game {

struct PX_GAME_API PlaySession {
  static bool isStoryMode;
  static int32_t storyDifficulty;
  static bool changedDifficulty;
  static bool chartingMode;
  static bool seenCutscene;
  static int32_t deathCounter;
  static double startOnTime;
};

}  // namespace game
