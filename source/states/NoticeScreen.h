// The shape the two notice screens share: a black screen with one text of
// the game's width, centred vertically, in the menu font.
#pragma once

#include <string>

#include "pixie/PxState.h"
#include "pixie/text/PxText.h"

namespace game {

struct PX_GAME_API NoticeScreen {
  // Adds the black background and the text at (x, 0) to the state.
  static rt::Ref<pixie::PxText> build(pixie::PxState& state, double x, const std::string& text);
};

}  // namespace game
