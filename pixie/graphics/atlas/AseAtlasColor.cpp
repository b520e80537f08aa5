/*
 * Turns an Aseprite colour text into a number by swapping its first character for "0x", and
 * registers the class for reflection.
 */
#include "pixie/graphics/atlas/AseAtlasColor.h"

#include <cctype>

#include "runtime/ClassBuilder.h"
#include "runtime/Number.h"

namespace pixie {

std::optional<int32_t> AseAtlasColor::toPxColor(const std::optional<std::string>& color) {
  // "0x" with no hexadecimal digit after it is no number.
  if (!color || color->size() < 2 || !std::isxdigit(static_cast<unsigned char>((*color)[1]))) return std::nullopt;
  // The first character is dropped unchecked: "#ff0000" is parsed as "0xff0000", giving 16711680.
  return rt::number::parseInt("0x" + color->substr(1));
}

RT_STATIC_REFLECT(AseAtlasColor, "pixie.graphics.atlas._AseAtlas.AseAtlasColor_Impl_") {
  c.staticMethod("toString", &AseAtlasColor::toString).staticMethod("toPxColor", &AseAtlasColor::toPxColor);
}

}  // namespace pixie
