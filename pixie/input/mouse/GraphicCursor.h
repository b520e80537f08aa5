// GraphicCursor: the engine's built-in 24 x 32 arrow cursor, tip at the top-left pixel.
#pragma once

#include "prism/display/BitmapData.h"

namespace pixie {

class PX_PIXIE_API GraphicCursor : public prism::BitmapData {
  RT_CLASS(GraphicCursor, prism::BitmapData)

 public:
  static constexpr int32_t WIDTH = 24;
  static constexpr int32_t HEIGHT = 32;
  static constexpr uint32_t OUTLINE = 0xFF131C1B;
  static constexpr uint32_t BODY = 0xFFB4BFCB;
  static constexpr uint32_t HIGHLIGHT = 0xFFFFFFFF;

  GraphicCursor();
};

}  // namespace pixie
