/*
 * The embedded icon that PxDebugger puts on the console's bar button.
 */
#include "pixie/system/debug/GraphicConsole.h"

#include "pixie/system/PxEmbeddedBitmap.h"
#include "runtime/ClassBuilder.h"

namespace pixie {

const char* const GraphicConsole::resourceName = "__ASSET__:bitmap_pixie_system_debug_GraphicConsole";

// The base must be given its size first, from the resource, before adoptEmbedded works on the
// bitmap.
GraphicConsole::GraphicConsole(int32_t, int32_t, bool transparent, uint32_t fillRGBA)
    : prism::BitmapData(embeddedWidth(resourceName), embeddedHeight(resourceName), transparent, fillRGBA) {
  adoptEmbedded(*this, resourceName);
}

}  // namespace pixie

RT_REFLECT(pixie::GraphicConsole, "pixie.system.debug.GraphicConsole") { pixie::bindEmbeddedBitmap(c); }
