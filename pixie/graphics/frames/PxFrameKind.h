// PxFrameKind: what a frame's `type` holds. A REGULAR frame has pixels to
// draw; an EMPTY frame has a size and nothing to draw (sprites skip it).
#pragma once

#include <cstdint>

#include "runtime/Object.h"

namespace pixie {

class PX_PIXIE_API PxFrameKind {
  RT_STATIC_CLASS(PxFrameKind)

 public:
  static constexpr int32_t REGULAR = 0;
  static constexpr int32_t EMPTY = 2;
};

}  // namespace pixie
