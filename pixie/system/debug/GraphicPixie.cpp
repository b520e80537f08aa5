/*
 * The embedded logo that PxDebugger shows at the left end of its bar.
 */
#include "pixie/system/debug/GraphicPixie.h"

#include "pixie/system/PxEmbeddedBitmap.h"
#include "runtime/ClassBuilder.h"

namespace pixie {

// The key has _PxDebugger in it, as does the reflected name, so neither matches the C++ name.
const char* const GraphicPixie::resourceName = "__ASSET__:bitmap_pixie_system_debug__PxDebugger_GraphicPixie";

GraphicPixie::GraphicPixie(int32_t, int32_t, bool transparent, uint32_t fillRGBA)
    : prism::BitmapData(embeddedWidth(resourceName), embeddedHeight(resourceName), transparent, fillRGBA) {
  adoptEmbedded(*this, resourceName);
}

}  // namespace pixie

RT_REFLECT(pixie::GraphicPixie, "pixie.system.debug._PxDebugger.GraphicPixie") { pixie::bindEmbeddedBitmap(c); }
