/*
 * Publishes the engine's signals by name as read-only members, so a script can reach a signal but
 * not put another in its place. The signals are plain members of the object and live as long as it
 * does; nothing here dispatches them.
 */
#include "pixie/system/frontEnds/SignalFrontEnd.h"

#include "runtime/ClassBuilder.h"

namespace pixie {

SignalFrontEnd::SignalFrontEnd() = default;

}  // namespace pixie

using pixie::SignalFrontEnd;

RT_REFLECT(SignalFrontEnd, "pixie.system.frontEnds.SignalFrontEnd") {
  // The last two names are aliases, not signals of their own: stateSwitched is preStateSwitch,
  // while gameStarted is postGameStart.
  c.readonlyField("preStateSwitch", &SignalFrontEnd::preStateSwitch)
      .readonlyField("postStateSwitch", &SignalFrontEnd::postStateSwitch)
      .readonlyField("preStateCreate", &SignalFrontEnd::preStateCreate)
      .readonlyField("gameResized", &SignalFrontEnd::gameResized)
      .readonlyField("preGameReset", &SignalFrontEnd::preGameReset)
      .readonlyField("postGameReset", &SignalFrontEnd::postGameReset)
      .readonlyField("preGameStart", &SignalFrontEnd::preGameStart)
      .readonlyField("postGameStart", &SignalFrontEnd::postGameStart)
      .readonlyField("preUpdate", &SignalFrontEnd::preUpdate)
      .readonlyField("postUpdate", &SignalFrontEnd::postUpdate)
      .readonlyField("preDraw", &SignalFrontEnd::preDraw)
      .readonlyField("postDraw", &SignalFrontEnd::postDraw)
      .readonlyField("focusGained", &SignalFrontEnd::focusGained)
      .readonlyField("focusLost", &SignalFrontEnd::focusLost)
      .readonly("stateSwitched", &SignalFrontEnd::get_stateSwitched)
      .readonly("gameStarted", &SignalFrontEnd::get_gameStarted)
      .constructor<>();
}
