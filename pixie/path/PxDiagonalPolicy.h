// PxDiagonalPolicy: whether a path search steps diagonally and what such a
// step costs (any other non-zero value: offered at cost 1). The tile maps'
// path queries take it as their default without needing the finder itself.
#pragma once

#include <cstdint>

#include "runtime/Object.h"

namespace pixie {

struct PX_PIXIE_API PxDiagonalPolicy {
  RT_STATIC_CLASS(PxDiagonalPolicy)

 public:
  static constexpr int32_t NONE = 0;
  static constexpr int32_t SAME_COST = 1;
  static constexpr int32_t DOUBLE_COST = 2;
};

}  // namespace pixie
