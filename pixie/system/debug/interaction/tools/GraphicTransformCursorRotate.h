// GraphicTransformCursorRotate: a turning arrow, the transform tool's rotate cursor (10 x 10, 1-bit grey) from the engine's
// embedded resources. The width and height arguments are not used: the
// bitmap takes the image's own size.
#pragma once

#include <cstdint>

#include "prism/display/BitmapData.h"

namespace pixie {

class PX_PIXIE_API GraphicTransformCursorRotate : public prism::BitmapData {
  RT_CLASS(GraphicTransformCursorRotate, prism::BitmapData)

 public:
  explicit GraphicTransformCursorRotate(int32_t width = 0, int32_t height = 0, bool transparent = true, uint32_t fillRGBA = 0xFFFFFFFF);

  static const char* const resourceName;
};

}  // namespace pixie
