/*
 * The embedded icon that PxDebugger puts on the watch window's bar button.
 */
#include "pixie/system/debug/GraphicWatch.h"

#include "pixie/system/PxEmbeddedBitmap.h"
#include "runtime/ClassBuilder.h"

namespace pixie {

const char* const GraphicWatch::resourceName = "__ASSET__:bitmap_pixie_system_debug_GraphicWatch";

// Width and height are unnamed because the resource decides them; only the last two arguments
// count.
GraphicWatch::GraphicWatch(int32_t, int32_t, bool transparent, uint32_t fillRGBA)
    : prism::BitmapData(embeddedWidth(resourceName), embeddedHeight(resourceName), transparent, fillRGBA) {
  adoptEmbedded(*this, resourceName);
}

}  // namespace pixie

RT_REFLECT(pixie::GraphicWatch, "pixie.system.debug.GraphicWatch") { pixie::bindEmbeddedBitmap(c); }
