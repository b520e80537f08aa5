// HarborGlowParticle: one glowing speck of the "Harbor Glow" event; it rises
// for its life time, then fades and shrinks. The stage disposes of it once
// it is invisible.
#pragma once

#include <cstdint>

#include "pixie/PxSprite.h"

namespace game {

class PX_GAME_API HarborGlowParticle : public pixie::PxSprite {
  RT_CLASS(HarborGlowParticle, pixie::PxSprite)

 public:
  HarborGlowParticle(double x = 0, double y = 0, int32_t color = int32_t(0xFFFFFFFF));

  double lifeTime = 0;
  double decay = 0;
  double originalScale = 1;

  void update(double elapsed) override;
};

}  // namespace game
