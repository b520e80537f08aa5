// BackgroundGirls: the row of dancing girls behind the academy courtyard.
// They bop left and right on the beat, and a chart event swaps them between
// their happy and their dismayed dance.
#pragma once

#include "pixie/PxSprite.h"

namespace game {

class PX_GAME_API BackgroundGirls : public pixie::PxSprite {
  RT_CLASS(BackgroundGirls, pixie::PxSprite)

 public:
  BackgroundGirls(double x = 0, double y = 0);

  bool isPissed = true;
  bool danceDir = false;

  void swapDanceType();
  void dance();
};

}  // namespace game
