#include "pixie/system/frontEnds/DebuggerFrontEnd.h"

#include "runtime/ClassBuilder.h"

using pixie::DebuggerFrontEnd;

RT_REFLECT(DebuggerFrontEnd, "pixie.system.frontEnds.DebuggerFrontEnd") {
  c.field("precision", &DebuggerFrontEnd::precision).field("drawDebug", &DebuggerFrontEnd::drawDebug);
}
