// MenuPlaceholderState: the stand-in for a menu screen the game does not have
// yet (options, mods, awards, credits, the editors). It names the screen over
// the menu background and goes back on accept or back: to the main menu, or
// to the screen `leaveTo` makes when it is set (the editor hub's stand-ins).
#pragma once

#include <functional>
#include <string>

#include "source/backend/MusicBeatState.h"

namespace pixie {
class PxText;
}

namespace game {

class PX_GAME_API MenuPlaceholderState : public MusicBeatState {
  RT_CLASS(MenuPlaceholderState, MusicBeatState)

 public:
  explicit MenuPlaceholderState(const std::string& screenName = "");

  std::string screenName;
  rt::Ref<pixie::PxText> nameText;
  bool leaving = false;
  std::function<rt::Ref<pixie::PxState>()> leaveTo;

  void create() override;
  void update(double elapsed) override;
};

}  // namespace game
