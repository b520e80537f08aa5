/*
 * A bitmap read from an embedded resource at its own size.
 */
#include "pixie/system/debug/GraphicDrawDebug.h"

#include "pixie/system/PxEmbeddedBitmap.h"
#include "runtime/ClassBuilder.h"

namespace pixie {

// Both this key and the reflected name contain _PxDebugger, which the C++ class name lacks; they
// don't follow from it.
const char* const GraphicDrawDebug::resourceName = "__ASSET__:bitmap_pixie_system_debug__PxDebugger_GraphicDrawDebug";

GraphicDrawDebug::GraphicDrawDebug(int32_t, int32_t, bool transparent, uint32_t fillRGBA)
    : prism::BitmapData(embeddedWidth(resourceName), embeddedHeight(resourceName), transparent, fillRGBA) {
  adoptEmbedded(*this, resourceName);
}

}  // namespace pixie

RT_REFLECT(pixie::GraphicDrawDebug, "pixie.system.debug._PxDebugger.GraphicDrawDebug") { pixie::bindEmbeddedBitmap(c); }
