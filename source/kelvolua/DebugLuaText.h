// DebugLuaText: one line of the play screen's script messages: it stays six
// seconds, fades out over the last one and dies (free for the next message)
// when its time is up or it has been pushed below the bottom of the screen.
#pragma once

#include "pixie/text/PxText.h"

namespace game {

class PX_GAME_API DebugLuaText : public pixie::PxText {
  RT_CLASS(DebugLuaText, pixie::PxText)

 public:
  DebugLuaText();

  // Seconds left; the last second is the fade.
  double disableTime = 6;

  void update(double elapsed) override;
};

}  // namespace game
