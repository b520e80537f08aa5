#include "source/kelvolua/CallbackHandler.h"

#include "lualink/LuaNative.h"
#include "lualink/LuaState.h"
#include "lualink/Lua_helper.h"
#include "runtime/ClassBuilder.h"
#include "source/backend/Achievements.h"
#include "source/backend/DiscordClient.h"
#include "source/kelvolua/BravioLua.h"

namespace game {

BravioLua* CallbackHandler::scriptOf(lua_State* L) {
  BravioLua* script = BravioLua::lastCalledScript.get();
  if (script && script->lua && script->lua->get() == L) return script;
  lualink::LuaState* state = lualink::LuaState::of(L);
  return state && state->owner ? state->owner->as<BravioLua>() : nullptr;
}

int CallbackHandler::call(lua_State* L, const lualink::CallbackSlot& slot) {
  // Held for the call: a function may register its name again (a new script
  // does), which would free the running function.
  rt::Ref<rt::Function> fn = slot.fn;
  if (fn && slot.stack) return slot.stack(L, *fn);
  if (!fn)
    if (BravioLua* script = scriptOf(L)) fn = script->localCallback(slot.name);
  if (!fn) return 0;
  return lualink::LuaNative::invoke(L, *fn, "CallbackHandler.call");
}

namespace {

void registerOn(const rt::Value& lua, const std::string& name, rt::Ref<rt::Function> fn) {
  if (BravioLua* script = lua.objectAs<BravioLua>()) script->addCallback(name, std::move(fn));
}

}  // namespace

void CallbackHandler::install() {
  lualink::LuaNative::set_dispatcher(&CallbackHandler::call);
  DiscordClient::registerLuaCallback = [](rt::Value lua, const std::string& name, rt::Ref<rt::Function> fn) {
    registerOn(lua, name, std::move(fn));
  };
  Achievements::luaRegisterHook = &registerOn;
  Achievements::luaTraceHook = [](const std::string& text, int32_t color) {
    if (BravioLua* script = BravioLua::lastCalledScript.get()) script->luaTrace(text, false, false, color);
  };
}

}  // namespace game

using game::CallbackHandler;

RT_STATIC_REFLECT(CallbackHandler, "kelvolua.CallbackHandler") {
  // By name (the debugger console) the state is named by its object; a
  // closed state, or one without room on its stack, is left alone.
  c.staticMethod("call", [](rt::Ref<lualink::LuaState> state, std::string name) {
    lua_State* L = lualink::LuaState::forCall(state.get(), 2);
    return L ? lualink::LuaNative::hostResult(L, CallbackHandler::call(L, lualink::Lua_helper::slot(name))) : 0;
  });
}
