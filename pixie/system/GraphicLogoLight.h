// GraphicLogoLight: the light behind the logo on the preloader, 64x64, from the engine's embedded
// resources. The width and height arguments are not used: the bitmap takes
// the image's own size.
#pragma once

#include <cstdint>

#include "prism/display/BitmapData.h"

namespace pixie {

class PX_PIXIE_API GraphicLogoLight : public prism::BitmapData {
  RT_CLASS(GraphicLogoLight, prism::BitmapData)

 public:
  explicit GraphicLogoLight(int32_t width = 0, int32_t height = 0, bool transparent = true, uint32_t fillRGBA = 0xFFFFFFFF);

  static const char* const resourceName;
};

}  // namespace pixie
