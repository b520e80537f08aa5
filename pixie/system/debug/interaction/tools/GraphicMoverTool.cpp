/*
 * Builds the mover bitmap from its embedded image: resourceName is looked up for the width and
 * height that the base class needs, and then adoptEmbedded is run on the constructed bitmap.
 */
#include "pixie/system/debug/interaction/tools/GraphicMoverTool.h"

#include "pixie/system/PxEmbeddedBitmap.h"
#include "runtime/ClassBuilder.h"

namespace pixie {

const char* const GraphicMoverTool::resourceName = "__ASSET__:bitmap_pixie_system_debug_interaction_tools__Mover_GraphicMoverTool";

GraphicMoverTool::GraphicMoverTool(int32_t, int32_t, bool transparent, uint32_t fillRGBA)
    : prism::BitmapData(embeddedWidth(resourceName), embeddedHeight(resourceName), transparent, fillRGBA) {
  adoptEmbedded(*this, resourceName);
}

}  // namespace pixie

RT_REFLECT(pixie::GraphicMoverTool, "pixie.system.debug.interaction.tools._Mover.GraphicMoverTool") { pixie::bindEmbeddedBitmap(c); }
