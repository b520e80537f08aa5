// LuaApi: what the Lua API's function groups share: the registration of a
// named native function, the script-message line of the calling script, the
// object a dotted name reaches, and the completion callbacks to the scripts.
#pragma once

#include <string>
#include <vector>

#include "runtime/Function.h"
#include "runtime/Value.h"
#include "runtime/text/StringTools.h"
#include "source/kelvolua/BravioLua.h"
#include "source/kelvolua/LuaUtils.h"
#include "source/backend/ScriptMessages.h"

namespace game {
class PlayState;
}

namespace game::luaapi {

// The running play state; the null-reference fault while there is none.
PX_GAME_API PlayState& play();

inline rt::Ref<rt::Function> fn(const char* name, rt::NativeFunction::Body body) {
  return rt::fn(std::move(body), name);
}

// A line for the script that called (shown in its debug mode, or when forced).
inline void trace(const std::string& text, int32_t color = ScriptMessages::RED, bool deprecated = false) {
  if (BravioLua* s = BravioLua::lastCalledScript.get()) s->luaTrace(text, false, deprecated, color);
}

// The object a dotted name reaches: the first part through the script tags
// and the play state's fields, the rest field by field.
inline rt::Value dottedObject(const std::string& name) {
  std::vector<std::string> parts = rt::StringTools::split(name, ".");
  rt::Value obj = LuaUtils::getObjectDirectly(parts[0]);
  if (parts.size() > 1) obj = LuaUtils::getVarInArray(LuaUtils::getPropertyLoop(parts), parts.back());
  return obj;
}

// A function group's registration as its class offers it by name: the
// group's functions registered again on the script given (none for null).
template <class Group>
void implementOn(BravioLua* lua) {
  if (lua) Group::implement(*lua);
}

// A callback to every Lua script of the running song from a hook a script's
// call made (a tween's, a timer's, a sound's end), which the game runs later:
// made while `maker`'s code ran (rt::PathGate::current() then), it calls as
// that script, reaching the scripts that one may reach.
PX_GAME_API void callOnLuas(const std::string* maker, const std::string& name, std::initializer_list<rt::Value> args);

}  // namespace game::luaapi
