// The debugging front ends. The debugger overlay is not part of this game, so
// they exist and hold their settings but show nothing.
#pragma once

#include <cstdint>

#include "runtime/Object.h"

namespace pixie {

class DebuggerFrontEnd : public rt::Object {
  RT_CLASS(DebuggerFrontEnd, rt::Object)

 public:
  // Decimals to which debug strings round floats.
  int32_t precision = 3;
  bool drawDebug = false;
};

}  // namespace pixie
