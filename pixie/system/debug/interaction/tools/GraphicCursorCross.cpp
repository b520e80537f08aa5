/*
 * Builds the cross bitmap from the embedded image that resourceName names: the base class is sized
 * from that image first, then adoptEmbedded works on the finished base.
 */
#include "pixie/system/debug/interaction/tools/GraphicCursorCross.h"

#include "pixie/system/PxAssets.h"
#include "pixie/system/PxEmbeddedBitmap.h"
#include "runtime/ClassBuilder.h"

namespace pixie {

const char* const GraphicCursorCross::resourceName =
    "__ASSET__:bitmap_pixie_system_debug_interaction_tools_GraphicCursorCross";

GraphicCursorCross::GraphicCursorCross(int32_t, int32_t, bool transparent, uint32_t fillRGBA)
    : prism::BitmapData(embeddedWidth(resourceName), embeddedHeight(resourceName), transparent, fillRGBA) {
  adoptEmbedded(*this, resourceName);
}

}  // namespace pixie

using pixie::GraphicCursorCross;

RT_REFLECT(GraphicCursorCross, "pixie.system.debug.interaction.tools.GraphicCursorCross") {
  // The defaults repeat those in the header; 0xFFFFFFFF is written as an int32_t, so it is held as
  // -1, which has the same 32 bits.
  c.staticProperty("resourceName", [] { return std::string(GraphicCursorCross::resourceName); }, nullptr)
      .constructor<int32_t, int32_t, bool, uint32_t>(
          {rt::Value(0), rt::Value(0), rt::Value(true), rt::Value(int32_t(0xFFFFFFFF))});
}
