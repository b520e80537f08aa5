/*
 * Registers the pointer-transparent sprite with reflection, exposing just its constructor.
 */
#include "pixie/system/debug/interaction/DebugSurface.h"

#include "runtime/ClassBuilder.h"

RT_REFLECT(pixie::DebugSurface, "pixie.system.debug.interaction.DebugSurface") { c.constructor<>(); }
