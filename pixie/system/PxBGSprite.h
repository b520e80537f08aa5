// PxBGSprite: the one-pixel sprite that paints a substate's background colour
// over the whole visible area of each of its cameras (tile renderer).
#pragma once

#include <cstdint>

#include "pixie/PxObject.h"

namespace pixie {

class PxBGSprite : public PxObject {
  RT_CLASS(PxBGSprite, PxObject)

 public:
  PxBGSprite();

  // The colour of the one pixel, 0xAARRGGBB.
  int32_t color = int32_t(0xFFFFFFFF);

  void setColor(int32_t argb) { color = argb; }
  void draw() override;
};

}  // namespace pixie
