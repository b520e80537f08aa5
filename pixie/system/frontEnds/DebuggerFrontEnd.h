// DebuggerFrontEnd: the debugger's front end. It holds its settings (among
// them the precision of debug strings) and accepts every call by name, but
// shows nothing: writing `visible` only stores the value. The overlay itself
// opens only in a debug start, by its toggle keys; as it shows or hides it
// reports that through `shown`, so `visible` follows it and
// `visibilityChanged` fires.
#pragma once

#include <cstdint>
#include <vector>

#include "pixie/util/PxSignal.h"
#include "runtime/LiveList.h"
#include "runtime/Object.h"

namespace pixie {

class PX_PIXIE_API DebuggerFrontEnd : public rt::Object {
  RT_CLASS(DebuggerFrontEnd, rt::Object)

 public:
  // Decimals to which debug strings round numbers.
  int32_t precision = 3;
  // F2, GRAVEACCENT, BACKSLASH.
  rt::LiveList<int32_t> toggleKeys{113, 192, 220};
  bool drawDebug = false;
  // Never dispatched here: nothing is drawn or shown.
  PxSignal drawDebugChanged;
  PxSignal visibilityChanged;
  bool visible = false;

  bool set_drawDebug(bool value) { return drawDebug = value; }
  bool set_visible(bool value) { return visible = value; }
  // The overlay was shown or hidden (the program's own call, not reflected).
  // A listener that fails (a script's function whose script has ended, say)
  // is reported in the trace; the overlay goes on.
  void shown(bool value);
};

}  // namespace pixie
