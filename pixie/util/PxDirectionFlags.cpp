/*
 * Builds the text form of a direction set and registers the flag operations for scripts.
 */
#include "pixie/util/PxDirectionFlags.h"

#include "runtime/ClassBuilder.h"

namespace pixie {

std::string PxDirectionFlags::toString(int32_t self) {
  if (self == 0) return "NONE";
  std::string s;
  if (self & LEFT) s += " | L";
  if (self & RIGHT) s += " | R";
  if (self & UP) s += " | U";
  if (self & DOWN) s += " | D";
  // Each letter brings its own leading separator, so the first three characters are cut: 0x0101
  // builds " | L | U" and gives "L | U". A nonzero value with none of the four bits, such as
  // 0x0002, gives an empty string.
  return s.size() > 3 ? s.substr(3) : std::string();
}

}  // namespace pixie

using pixie::PxDirectionFlags;

RT_STATIC_REFLECT(PxDirectionFlags, "pixie.util.PxDirectionFlags") {
  c.staticMethod("has", &PxDirectionFlags::has)
      .staticMethod("hasAny", &PxDirectionFlags::hasAny)
      .staticMethod("with", &PxDirectionFlags::with)
      .staticMethod("without", &PxDirectionFlags::without)
      .staticMethod("get_degrees", &PxDirectionFlags::get_degrees)
      .staticMethod("get_radians", &PxDirectionFlags::get_radians)
      .staticMethod("toString", &PxDirectionFlags::toString)
      .staticMethod("fromBools", &PxDirectionFlags::fromBools);
}
