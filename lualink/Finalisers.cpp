#include "lualink/Finalisers.h"

#include <lua.hpp>

#include "lualink/LuaNative.h"
#include "lualink/LuaState.h"
#include "lualink/Watchdog.h"
#include "runtime/fs/PathGate.h"
#include "runtime/sys/Log.h"

namespace lualink {

namespace {

// Registry keys: script finaliser by real metatable, real metatable by
// stand-in, the objects made (all weak-keyed), and the queue.
char finaliserKey, standInKey, liveKey, queueKey;

void pushTable(lua_State* L, char* key) {
  lua_pushlightuserdata(L, key);
  lua_rawget(L, LUA_REGISTRYINDEX);
}

void newWeakTable(lua_State* L, char* key) {
  lua_pushlightuserdata(L, key);
  lua_newtable(L);
  lua_newtable(L);
  lua_pushliteral(L, "k");
  lua_setfield(L, -2, "__mode");
  lua_setmetatable(L, -2);
  lua_rawset(L, LUA_REGISTRYINDEX);
}

// The `__gc` the collector calls: queues the object with its script finaliser.
int collected(lua_State* L) {
  if (!lua_getmetatable(L, 1)) return 0;
  pushTable(L, &finaliserKey);
  if (!lua_istable(L, -1)) return 0;
  lua_pushvalue(L, -2);
  lua_rawget(L, -2);
  if (lua_isnil(L, -1)) return 0;
  pushTable(L, &queueKey);
  if (!lua_istable(L, -1)) return 0;
  int n = int(lua_objlen(L, -1));
  lua_pushvalue(L, -2);
  lua_rawseti(L, -2, n + 1);
  lua_pushvalue(L, 1);
  lua_rawseti(L, -2, n + 2);
  if (LuaState* s = LuaState::of(L)) s->finalisersPending = true;
  return 0;
}

// Stores key and value (at the top) into the real metatable at `real`; a
// `__gc` is kept aside.
void store(lua_State* L, int real, int key, int value) {
  if (lua_type(L, key) == LUA_TSTRING && std::string_view(lua_tostring(L, key)) == "__gc") {
    pushTable(L, &finaliserKey);
    lua_pushvalue(L, real);
    lua_pushvalue(L, value);
    lua_rawset(L, -3);
    lua_pop(L, 1);
    lua_pushvalue(L, key);
    if (lua_isnil(L, value)) lua_pushnil(L);
    else lua_pushcfunction(L, collected);
    lua_rawset(L, real);
    return;
  }
  lua_pushvalue(L, key);
  lua_pushvalue(L, value);
  lua_rawset(L, real);
}

// The stand-in's __newindex(standIn, key, value); the real metatable is its upvalue.
int standInWrite(lua_State* L) {
  store(L, lua_upvalueindex(1), 2, 3);
  return 0;
}

// rawset(t, k, v): a stand-in's writes go to its real metatable.
int guardedRawset(lua_State* L) {
  luaL_checktype(L, 1, LUA_TTABLE);
  luaL_checkany(L, 2);
  luaL_checkany(L, 3);
  lua_settop(L, 3);
  pushTable(L, &standInKey);
  lua_pushvalue(L, 1);
  lua_rawget(L, -2);  // 5: the real metatable, or nil
  if (lua_istable(L, 5)) {
    store(L, 5, 2, 3);
  } else {
    lua_pushvalue(L, 2);
    lua_pushvalue(L, 3);
    lua_rawset(L, 1);
  }
  lua_settop(L, 1);
  return 1;
}

// newproxy([true | proxy]) through the library's own, with the stand-in.
int guardedNewproxy(lua_State* L) {
  lua_settop(L, 1);
  bool fresh = lua_toboolean(L, 1) && lua_type(L, 1) == LUA_TBOOLEAN;
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_pushvalue(L, 1);
  lua_call(L, 1, 1);  // 2: the object
  if (fresh && lua_getmetatable(L, 2)) {
    int real = lua_gettop(L);
    lua_newtable(L);  // the stand-in
    int standIn = real + 1;
    lua_newtable(L);  // its metatable: reads from the real one, writes through store
    lua_pushvalue(L, real);
    lua_setfield(L, -2, "__index");
    lua_pushvalue(L, real);
    lua_pushcclosure(L, standInWrite, 1);
    lua_setfield(L, -2, "__newindex");
    lua_pushboolean(L, 0);
    lua_setfield(L, -2, "__metatable");
    lua_setmetatable(L, standIn);
    lua_pushvalue(L, standIn);
    lua_setfield(L, real, "__metatable");  // what getmetatable gives the script
    pushTable(L, &standInKey);
    lua_pushvalue(L, standIn);
    lua_pushvalue(L, real);
    lua_rawset(L, -3);
    lua_settop(L, 2);
  }
  if (lua_type(L, 2) == LUA_TUSERDATA) {
    pushTable(L, &liveKey);
    lua_pushvalue(L, 2);
    lua_pushboolean(L, 1);
    lua_rawset(L, -3);
    lua_pop(L, 1);
  }
  return 1;
}

// Calls f(object) for each pair of the list at the top, then pops it.
void runList(LuaState& state, Watchdog::Scope& scope) {
  lua_State* L = state.get();
  int list = lua_gettop(L);
  int n = int(lua_objlen(L, list));
  for (int i = 1; i + 1 <= n && !scope.stopped(); i += 2) {
    lua_rawgeti(L, list, i);
    lua_rawgeti(L, list, i + 1);
    if (lua_pcall(L, 1, 0, 0) != 0) {
      std::optional<std::string> text = LuaNative::stack_text(L, -1);
      RT_TRACE("Error in a finaliser: " + (text ? *text : std::string("?")));
      lua_pop(L, 1);
    }
  }
  lua_settop(L, list - 1);
}

// Takes the queue (pushed), leaving an empty one.
void takeQueue(lua_State* L) {
  pushTable(L, &queueKey);
  lua_pushlightuserdata(L, &queueKey);
  lua_newtable(L);
  lua_rawset(L, LUA_REGISTRYINDEX);
}

}  // namespace

void Finalisers::install(lua_State* L) {
  lua_getfield(L, LUA_GLOBALSINDEX, "newproxy");
  if (!lua_isfunction(L, -1)) {
    lua_pop(L, 1);
    return;
  }
  newWeakTable(L, &finaliserKey);
  newWeakTable(L, &standInKey);
  newWeakTable(L, &liveKey);
  lua_pushlightuserdata(L, &queueKey);
  lua_newtable(L);
  lua_rawset(L, LUA_REGISTRYINDEX);
  lua_pushcclosure(L, guardedNewproxy, 1);
  lua_setfield(L, LUA_GLOBALSINDEX, "newproxy");
  lua_pushcfunction(L, guardedRawset);
  lua_setfield(L, LUA_GLOBALSINDEX, "rawset");
  // A script's `__gc` set on the file handles' metatable would run inside
  // the collector, where no hook stops it: the metatable is not theirs to see.
  luaL_getmetatable(L, LUA_FILEHANDLE);
  if (lua_istable(L, -1)) {
    lua_pushboolean(L, 0);
    lua_setfield(L, -2, "__metatable");
  }
  lua_pop(L, 1);
}

bool Finalisers::runPending(LuaState& state) {
  lua_State* L = state.get();
  state.finalisersPending = false;
  if (!L) return false;
  int top = lua_gettop(L);
  // As the script the state belongs to, never as whoever runs the queue.
  rt::PathGate::Script running(state.origin ? state.origin : rt::PathGate::none());
  Watchdog::Scope scope(state);
  takeQueue(L);
  if (lua_istable(L, -1)) runList(state, scope);
  lua_settop(L, top);
  return scope.stopped();
}

void Finalisers::dropAll(LuaState& state) {
  lua_State* L = state.get();
  if (!L) return;
  // The collector finds nothing left to run when the state closes.
  for (char* key : {&finaliserKey, &queueKey}) {
    lua_pushlightuserdata(L, key);
    lua_newtable(L);
    lua_rawset(L, LUA_REGISTRYINDEX);
  }
  state.finalisersPending = false;
}

}  // namespace lualink
