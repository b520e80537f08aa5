// HarborGlowGradient: the coloured glow that rises behind the harbor street in
// the "Harbor Glow" event: full height at each `bop`, sinking from the top at
// 1000 pixels a second, then out of sight until the next bop.
#pragma once

#include <cstdint>

#include "pixie/PxSprite.h"

namespace game {

class PX_GAME_API HarborGlowGradient : public pixie::PxSprite {
  RT_CLASS(HarborGlowGradient, pixie::PxSprite)

 public:
  HarborGlowGradient(double x = 0, double y = 0);

  double originalY = 0;
  int32_t originalHeight = 400;
  double intendedAlpha = 1;

  void update(double elapsed) override;
  void bop();
};

}  // namespace game
