/*
 * Tells listeners when the overlay's visibility changes and binds the settings for scripts; a
 * script's write to `visible` stores the value without firing the signal, which `shown`
 * dispatches.
 */
#include "pixie/system/frontEnds/DebuggerFrontEnd.h"

#include "pixie/system/frontEnds/InertCalls.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Exception.h"
#include "runtime/sys/Log.h"

namespace pixie {

void DebuggerFrontEnd::shown(bool value) {
  // The value is stored first so that listeners read the new state, and it stays stored when one
  // of them throws an rt::Exception.
  visible = value;
  try {
    visibilityChanged.dispatch();
  } catch (const rt::Exception& e) {
    rt::Log::trace("", 0, "A listener of the debugger's visibility failed: " + e.message());
  }
}

}  // namespace pixie

using pixie::DebuggerFrontEnd;

RT_REFLECT(DebuggerFrontEnd, "pixie.system.frontEnds.DebuggerFrontEnd") {
  c.field("precision", &DebuggerFrontEnd::precision)
      .field("toggleKeys", &DebuggerFrontEnd::toggleKeys)
      .property("drawDebug", &DebuggerFrontEnd::drawDebug, nullptr, &DebuggerFrontEnd::set_drawDebug)
      .readonlyField("drawDebugChanged", &DebuggerFrontEnd::drawDebugChanged)
      .readonlyField("visibilityChanged", &DebuggerFrontEnd::visibilityChanged)
      .property("visible", &DebuggerFrontEnd::visible, nullptr, &DebuggerFrontEnd::set_visible);
  pixie::acceptCalls(c, {"addButton", "addTrackerProfile", "removeButton", "resetLayout", "setLayout", "track"});
  c.constructor<>();
}
