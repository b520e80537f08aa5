// ZestraOverlay: the watermark, a quarter-size, quarter-opacity logo toward
// the top right. Start-up creates it without showing it; scripts reach it as
// Main.zestraLogo and may add it to the display. A missing logo image leaves
// it empty.
#pragma once

#include "prism/display/Bitmap.h"

namespace game {

class PX_GAME_API ZestraOverlay : public prism::Bitmap {
  RT_CLASS(ZestraOverlay, prism::Bitmap)

 public:
  ZestraOverlay();

  // With the GPU caching preference on, the logo is held as a texture only,
  // as the bitmap cache holds the game's images (off keeps the pixels).
  void followCacheOnGPU(bool onGpu);

  // Where the logo image is read from.
  static std::string logoPath();
};

}  // namespace game
