// Timer: a monotonic clock for measuring time spans.
#pragma once

#include <cstdint>

#include "runtime/Object.h"

namespace rt {

class PX_RUNTIME_API Timer {
  RT_STATIC_CLASS(Timer)

 public:
  // Seconds since the program started, with sub-millisecond precision.
  static double stamp() noexcept;
  // Whole milliseconds since the program started.
  static int32_t milliseconds() noexcept;
  // Seconds since 1 January 1970 (wall clock).
  static double time() noexcept;
};

}  // namespace rt
