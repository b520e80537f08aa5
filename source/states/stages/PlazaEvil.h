// PlazaEvil: the stage "plazaEvil", the plaza gone dark: a background, a tree
// and snow. In story mode, the first time through, "frost-nightmare" opens
// in the dark with the camera close on the tree's top; the lights come on
// and the camera eases out before the countdown.
#pragma once

#include "source/backend/BaseStage.h"

namespace game {

class PX_GAME_API PlazaEvil : public BaseStage {
  RT_CLASS(PlazaEvil, BaseStage)

 public:
  void create() override;
  void frostNightmareCutscene();
};

}  // namespace game
