#include "pixie/system/debug/watch/Watch.h"

#include "pixie/system/debug/WindowBinding.h"

RT_REFLECT(pixie::Watch, "pixie.system.debug.watch.Watch") { pixie::bindWindowConstructor(c); }
