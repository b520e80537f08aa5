// MouseRecord: the mouse in one recorded frame (global position, left button state, wheel).
#pragma once

#include <cstdint>

#include "runtime/Object.h"

namespace pixie {

class PX_PIXIE_API MouseRecord : public rt::Object {
  RT_CLASS(MouseRecord, rt::Object)

 public:
  MouseRecord(int32_t x = 0, int32_t y = 0, int32_t button = 0, int32_t wheel = 0)
      : x(x), y(y), button(button), wheel(wheel) {}

  int32_t x;
  int32_t y;
  int32_t button;
  int32_t wheel;
};

}  // namespace pixie
