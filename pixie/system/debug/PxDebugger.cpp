#include "pixie/system/debug/PxDebugger.h"

#include "runtime/ClassBuilder.h"

RT_REFLECT(pixie::PxDebugger, "pixie.system.debug.PxDebugger") { c.constructor<>(); }
