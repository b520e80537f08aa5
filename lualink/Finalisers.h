// Finalisers: a script's `__gc` functions run as ordinary calls under the
// watchdog, never inside the garbage collector.
//
// The collector calls finalisers with the instruction hook switched off, so
// a looping `__gc` (on a `newproxy(true)` object) would hang the game, and
// closing a state runs every one of them. Here `newproxy(true)` gives the
// script a stand-in for the object's metatable: what the script stores in it
// goes into the real one, except `__gc`, which is kept aside while the real
// metatable holds a small C function. When the collector calls that, the
// object and its script finaliser are queued; the host runs the queue after
// its next call into the state (`runPending`), and `runAll` finalises every
// object still alive before the state closes. Both run inside a watchdog
// scope, so a finaliser that never ends is stopped like any other call.
#pragma once

struct lua_State;

namespace lualink {

class LuaState;

class PX_LUALINK_API Finalisers {
 public:
  Finalisers() = delete;

  // Replaces `newproxy` and `rawset` of the state (after the base library is open).
  static void install(lua_State* L);
  // Runs the finalisers the collector queued; true when the watchdog stopped one.
  static bool runPending(LuaState& state);
  // Runs the queued finalisers and those of every object still alive; none
  // runs again afterwards. For the state's close.
  static void runAll(LuaState& state);
};

}  // namespace lualink
