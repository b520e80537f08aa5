/*
 * Loads the logo into a bitmap with a fixed size, opacity and position, and can drop its pixels
 * from main memory.
 */
#include "source/backend/ZestraOverlay.h"

#include "prism/display/BitmapData.h"
#include "prism/utils/Assets.h"
#include "runtime/ClassBuilder.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Paths.h"

namespace game {

std::string ZestraOverlay::logoPath() { return Paths::getLibraryPath("images/zestra-logo.png"); }

ZestraOverlay::ZestraOverlay() : Bitmap(nullptr, "auto", false) {
  bitmapData = prism::Assets::getBitmapData(logoPath(), true);
  // Preferences may not exist yet, in which case smoothing is on.
  smoothing = ClientPrefs::data ? ClientPrefs::data->antialiasing : true;
  alpha = 0.25;
  scaleX = 0.25;
  scaleY = 0.25;
  x = 900;
  y = -25;
}

void ZestraOverlay::followCacheOnGPU(bool onGpu) {
  // Passing false does nothing; it does not bring released pixels back.
  if (onGpu && bitmapData) bitmapData->releaseCpuPixels();
}

}  // namespace game

using game::ZestraOverlay;

RT_REFLECT(ZestraOverlay, "backend.ZestraOverlay") { c.constructor<>(); }
