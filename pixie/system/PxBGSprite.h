// PxBGSprite: the one-pixel sprite that paints a substate's background colour
// over the whole visible area of each of its cameras (tile renderer). The
// colour is the pixel itself, so a substate changes it by writing that pixel.
#pragma once

#include "pixie/PxSprite.h"

namespace pixie {

class PX_PIXIE_API PxBGSprite : public PxSprite {
  RT_CLASS(PxBGSprite, PxSprite)

 public:
  PxBGSprite();

  void draw() override;
};

}  // namespace pixie
