// GraphicDiagonalGradient: the diagonal gradient of the fade: 318 × 128, white, opaque up to the diagonal x + y = 254 and clear from x + y = 318.
// A bitmap from the engine's embedded resources; the size arguments are not
// used, the bitmap takes the image's own size.
#pragma once

#include <cstdint>

#include "prism/display/BitmapData.h"

namespace pixie {

class PX_PIXIE_API GraphicDiagonalGradient : public prism::BitmapData {
  RT_CLASS(GraphicDiagonalGradient, prism::BitmapData)

 public:
  explicit GraphicDiagonalGradient(int32_t width = 0, int32_t height = 0, bool transparent = true, uint32_t fillRGBA = 0xFFFFFFFF);

  static const char* const resourceName;
};

}  // namespace pixie
