/*
 * Turns one direction value into its letter by exact match, so a combination such as LEFT | UP
 * (0x0101) gives no string.
 */
#include "pixie/util/PxDirection.h"

#include "runtime/ClassBuilder.h"

namespace pixie {

std::optional<std::string> PxDirection::toString(int32_t direction) {
  switch (direction) {
    case LEFT: return "L";
    case RIGHT: return "R";
    case UP: return "U";
    case DOWN: return "D";
    default: return std::nullopt;
  }
}

}  // namespace pixie

RT_STATIC_REFLECT(pixie::PxDirection, "pixie.util.PxDirection") { c.staticMethod("toString", &pixie::PxDirection::toString); }
