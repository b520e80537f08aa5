#include "source/kelvolua/ScriptFunctions.h"

#include <lua.hpp>

#include "lualink/LuaNative.h"
#include "runtime/Array.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Number.h"
#include "runtime/Reflect.h"
#include "runtime/fs/PathGate.h"
#include "runtime/sys/Log.h"
#include "source/kelvolua/BravioLua.h"
#include "source/kelvolua/GameLink.h"
#include "source/kelvolua/LuaArgs.h"
#include "source/kelvolua/ScriptHoldings.h"
#include "source/backend/ScriptMessages.h"
#include "source/states/PlayState.h"

namespace game {

using namespace luaargs;
using rt::Value;

namespace {

constexpr int32_t kRed = ScriptMessages::RED;

// Messages of the shared functions go through the script called last (whose
// debug switch decides, as for every script message).
void trace(const std::string& text, int32_t color = ScriptMessages::WHITE) {
  if (BravioLua* s = BravioLua::lastCalledScript.get()) s->luaTrace(text, false, false, color);
}

std::vector<rt::Ref<BravioLua>> luaScripts() {
  std::vector<rt::Ref<BravioLua>> out;
  if (rt::Array* list = GameLink::list("luaArray"))
    for (const Value& v : list->items)
      if (BravioLua* s = v.objectAs<BravioLua>()) out.emplace_back(s);
  return out;
}

// The running Lua script of that resolved path that the calling script may
// reach (its own mod's, or the base game's); null when none runs. One of
// another mod's is refused with a message.
rt::Ref<BravioLua> reachable(const char* func, const std::string& path) {
  for (const auto& s : luaScripts()) {
    if (s->scriptName != path) continue;
    ScriptHost::mayControl(func, path, s->sandboxOrigin());
    return s;
  }
  return nullptr;
}

// The exclusion list of a per-script function: the given list (texts) with
// the calling script's own name added when it skips itself.
Value exclusions(rt::Args a, size_t i, bool skipSelf, const BravioLua& self) {
  auto out = rt::make<rt::Array>();
  if (Value given = list(a, i); given.isArray())
    for (const Value& v : given.asArray()->items) out->push(Value(v.toString()));
  if (skipSelf && !out->contains(Value(self.name()))) out->push(Value(self.name()));
  return Value(out);
}

// The running TideScript script of that resolved path: the play state's
// list holds their hosts, and a stopped one runs no more.
rt::Ref<ScriptHost> runningTide(const std::string& path) {
  if (rt::Array* list = GameLink::list("tidescriptArray"))
    for (const Value& t : list->items)
      if (auto* host = t.objectAs<ScriptHost>(); host && !host->get_closed() && host->get_origin() == path)
        return rt::Ref<ScriptHost>(host);
  return nullptr;
}

Value callPlayState(const char* method, std::initializer_list<Value> args) {
  Value ps = GameLink::playState();
  if (ps.isNull()) throw rt::NullReference();
  std::vector<Value> v(args);
  return rt::reflect::callMethod(ps, method, rt::Args(v));
}

rt::Ref<rt::Function> fn(const char* name, rt::NativeFunction::Body body) { return rt::fn(std::move(body), name); }

}  // namespace

void ScriptFunctions::implement(BravioLua& lua) {
  BravioLua* self = &lua;

  // lua getRunningScripts: Gives a list of the file names of the Lua scripts running.
  lua.addCallback("getRunningScripts", fn("getRunningScripts", [](rt::Args) {
    auto out = rt::make<rt::Array>();
    for (const auto& s : luaScripts()) out->push(Value(s->scriptName));
    return Value(out);
  }));

  // lua setOnScripts: Sets a global of that name in every running script (Lua and TideScript); with true third, not in
  //   the calling one; the fourth is a list of script names to leave out.
  // lua setOnLuas: Sets a global in every running Lua script, as setOnScripts does.
  // lua setOnTideScript: Sets a variable in every running TideScript script, as setOnScripts does.
  for (const char* name : {"setOnScripts", "setOnTideScript", "setOnLuas"}) {
    lua.addLocalCallback(name, fn(name, [self, name](rt::Args a) {
      callPlayState(name, {at(a, 0), at(a, 1), exclusions(a, 3, flag(a, 2, false), *self)});
      return Value();
    }));
  }
  // lua callOnScripts: Calls the function of that name with the list of arguments in every running script but the
  //   calling one (false fourth: that one too); true third goes on past a Function_Stop answer; the fifth and sixth
  //   leave out scripts by name and answers by value.
  // lua callOnLuas: Calls a function in every running Lua script, as callOnScripts does.
  // lua callOnTideScript: Calls a function in every running TideScript script, as callOnScripts does.
  for (const char* name : {"callOnScripts", "callOnLuas", "callOnTideScript"}) {
    lua.addLocalCallback(name, fn(name, [self, name](rt::Args a) {
      Value args = list(a, 1);
      if (args.isNull()) args = Value(rt::make<rt::Array>());
      callPlayState(name, {at(a, 0), args, Value(flag(a, 2, false)), exclusions(a, 4, flag(a, 3, true), *self),
                           list(a, 5)});
      return Value(true);
    }));
  }

  // lua callScript: Calls a function, with the list of arguments, in the running Lua script of that file.
  lua.addCallback("callScript", fn("callScript", [](rt::Args a) {
    std::optional<std::string> path = BravioLua::findScript(text(a, 0));
    if (!path) return Value();
    Value args = list(a, 2);
    if (rt::Ref<BravioLua> s = reachable("callScript", *path)) {
      if (args.isArray()) s->invoke(text(a, 1), rt::Args(args.asArray()->items));
      else s->invoke(text(a, 1));
    }
    return Value();
  }));
  // lua getGlobalFromScript: Gives a global (a number, text or flag) of the running Lua script of that file.
  lua.addCallback("getGlobalFromScript", fn("getGlobalFromScript", [](rt::Args a) {
    std::optional<std::string> path = BravioLua::findScript(text(a, 0));
    if (!path) return Value();
    std::string global = text(a, 1);
    if (rt::Ref<BravioLua> s = reachable("getGlobalFromScript", *path)) {
      lua_State* L = s->state();
      if (!L) return Value();
      lua_pushlstring(L, global.data(), global.size());
      lua_rawget(L, LUA_GLOBALSINDEX);
      Value out;
      int t = lua_type(L, -1);
      if (t == LUA_TNUMBER) {
        out = Value(lua_tonumber(L, -1));
      } else if (t == LUA_TSTRING) {
        std::string str = *lualink::LuaNative::stack_text(L, -1);
        double d = rt::number::parseFloat(str);
        out = lua_isnumber(L, -1) ? Value(d) : Value(str);
      } else if (t == LUA_TBOOLEAN) {
        out = Value(lua_toboolean(L, -1) != 0);
      }
      lua_pop(L, 1);
      return out;
    }
    return Value();
  }));
  // lua setGlobalFromScript: Sets a global of the running Lua script of that file.
  lua.addCallback("setGlobalFromScript", fn("setGlobalFromScript", [](rt::Args a) {
    std::optional<std::string> path = BravioLua::findScript(text(a, 0));
    if (!path) return Value();
    // Every copy of the script: each must be one the caller may reach.
    reachable("setGlobalFromScript", *path);
    for (const auto& s : luaScripts())
      if (s->scriptName == *path && rt::PathGate::mayReach(s->sandboxOrigin())) s->set(text(a, 1), at(a, 2));
    return Value();
  }));
  // lua isRunning: Tells whether the Lua script of that file is running.
  lua.addCallback("isRunning", fn("isRunning", [](rt::Args a) {
    std::optional<std::string> path = BravioLua::findScript(text(a, 0));
    if (!path) return Value(false);
    for (const auto& s : luaScripts())
      if (s->scriptName == *path) return Value(true);
    return Value(false);
  }));
  // lua setVar: Keeps a value under a name for every script of the song (getVar reads it); gives the value.
  lua.addCallback("setVar", fn("setVar", [](rt::Args a) {
    rt::Map* vars = GameLink::map("variables");
    if (!vars) throw rt::NullReference();
    vars->set(Value(text(a, 0)), at(a, 1));
    ScriptHoldings::stored(at(a, 1));  // counted against the script while the game keeps it
    return at(a, 1);
  }));
  // lua getVar: Gives the value setVar keeps under the name (nil when none).
  lua.addCallback("getVar", fn("getVar", [](rt::Args a) {
    rt::Map* vars = GameLink::map("variables");
    if (!vars) throw rt::NullReference();
    return vars->get(Value(text(a, 0)));
  }));
  // lua addLuaScript: Starts the Lua script of that file (found in the game folder, the mods, then the game's assets)
  //   unless it runs already (true second: again).
  lua.addCallback("addLuaScript", fn("addLuaScript", [](rt::Args a) {
    std::optional<std::string> path = BravioLua::findScript(text(a, 0));
    if (!path) {
      trace("addLuaScript: Script doesn't exist!", kRed);
      return Value();
    }
    ScriptHost::mayControl("addLuaScript", *path, rt::PathGate::originOf(*path));
    if (!flag(a, 1, false))
      for (const auto& s : luaScripts())
        if (s->scriptName == *path) {
          trace("addLuaScript: The script \"" + *path + "\" is already running!");
          return Value();
        }
    // In a song the script joins the play state's list before it runs.
    if (PlayState* ps = PlayState::instance) ps->scripts.startLua(*path);
    else BravioLua::open(*path);
    return Value();
  }));
  // lua addTideScript: Starts the TideScript script of that file, as addLuaScript does.
  lua.addCallback("addTideScript", fn("addTideScript", [](rt::Args a) {
    std::optional<std::string> path = BravioLua::findScript(text(a, 0), ".tide");
    if (!path) {
      trace("addTideScript: Script doesn't exist!", kRed);
      return Value();
    }
    ScriptHost::mayControl("addTideScript", *path, rt::PathGate::originOf(*path));
    if (!flag(a, 1, false) && runningTide(*path)) {
      trace("addTideScript: The script \"" + *path + "\" is already running!");
      return Value();
    }
    callPlayState("initTideScript", {Value(*path)});
    return Value();
  }));
  // lua removeLuaScript: Stops the running Lua script of that file; tells whether one was stopped.
  lua.addCallback("removeLuaScript", fn("removeLuaScript", [](rt::Args a) {
    std::string given = text(a, 0);
    std::optional<std::string> path = BravioLua::findScript(given);
    if (path && !flag(a, 1, false))
      if (rt::Ref<BravioLua> s = reachable("removeLuaScript", *path)) {
        s->stop();
        RT_TRACE("Closing script " + s->scriptName);
        return Value(true);
      }
    trace("removeLuaScript: Script " + given + " isn't running!", kRed);
    return Value(false);
  }));
  // lua removeTideScript: Stops the running TideScript script of that file; tells whether one was stopped.
  lua.addCallback("removeTideScript", fn("removeTideScript", [](rt::Args a) {
    std::string given = text(a, 0);
    std::optional<std::string> path = BravioLua::findScript(given, ".tide");
    if (path && !flag(a, 1, false))
      if (rt::Ref<ScriptHost> host = runningTide(*path)) {
        ScriptHost::mayControl("removeTideScript", *path, &host->get_origin());
        RT_TRACE("Closing script " + host->get_origin());
        // The host's end destroys its script: it is called no more, and the
        // file may be started again.
        host->stop();
        return Value(true);
      }
    trace("removeTideScript: Script " + given + " isn't running!", kRed);
    return Value(false);
  }));
}

}  // namespace game

RT_STATIC_REFLECT(game::ScriptFunctions, "kelvolua.ScriptFunctions") {}
