#include "pixie/system/frontEnds/WatchFrontEnd.h"

#include "pixie/system/frontEnds/InertCalls.h"
#include "runtime/ClassBuilder.h"

using pixie::WatchFrontEnd;

RT_REFLECT(WatchFrontEnd, "pixie.system.frontEnds.WatchFrontEnd") {
  pixie::acceptCalls(c, {"add", "addExpression", "addFunction", "addMouse", "addQuick", "remove", "removeExpression",
                         "removeFunction", "removeMouse", "removeQuick"});
}
