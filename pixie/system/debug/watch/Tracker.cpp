/*
 * Registers the tracker window, constructed through the binding shared with Watch.
 */
#include "pixie/system/debug/watch/Tracker.h"

#include "pixie/system/debug/WindowBinding.h"
#include "runtime/ClassBuilder.h"

RT_REFLECT(pixie::Tracker, "pixie.system.debug.watch.Tracker") { pixie::bindWindowConstructor(c); }
