// MenuPlaceholderState: the stand-in for a menu screen the game does not have
// yet (options, mods, awards, credits, the editors). It names the screen over
// the menu background and goes back to the main menu on accept or back.
#pragma once

#include <string>

#include "source/backend/MusicBeatState.h"

namespace pixie {
class PxText;
}

namespace game {

class MenuPlaceholderState : public MusicBeatState {
  RT_CLASS(MenuPlaceholderState, MusicBeatState)

 public:
  explicit MenuPlaceholderState(const std::string& screenName = "");

  std::string screenName;
  rt::Ref<pixie::PxText> nameText;
  bool leaving = false;

  void create() override;
  void update(double elapsed) override;
};

}  // namespace game
