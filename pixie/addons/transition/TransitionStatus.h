// TransitionStatus: what a transition shows or is heading for. IN covers the
// screen, OUT uncovers it, EMPTY is nothing covered, FULL fully covered,
// UNSET no status pending.
#pragma once

#include <cstdint>

#include "runtime/Object.h"

namespace pixie {

class PX_PIXIE_API TransitionStatus {
  RT_STATIC_CLASS(TransitionStatus)

 public:
  TransitionStatus() = delete;

  static constexpr int32_t IN = 0;
  static constexpr int32_t OUT = 1;
  static constexpr int32_t EMPTY = 2;
  static constexpr int32_t FULL = 3;
  static constexpr int32_t UNSET = -1;
};

}  // namespace pixie
