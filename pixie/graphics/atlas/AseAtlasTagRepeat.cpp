/*
 * Reads a tag's repeat text as a number, decides from it whether the tag loops, and registers both
 * methods for reflection.
 */
#include "pixie/graphics/atlas/AseAtlasTagRepeat.h"

#include "runtime/ClassBuilder.h"
#include "runtime/Number.h"

namespace pixie {

std::optional<int32_t> AseAtlasTagRepeat::toInt(const std::optional<std::string>& repeat) {
  return repeat ? rt::number::parseInt(*repeat) : std::nullopt;
}

bool AseAtlasTagRepeat::get_loops(const std::optional<std::string>& repeat) {
  if (!repeat) return true;
  std::optional<int32_t> n = toInt(repeat);
  // "3" loops and "1" does not; text that yields no number doesn't either, unlike a null repeat.
  return n && *n > 1;
}

RT_STATIC_REFLECT(AseAtlasTagRepeat, "pixie.graphics.atlas._AseAtlas.AseAtlasTagRepeat_Impl_") {
  c.staticMethod("toInt", &AseAtlasTagRepeat::toInt).staticMethod("get_loops", &AseAtlasTagRepeat::get_loops);
}

}  // namespace pixie
