#include "pixie/system/frontEnds/ConsoleFrontEnd.h"

#include "pixie/system/frontEnds/InertCalls.h"
#include "runtime/ClassBuilder.h"

using pixie::ConsoleFrontEnd;

RT_REFLECT(ConsoleFrontEnd, "pixie.system.frontEnds.ConsoleFrontEnd") {
  c.field("autoPause", &ConsoleFrontEnd::autoPause).field("stepAfterCommand", &ConsoleFrontEnd::stepAfterCommand);
  pixie::acceptCalls(c, {"registerClass", "registerEnum", "registerFunction", "registerObject", "removeByAlias",
                         "removeClass", "removeEnum", "removeFunction", "removeObject"});
}
