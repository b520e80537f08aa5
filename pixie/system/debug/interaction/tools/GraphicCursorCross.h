// GraphicCursorCross: a small cross (11 x 11, a white line each way through
// the centre, outlined in black) from the engine's embedded resources; the
// pointer tool's icon, and any sprite that marks a point. The width and
// height arguments are not used: the bitmap takes the image's own size.
#pragma once

#include <cstdint>

#include "prism/display/BitmapData.h"

namespace pixie {

class PX_PIXIE_API GraphicCursorCross : public prism::BitmapData {
  RT_CLASS(GraphicCursorCross, prism::BitmapData)

 public:
  explicit GraphicCursorCross(int32_t width = 0, int32_t height = 0, bool transparent = true,
                              uint32_t fillRGBA = 0xFFFFFFFF);

  static const char* const resourceName;
};

}  // namespace pixie
