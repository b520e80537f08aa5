/*
 * Passes the held value unchanged to BMFont::parse; the static script method wraps its argument in
 * a temporary asset and takes the same route.
 */
#include "pixie/system/PxAngelCodeAsset.h"

#include "pixie/graphics/frames/bmfont/BMFont.h"
#include "runtime/ClassBuilder.h"

namespace pixie {

rt::Ref<BMFont> PxAngelCodeAsset::parse() const { return BMFont::parse(value); }

}  // namespace pixie

using pixie::PxAngelCodeAsset;

RT_STATIC_REFLECT(PxAngelCodeAsset, "pixie.system.PxAngelCodeAsset") {
  c.staticMethod("parse", [](rt::Value v) { return PxAngelCodeAsset(v).parse(); });
}
