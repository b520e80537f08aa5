#include "pixie/system/frontEnds/BitmapLogFrontEnd.h"

#include "pixie/system/frontEnds/InertCalls.h"
#include "runtime/ClassBuilder.h"

using pixie::BitmapLogFrontEnd;

RT_REFLECT(BitmapLogFrontEnd, "pixie.system.frontEnds.BitmapLogFrontEnd") {
  pixie::acceptCalls(c, {"add", "clear", "clearAt", "viewCache"});
}
