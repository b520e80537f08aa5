// GraphicMoverTool: four arrows, the mover tool's button and cursor (11 x 11, grey + alpha) from the engine's
// embedded resources. The width and height arguments are not used: the
// bitmap takes the image's own size.
#pragma once

#include <cstdint>

#include "prism/display/BitmapData.h"

namespace pixie {

class PX_PIXIE_API GraphicMoverTool : public prism::BitmapData {
  RT_CLASS(GraphicMoverTool, prism::BitmapData)

 public:
  explicit GraphicMoverTool(int32_t width = 0, int32_t height = 0, bool transparent = true, uint32_t fillRGBA = 0xFFFFFFFF);

  static const char* const resourceName;
};

}  // namespace pixie
