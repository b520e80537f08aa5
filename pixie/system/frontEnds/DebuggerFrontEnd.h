// DebuggerFrontEnd: the debugger's front end. The debugger overlay is not part
// of this game, so it holds its settings (among them the precision of debug
// strings) and accepts every call by name, but shows nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "pixie/util/PxSignal.h"
#include "runtime/Object.h"

namespace pixie {

class DebuggerFrontEnd : public rt::Object {
  RT_CLASS(DebuggerFrontEnd, rt::Object)

 public:
  // Decimals to which debug strings round numbers.
  int32_t precision = 3;
  // F2, GRAVEACCENT, BACKSLASH.
  std::vector<int32_t> toggleKeys{113, 192, 220};
  bool drawDebug = false;
  // Never dispatched here: nothing is drawn or shown.
  PxSignal drawDebugChanged;
  PxSignal visibilityChanged;
  bool visible = false;

  bool set_drawDebug(bool value) { return drawDebug = value; }
  bool set_visible(bool value) { return visible = value; }
};

}  // namespace pixie
