#include "pixie/system/debug/watch/Tracker.h"

#include "pixie/system/debug/WindowBinding.h"

RT_REFLECT(pixie::Tracker, "pixie.system.debug.watch.Tracker") { pixie::bindWindowConstructor(c); }
