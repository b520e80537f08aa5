#include "lualink/LuaState.h"

#include <lua.hpp>

namespace lualink {

namespace {
// The registry key under which a state keeps a pointer to its object.
char stateKey;
}  // namespace

LuaState::~LuaState() { close(); }

rt::Ref<LuaState> LuaState::open() {
  lua_State* L = luaL_newstate();
  if (!L) return nullptr;
  rt::Ref<LuaState> s = rt::make<LuaState>();
  s->L_ = L;
  lua_pushlightuserdata(L, &stateKey);
  lua_pushlightuserdata(L, s.get());
  lua_rawset(L, LUA_REGISTRYINDEX);
  return s;
}

LuaState* LuaState::of(lua_State* L) noexcept {
  if (!L) return nullptr;
  lua_pushlightuserdata(L, &stateKey);
  lua_rawget(L, LUA_REGISTRYINDEX);
  auto* s = static_cast<LuaState*>(lua_touserdata(L, -1));
  lua_pop(L, 1);
  return s;
}

void LuaState::close() noexcept {
  if (!L_) return;
  if (running_ > 0) {
    closePending_ = true;
    return;
  }
  lua_State* L = L_;
  L_ = nullptr;
  lua_close(L);
}

}  // namespace lualink

using lualink::LuaState;

RT_REFLECT(LuaState, "lualink.LuaState") {
  c.readonly("isOpen", &LuaState::isOpen).method("close", &LuaState::close);
}
