// The way into the debugger overlay: only a start with --debug has one. There
// the console helper is set up at start (so what the game and the scripts
// register before the overlay first opens is kept), the watch and bitmap log
// front ends keep what they are given, and the toggle keys (F2, ` and \; only
// F2 while a text field has the focus) show and hide the overlay. It is built
// the first time it opens, once the title has bound the save (the windows
// read their saved visibility from it), above the game. While its console's
// command line has the focus, the keys and typed text go there and not to
// the game. A normal start installs nothing: the front ends stay inert.
//
// A developer's shell (its console builds any class by name), so it has no
// by-name face: scripts can neither open it nor reach it.
#pragma once

#include "pixie/system/debug/PxDebugger.h"

namespace game::DebugRoute {

// In a debug start: sets the route up on the stage and returns true.
PX_GAME_API bool install();
PX_GAME_API bool installed();
// Shows the overlay (building it the first time) or hides it; nothing until
// the save is bound.
PX_GAME_API void toggle();
// The overlay, null until it first opens.
PX_GAME_API pixie::PxDebugger* overlay();

}  // namespace game::DebugRoute
