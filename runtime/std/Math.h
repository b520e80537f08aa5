// Math: the mathematics class scripts call by that name. Rounding functions
// give Ints (floor, ceil, round) or Floats (ffloor, fceil, fround).
#pragma once

#include "runtime/Object.h"

namespace rt {

class PX_RUNTIME_API Math {
  RT_STATIC_CLASS(Math)

 public:
  // A number in [0, 1).
  static double random();
};

}  // namespace rt
