#include "pixie/system/frontEnds/SignalFrontEnd.h"

#include "runtime/ClassBuilder.h"

namespace pixie {

SignalFrontEnd::SignalFrontEnd() = default;

}  // namespace pixie

using pixie::SignalFrontEnd;

RT_REFLECT(SignalFrontEnd, "pixie.system.frontEnds.SignalFrontEnd") {}
