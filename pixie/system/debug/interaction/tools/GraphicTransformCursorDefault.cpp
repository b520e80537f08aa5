/*
 * Builds the transform tool's default cursor from its embedded image, with the base bitmap sized
 * by the image and then passed to adoptEmbedded; the constructor ignores its two size arguments,
 * so callers can pass 0, 0.
 */
#include "pixie/system/debug/interaction/tools/GraphicTransformCursorDefault.h"

#include "pixie/system/PxEmbeddedBitmap.h"
#include "runtime/ClassBuilder.h"

namespace pixie {

const char* const GraphicTransformCursorDefault::resourceName = "__ASSET__:bitmap_pixie_system_debug_interaction_tools__Transform_GraphicTransformCursorDefault";

GraphicTransformCursorDefault::GraphicTransformCursorDefault(int32_t, int32_t, bool transparent, uint32_t fillRGBA)
    : prism::BitmapData(embeddedWidth(resourceName), embeddedHeight(resourceName), transparent, fillRGBA) {
  adoptEmbedded(*this, resourceName);
}

}  // namespace pixie

RT_REFLECT(pixie::GraphicTransformCursorDefault, "pixie.system.debug.interaction.tools._Transform.GraphicTransformCursorDefault") { pixie::bindEmbeddedBitmap(c); }
