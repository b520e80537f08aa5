// Finalisers: a script's `__gc` functions run as ordinary calls under the
// watchdog, never inside the garbage collector.
//
// The collector calls finalisers with the instruction hook switched off, so
// a looping `__gc` (on a `newproxy(true)` object) would hang the game, and
// closing a state runs every one of them. Here `newproxy(true)` gives the
// script a stand-in for the object's metatable: what the script stores in it
// goes into the real one, except `__gc`, which is kept aside while the real
// metatable holds a small C function. When the collector calls that, the
// object and its script finaliser are queued; the host runs the queue at
// the end of its next call into the state (`runPending`), inside that call's
// watchdog scope and as the state's own script (its origin), so a finaliser
// that never ends is stopped like any other call and acts with no more
// rights than the script that set it. When the state closes no script
// finaliser runs (`dropAll`): outside a call of its own nothing would hold
// it to the script's rights or time. The io library's file handles keep
// their metatable to themselves, so their own finaliser stays the
// library's.
#pragma once

struct lua_State;

namespace lualink {

class LuaState;

class PX_LUALINK_API Finalisers {
 public:
  Finalisers() = delete;

  // Replaces `newproxy` and `rawset` of the state and hides the io file
  // handles' metatable (after the base and io libraries are open).
  static void install(lua_State* L);
  // Runs the finalisers the collector queued, as the state's script; true
  // when the watchdog stopped one.
  static bool runPending(LuaState& state);
  // Forgets every script finaliser, queued or not: none runs afterwards.
  // For the state's close.
  static void dropAll(LuaState& state);
};

}  // namespace lualink
