/*
 * The embedded icon that PxDebugger puts on the bar button of the Tools window.
 */
#include "pixie/system/debug/GraphicInteractive.h"

#include "pixie/system/PxEmbeddedBitmap.h"
#include "runtime/ClassBuilder.h"

namespace pixie {

const char* const GraphicInteractive::resourceName = "__ASSET__:bitmap_pixie_system_debug_GraphicInteractive";

// The size arguments are placeholders: the base takes both dimensions from the resource instead.
GraphicInteractive::GraphicInteractive(int32_t, int32_t, bool transparent, uint32_t fillRGBA)
    : prism::BitmapData(embeddedWidth(resourceName), embeddedHeight(resourceName), transparent, fillRGBA) {
  adoptEmbedded(*this, resourceName);
}

}  // namespace pixie

RT_REFLECT(pixie::GraphicInteractive, "pixie.system.debug.GraphicInteractive") { pixie::bindEmbeddedBitmap(c); }
