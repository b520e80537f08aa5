// Stop: the three signals with which break, continue and return leave loops
// and functions. They travel as the evaluator's pending signal, not as
// exceptions: every step that evaluates a sub-node passes a pending signal on
// at once, and only the loops and the function boundary act on it.
#pragma once

#include <cstdint>

#include "runtime/Enum.h"

namespace tidescriptBase {

enum class Stop : uint8_t { None = 0xff, SBreak = 0, SContinue = 1, SReturn = 2 };

// The union "tidescriptBase._Interp.Stop" that scripts see.
PX_TIDESCRIPTBASE_API rt::EnumInfo& stopInfo();

}  // namespace tidescriptBase
