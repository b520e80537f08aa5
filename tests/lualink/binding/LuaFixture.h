// A Lua state of the binding with the base library, the binding's functions
// answered by a small dispatcher of the test's own (the shared map only),
// and helpers to run code and read values.
#pragma once

#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>

#include "lualink/Convert.h"
#include "lualink/LuaNative.h"
#include "lualink/LuaState.h"
#include "lualink/Lua_helper.h"
#include "runtime/Function.h"
#include "runtime/Value.h"

namespace luatest {

inline int testDispatcher(lua_State* L, const lualink::CallbackSlot& slot) {
  return slot.fn ? lualink::LuaNative::invoke(L, *slot.fn, "test") : 0;
}

class LuaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    lualink::LuaNative::set_dispatcher(&testDispatcher);
    state = lualink::LuaState::open();
    ASSERT_TRUE(state);
    L = state->get();
    lua_pushcfunction(L, luaopen_base);
    lua_call(L, 0, 0);
  }
  void TearDown() override {
    if (state) state->close();
  }

  // Runs the chunk; an error fails the test and gives null.
  rt::Value eval(const std::string& code) {
    int top = lua_gettop(L);
    if (luaL_loadstring(L, code.c_str()) || lua_pcall(L, 0, 1, 0)) {
      ADD_FAILURE() << code << ": " << lua_tostring(L, -1);
      lua_settop(L, top);
      return rt::Value();
    }
    rt::Value v = lualink::Convert::fromLua(L, -1);
    lua_settop(L, top);
    return v;
  }
  // Runs the chunk and gives its error message ("" when it ran).
  std::string error(const std::string& code) {
    int top = lua_gettop(L);
    std::string msg;
    if (luaL_loadstring(L, code.c_str()) || lua_pcall(L, 0, 0, 0)) msg = lua_tostring(L, -1);
    lua_settop(L, top);
    return msg;
  }
  // Makes a global of the value (through toLua; nil when it has none).
  void setGlobal(const char* name, const rt::Value& v) {
    if (!lualink::Convert::toLua(L, v)) lua_pushnil(L);
    lua_setglobal(L, name);
  }
  void fn(const std::string& name, rt::NativeFunction::Body body) {
    lualink::Lua_helper::add_callback(L, name, rt::fn(std::move(body), name));
  }

  rt::Ref<lualink::LuaState> state;
  lua_State* L = nullptr;
};

}  // namespace luatest
