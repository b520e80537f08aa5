/*
 * The embedded icon that PxDebugger puts on the bitmap log's bar button.
 */
#include "pixie/system/debug/GraphicBitmapLog.h"

#include "pixie/system/PxEmbeddedBitmap.h"
#include "runtime/ClassBuilder.h"

namespace pixie {

const char* const GraphicBitmapLog::resourceName = "__ASSET__:bitmap_pixie_system_debug_GraphicBitmapLog";

// Callers can pass 0, 0: both integers are unused and the resource gives the size.
GraphicBitmapLog::GraphicBitmapLog(int32_t, int32_t, bool transparent, uint32_t fillRGBA)
    : prism::BitmapData(embeddedWidth(resourceName), embeddedHeight(resourceName), transparent, fillRGBA) {
  adoptEmbedded(*this, resourceName);
}

}  // namespace pixie

RT_REFLECT(pixie::GraphicBitmapLog, "pixie.system.debug.GraphicBitmapLog") { pixie::bindEmbeddedBitmap(c); }
