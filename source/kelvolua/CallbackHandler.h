// CallbackHandler: the one dispatcher of every call from a Lua script into
// the game. A registered name's function comes from the shared map; when
// that holds none, from the calling script's own map (the script whose
// state is running: the one called last, else the owner of the state).
// Arguments and result are converted, and an exception becomes the Lua
// error "CALLBACK ERROR! " and its message; a function registered with a
// stack entry is answered by that entry.
#pragma once

#include "runtime/Object.h"

struct lua_State;

namespace lualink {
struct CallbackSlot;
}

namespace game {

class BravioLua;

class PX_GAME_API CallbackHandler {
  RT_STATIC_CLASS(CallbackHandler)

 public:
  static int call(lua_State* L, const lualink::CallbackSlot& slot);
  // The script whose state (or one of its threads) `L` is, or null.
  static BravioLua* scriptOf(lua_State* L);
  // Makes `call` the binding's dispatcher and hands the script host's
  // registration and messages to the game services that add script
  // functions of their own. Safe to call again.
  static void install();
};

}  // namespace game
