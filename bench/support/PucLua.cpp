// One PUC Lua version behind the table of PucLua.h; built once per version
// with PX_PUC_LUA naming the table's function (lua51, lua54).
#include "PucLua.h"

#include <cstdio>
#include <lua.hpp>

#include "runtime/ClassInfo.h"
#include "runtime/Value.h"

namespace puclua {

struct State {
  lua_State* L = nullptr;
  int chunk = LUA_NOREF;
};

namespace {

rt::Object* objectOf(lua_State* L) { return *static_cast<rt::Object**>(lua_touserdata(L, 1)); }

// The engine object as Lua sees it: a userdata whose fields are read and
// written by name through the reflection door.
int objIndex(lua_State* L) {
  rt::Object* o = objectOf(L);
  const rt::PropertyInfo* p = o->classInfo().findProperty(lua_tostring(L, 2));
  if (!p) {
    lua_pushnil(L);
    return 1;
  }
  lua_pushnumber(L, p->get(o).toFloat());
  return 1;
}

int objNewIndex(lua_State* L) {
  rt::Object* o = objectOf(L);
  const rt::PropertyInfo* p = o->classInfo().findProperty(lua_tostring(L, 2));
  if (p) p->set(o, rt::Value(double(lua_tonumber(L, 3))));
  return 0;
}

State* open(const char* source, rt::Object* obj) {
  auto* s = new State;
  s->L = luaL_newstate();
  luaL_openlibs(s->L);
  if (obj) {
    *static_cast<rt::Object**>(lua_newuserdata(s->L, sizeof(rt::Object*))) = obj;
    lua_newtable(s->L);
    lua_pushcfunction(s->L, objIndex);
    lua_setfield(s->L, -2, "__index");
    lua_pushcfunction(s->L, objNewIndex);
    lua_setfield(s->L, -2, "__newindex");
    lua_setmetatable(s->L, -2);
    lua_setglobal(s->L, "obj");
  }
  if (luaL_loadstring(s->L, source) == 0) s->chunk = luaL_ref(s->L, LUA_REGISTRYINDEX);
  return s;
}

void close(State* s) {
  lua_close(s->L);
  delete s;
}

std::string once(State* s) {
  lua_State* L = s->L;
  lua_rawgeti(L, LUA_REGISTRYINDEX, s->chunk);
  if (lua_pcall(L, 0, 1, 0) != 0) {
    std::string e = lua_tostring(L, -1);
    lua_pop(L, 1);
    return "error: " + e;
  }
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.14g", double(lua_tonumber(L, -1)));
  lua_pop(L, 1);
  return buf;
}

}  // namespace

__attribute__((visibility("default"))) const Api& PX_PUC_LUA() {
  static const Api api{PX_PUC_VERSION, &open, &close, &once};
  return api;
}

}  // namespace puclua
