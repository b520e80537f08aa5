// GraphicTransformCursorScaleY: a double arrow up and down, the transform tool's height cursor (10 x 10, RGBA) from the engine's
// embedded resources. The width and height arguments are not used: the
// bitmap takes the image's own size.
#pragma once

#include <cstdint>

#include "prism/display/BitmapData.h"

namespace pixie {

class PX_PIXIE_API GraphicTransformCursorScaleY : public prism::BitmapData {
  RT_CLASS(GraphicTransformCursorScaleY, prism::BitmapData)

 public:
  explicit GraphicTransformCursorScaleY(int32_t width = 0, int32_t height = 0, bool transparent = true, uint32_t fillRGBA = 0xFFFFFFFF);

  static const char* const resourceName;
};

}  // namespace pixie
