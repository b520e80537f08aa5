// LuaSandbox: the libraries a script's Lua state gets, every door to the
// outside asking ScriptSandbox.
//
// Opened: base (with coroutine), table, string, math, bit, a `jit` table
// that reports the version and the engine as off, `os` with only clock,
// time, date and difftime, `debug` with only traceback, and a confined `io`
// (open, lines, close, type, write: files through ScriptSandbox, output to
// the standard output; no pipes, no temporary files, no standard input).
// `dofile` and `loadfile` read files through ScriptSandbox; `load`,
// `loadstring`, `dofile`, `loadfile` and `require` take source text only,
// never precompiled chunks (LuaJIT does not check them). `require` loads
// Lua files from the requiring script's folder, the mod folders and
// "assets/shared/", all through ScriptSandbox; there is no `package`, no
// native module, no ffi. `require` of a library name gives the confined
// table. LuaJIT's compiler stays off so that the watchdog's hook runs.
#pragma once

#include <string>

struct lua_State;

namespace game {

class PX_GAME_API LuaSandbox {
 public:
  // `scriptFolder`: the folder of the script's file ("" for a script given
  // as text), searched first by `require`.
  static void open(lua_State* L, const std::string& scriptFolder);
};

}  // namespace game
