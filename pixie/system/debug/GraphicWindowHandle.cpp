/*
 * A bitmap made from an embedded resource, at the size that resource has.
 */
#include "pixie/system/debug/GraphicWindowHandle.h"

#include "pixie/system/PxEmbeddedBitmap.h"
#include "runtime/ClassBuilder.h"

namespace pixie {

// The key contains _Window, as does the reflected name; changing the C++ class name must leave
// both strings alone.
const char* const GraphicWindowHandle::resourceName = "__ASSET__:bitmap_pixie_system_debug__Window_GraphicWindowHandle";

GraphicWindowHandle::GraphicWindowHandle(int32_t, int32_t, bool transparent, uint32_t fillRGBA)
    : prism::BitmapData(embeddedWidth(resourceName), embeddedHeight(resourceName), transparent, fillRGBA) {
  adoptEmbedded(*this, resourceName);
}

}  // namespace pixie

RT_REFLECT(pixie::GraphicWindowHandle, "pixie.system.debug._Window.GraphicWindowHandle") { pixie::bindEmbeddedBitmap(c); }
