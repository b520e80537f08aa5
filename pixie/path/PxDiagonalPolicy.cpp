#include "pixie/path/PxDiagonalPolicy.h"

#include "runtime/ClassBuilder.h"

using pixie::PxDiagonalPolicy;

// The three values by name, as the path queries take them.
RT_STATIC_REFLECT(PxDiagonalPolicy, "pixie.path.PxDiagonalPolicy") {
  c.staticProperty("NONE", [] { return PxDiagonalPolicy::NONE; }, nullptr)
      .staticProperty("SAME_COST", [] { return PxDiagonalPolicy::SAME_COST; }, nullptr)
      .staticProperty("DOUBLE_COST", [] { return PxDiagonalPolicy::DOUBLE_COST; }, nullptr);
}
