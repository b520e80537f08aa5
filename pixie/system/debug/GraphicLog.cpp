/*
 * A bitmap whose size and content come from an embedded resource.
 */
#include "pixie/system/debug/GraphicLog.h"

#include "pixie/system/PxEmbeddedBitmap.h"
#include "runtime/ClassBuilder.h"

namespace pixie {

const char* const GraphicLog::resourceName = "__ASSET__:bitmap_pixie_system_debug_GraphicLog";

// The first two arguments have no effect, so a caller can't scale the image through them.
GraphicLog::GraphicLog(int32_t, int32_t, bool transparent, uint32_t fillRGBA)
    : prism::BitmapData(embeddedWidth(resourceName), embeddedHeight(resourceName), transparent, fillRGBA) {
  adoptEmbedded(*this, resourceName);
}

}  // namespace pixie

RT_REFLECT(pixie::GraphicLog, "pixie.system.debug.GraphicLog") { pixie::bindEmbeddedBitmap(c); }
