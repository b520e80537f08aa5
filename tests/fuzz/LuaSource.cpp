// Fuzz harness of the Lua host's loader: any bytes given as a script's
// source load through the sandboxed libraries as text only; a chunk that
// does not load must come with a message, never a crash. Both doors are
// tried: the host's own load, and `loadstring` called from a script.
#include <lua.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "lualink/LuaState.h"
#include "runtime/Runtime.h"
#include "source/kelvolua/LuaSandbox.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = (rt::Runtime::init(), true);
  (void)ready;
  auto state = lualink::LuaState::open();
  lua_State* L = state->get();
  game::LuaSandbox::open(L, "");
  const char* text = reinterpret_cast<const char*>(data);
  if (luaL_loadbufferx(L, text, size, "=fuzz", "t") != 0) {
    size_t len = 0;
    const char* msg = lua_tolstring(L, -1, &len);
    if (!msg || len == 0) std::abort();
  }
  lua_settop(L, 0);
  lua_getglobal(L, "loadstring");
  lua_pushlstring(L, text, size);
  if (lua_pcall(L, 1, 2, 0) != 0) std::abort();
  if (lua_isnil(L, -2) && !lua_isstring(L, -1)) std::abort();
  lua_settop(L, 0);
  return 0;
}
