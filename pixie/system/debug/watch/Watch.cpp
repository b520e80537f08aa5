/*
 * Registers the plain watch window under its runtime class name.
 */
#include "pixie/system/debug/watch/Watch.h"

#include "pixie/system/debug/WindowBinding.h"
#include "runtime/ClassBuilder.h"

RT_REFLECT(pixie::Watch, "pixie.system.debug.watch.Watch") { pixie::bindWindowConstructor(c); }
