// BackgroundDancer: one of the five dancers riding the coupe stage's
// background coupe; it sways left and right in turn on every beat.
#pragma once

#include "pixie/PxSprite.h"

namespace game {

class PX_GAME_API BackgroundDancer : public pixie::PxSprite {
  RT_CLASS(BackgroundDancer, pixie::PxSprite)

 public:
  BackgroundDancer(double x = 0, double y = 0);

  bool danceDir = false;

  void dance();
};

}  // namespace game
