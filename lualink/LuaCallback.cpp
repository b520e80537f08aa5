/*
 * Keeps a Lua function callable from the game through a registry reference. A call pushes the
 * function and its converted arguments, runs them protected under the script's own path rights and
 * the watchdog, then restores the stack height; disposal gives the reference back.
 */
#include "lualink/LuaCallback.h"

#include <lua.hpp>

#include "lualink/Convert.h"
#include "lualink/LuaNative.h"
#include "lualink/Watchdog.h"
#include "runtime/Array.h"
#include "runtime/ClassBuilder.h"
#include "runtime/fs/PathGate.h"
#include "runtime/sys/Log.h"

namespace lualink {

LuaCallback::~LuaCallback() { dispose(); }

void LuaCallback::dispose() {
  if (ref != LUA_NOREF && ref != LUA_REFNIL && l && l->isOpen()) luaL_unref(l->get(), LUA_REGISTRYINDEX, ref);
  // Makes a second dispose, such as the destructor's after an explicit one, do nothing.
  ref = LUA_NOREF;
}

rt::Value LuaCallback::call(rt::Args args) {
  if (!l || !l->isOpen() || ref == LUA_NOREF) return rt::Value();
  rt::Ref<LuaState> keep = l;  // the function may close its own state
  // A state past one of its limits (its mod's time share among them) runs no more code.
  if (keep->exceeded() != LuaState::Limit::None) return rt::Value();
  lua_State* L = l->get();
  int top = lua_gettop(L);
  lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
  if (lua_type(L, -1) != LUA_TFUNCTION) {
    lua_settop(L, top);
    return rt::Value();
  }
  lua_checkstack(L, int(args.size()) + 2);
  // An argument without a Lua form becomes nil, so the ones after it keep their positions.
  for (const rt::Value& a : args)
    if (!Convert::toLua(L, a)) lua_pushnil(L);
  std::string message;
  {
    rt::PathGate::Script running(keep->origin);
    Watchdog::Scope scope(*keep);
    int status = lua_pcall(L, int(args.size()), 0, 0);
    if (status != 0) {
      std::optional<std::string> text = LuaNative::stack_text(L, -1);
      // The text is copied before lua_settop removes it. An error value that is not text, or is
      // empty, is replaced by a text for the status.
      message = text && !text->empty() ? *text : Watchdog::statusText(status);
    }
    lua_settop(L, top);
  }
  if (!message.empty()) RT_TRACE("Error on callback: " + message);
  return rt::Value();
}

}  // namespace lualink

using lualink::LuaCallback;

RT_REFLECT(LuaCallback, "lualink.LuaCallback") {
  c.field("l", &LuaCallback::l)
      .field("ref", &LuaCallback::ref)
      .methodArgs("call",
                  [](LuaCallback& self, rt::Args a) {
                    // The argument list as one value (null: none).
                    if (!a.empty() && a[0].isArray()) return self.call(rt::Args(a[0].asArray()->items));
                    return self.call({});
                  })
      .method("dispose", &LuaCallback::dispose)
      .constructor<rt::Ref<lualink::LuaState>, int>();
}
