// GraphicTransTileSquare: the square tile sheet: 17 frames of 32 × 32 in a row, a centred square growing from nothing to the whole tile.
// A bitmap from the engine's embedded resources; the size arguments are not
// used, the bitmap takes the image's own size.
#pragma once

#include <cstdint>

#include "prism/display/BitmapData.h"

namespace pixie {

class PX_PIXIE_API GraphicTransTileSquare : public prism::BitmapData {
  RT_CLASS(GraphicTransTileSquare, prism::BitmapData)

 public:
  explicit GraphicTransTileSquare(int32_t width = 0, int32_t height = 0, bool transparent = true, uint32_t fillRGBA = 0xFFFFFFFF);

  static const char* const resourceName;
};

}  // namespace pixie
