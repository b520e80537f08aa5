// PendingPageSubState: the stand-in for an options screen this build does
// not have yet: it names the screen over the tinted backdrop and closes on
// back or accept, back to the options menu.
#pragma once

#include <string>

#include "pixie/text/PxText.h"
#include "source/backend/MusicBeatSubstate.h"

namespace game {

class PendingPageSubState : public MusicBeatSubstate {
  RT_CLASS(PendingPageSubState, MusicBeatSubstate)

 public:
  explicit PendingPageSubState(const std::string& screenName = "");

  std::string screenName;
  rt::Ref<pixie::PxText> nameText;

  void update(double elapsed) override;
};

}  // namespace game
