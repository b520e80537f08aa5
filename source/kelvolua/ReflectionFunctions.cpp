#include "source/kelvolua/ReflectionFunctions.h"

#include <cmath>

#include <lua.hpp>

#include "lualink/Convert.h"
#include "lualink/LuaNative.h"
#include "source/kelvolua/CallbackHandler.h"

#include "pixie/group/PxTypedGroup.h"
#include "runtime/Array.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ClassInfo.h"
#include "runtime/Exception.h"
#include "runtime/Reflect.h"
#include "source/kelvolua/LuaApi.h"
#include "source/kelvolua/LuaArgs.h"
#include "source/kelvolua/PropertyPaths.h"
#include "source/kelvolua/ScriptSandbox.h"
#include "source/objects/Character.h"
#include "source/states/PlayState.h"
#include "source/substates/GameOverSubstate.h"

namespace game {

using namespace luaargs;
using luaapi::fn;
using luaapi::play;
using luaapi::trace;
using rt::StringTools;
using rt::Value;

std::string ReflectionFunctions::instanceStr = "##KELVOLUA_STRINGTOOBJ";

namespace {

constexpr const char* kRoutine = "CallbackHandler.call";

// An index argument: a number with its fraction dropped. One past the integer
// range (or not a number at all) names no place, rather than wrapping onto one.
int32_t index(rt::Args a, size_t i) {
  Value v = at(a, i);
  if (!v.isNumber()) return 0;
  double d = std::trunc(v.toFloat());
  return d >= -2147483648.0 && d <= 2147483647.0 ? int32_t(d) : -1;
}

// A flag argument: true for a value that reads as a non-zero integer.
bool flagArg(rt::Args a, size_t i) {
  Value v = at(a, i);
  if (v.isNull()) return false;
  if (v.isBool()) return v.toBool();
  return v.isNumber() && v.toInt() != 0;
}

std::vector<Value> itemsOf(const Value& list) {
  if (!list.isArray()) return {};
  return list.asArray()->items;
}

// Walks a path that starts at a class value.
Value fromClass(rt::ClassInfo* cls, const std::vector<std::string>& parts, bool maps) {
  Value obj = LuaUtils::getVarInArray(Value(cls), parts[0], maps);
  for (size_t i = 1; i + 1 < parts.size(); ++i) obj = LuaUtils::getVarInArray(obj, parts[i], maps);
  return obj;
}

// The container of the group functions.
Value container(const std::string& path, bool maps) {
  std::vector<std::string> parts = StringTools::split(path, ".");
  if (parts.size() > 1) return LuaUtils::getPropertyLoop(parts, true, false, maps);
  return rt::reflect::getProperty(LuaUtils::getTargetInstance(), path);
}

Value elementAt(const Value& list, int32_t i) {
  if (list.isNull()) throw rt::NullReference();
  if (!list.isArray()) return Value();
  rt::Array* arr = list.asArray();
  return i >= 0 && size_t(i) < arr->size() ? arr->get(size_t(i)) : Value();
}

// The calling script of a setProperty or getProperty whose path is a text
// and whose maps flag (argument `flag`) is left out or false; else null.
BravioLua* keptPathsCaller(lua_State* L, int flag) {
  const int f = lua_type(L, flag);
  if (lua_type(L, 1) != LUA_TSTRING || (f > LUA_TNIL && (f != LUA_TBOOLEAN || lua_toboolean(L, flag)))) return nullptr;
  return CallbackHandler::scriptOf(L);
}

// setProperty and getProperty read off the Lua stack, through the calling
// script's kept paths: scripts call them by the thousand a frame.
int setPropertyFromStack(lua_State* L, rt::Function& general) {
  rt::Ref<BravioLua> script(keptPathsCaller(L, 3));
  if (!script) return lualink::LuaNative::invoke(L, general, kRoutine);
  size_t n = 0;
  const char* path = lua_tolstring(L, 1, &n);
  return lualink::LuaNative::guarded(L, kRoutine, [&] {
    script->propertyPaths().set(std::string_view(path, n), lualink::Convert::fromLua(L, 2));
    lua_pushboolean(L, 1);
    return 1;
  });
}

int getPropertyFromStack(lua_State* L, rt::Function& general) {
  rt::Ref<BravioLua> script(keptPathsCaller(L, 2));
  if (!script) return lualink::LuaNative::invoke(L, general, kRoutine);
  size_t n = 0;
  const char* path = lua_tolstring(L, 1, &n);
  return lualink::LuaNative::guarded(
      L, kRoutine, [&] { return lualink::LuaNative::pushResult(L, script->propertyPaths().get(std::string_view(path, n))); });
}

pixie::PxTypedGroup* targetGroup() {
  auto* g = LuaUtils::getTargetInstance().objectAs<pixie::PxTypedGroup>();
  if (!g) throw rt::NullReference();
  return g;
}

}  // namespace

rt::ClassInfo* ReflectionFunctions::findClass(const std::string& name) {
  if (!ScriptSandbox::mayUseClass(name)) return nullptr;
  return rt::registry::findClass(name);
}

Value ReflectionFunctions::parseInstances(const Value& args) {
  auto out = rt::make<rt::Array>();
  for (const Value& arg : itemsOf(args)) {
    std::string t = arg.isNull() ? std::string() : arg.toString();
    size_t first = t.find("::");
    if (arg.isNull() || t.size() <= instanceStr.size() || first == std::string::npos) {
      out->push(arg);
      continue;
    }
    std::string kept = t.substr(first + 2);
    size_t last = kept.rfind("::");
    Value obj;
    if (last != std::string::npos) {
      rt::ClassInfo* c = findClass(kept.substr(0, last));
      obj = c ? Value(c) : Value();
      kept = kept.substr(last + 2);
    } else {
      obj = Value(PlayState::instance);
    }
    for (const std::string& piece : StringTools::split(kept, "."))
      obj = LuaUtils::getVarInArray(obj, StringTools::trim(piece), false);
    out->push(obj);
  }
  return Value(out);
}

Value ReflectionFunctions::callMethodFromObject(const Value& start, const std::string& funcStr, const Value& args) {
  Value obj = start, owner;
  std::string last;
  for (const std::string& part : StringTools::split(funcStr, ".")) {
    if (obj.isNull()) return Value();
    owner = obj;
    last = StringTools::trim(part);
    obj = LuaUtils::getVarInArray(obj, last, false);
  }
  if (!obj.isFunction()) return Value();
  rt::ClassInfo* cls = owner.isClass() ? owner.asClass() : rt::reflect::classOf(owner);
  if (cls && !ScriptSandbox::mayCallMethod(cls->name, last)) return Value();
  std::vector<Value> list = itemsOf(args);
  return rt::reflect::call(obj, rt::Args(list.data(), list.size()));
}

void ReflectionFunctions::implement(BravioLua& lua) {
  // lua getProperty: Gives the value at a dotted name: a script's object by tag, a shared variable or a play state
  //   member ('dad.x').
  lua.addCallback("getProperty", fn("getProperty", [](rt::Args a) {
    return PropertyPaths::getByName(text(a, 0), flagArg(a, 1));
  }), &getPropertyFromStack);
  // lua setProperty: Sets the value at a dotted name, as getProperty finds it.
  lua.addCallback("setProperty", fn("setProperty", [](rt::Args a) {
    PropertyPaths::setByName(text(a, 0), at(a, 1), flagArg(a, 2));
    return Value(true);
  }), &setPropertyFromStack);
  // lua getPropertyFromClass: Gives a static value of a class by its full name ('backend.ClientPrefs',
  //   'data.downScroll').
  lua.addCallback("getPropertyFromClass", fn("getPropertyFromClass", [](rt::Args a) {
    std::string name = text(a, 0), path = text(a, 1);
    bool maps = flagArg(a, 2);
    rt::ClassInfo* cls = findClass(name);
    if (!cls) {
      trace("getPropertyFromClass: Class " + name + " not found");
      return Value();
    }
    std::vector<std::string> parts = StringTools::split(path, ".");
    if (parts.size() == 1) return LuaUtils::getVarInArray(Value(cls), path, maps);
    return LuaUtils::getVarInArray(fromClass(cls, parts, maps), parts.back(), maps);
  }));
  // lua setPropertyFromClass: Sets a static value of a class by its full name.
  lua.addCallback("setPropertyFromClass", fn("setPropertyFromClass", [](rt::Args a) {
    std::string name = text(a, 0), path = text(a, 1);
    Value value = at(a, 2);
    bool maps = flagArg(a, 3);
    rt::ClassInfo* cls = findClass(name);
    if (!cls) {
      trace("setPropertyFromClass: Class " + name + " not found");
      return Value();
    }
    std::vector<std::string> parts = StringTools::split(path, ".");
    if (parts.size() == 1)
      LuaUtils::setVarInArray(Value(cls), path, value, maps);
    else
      LuaUtils::setVarInArray(fromClass(cls, parts, maps), parts.back(), value, maps);
    return value;
  }));

  // lua getPropertyFromGroup: Gives a field of the member at a place (from 0) of a group or list ('notes', 3,
  //   'strumTime').
  lua.addCallback("getPropertyFromGroup", fn("getPropertyFromGroup", [](rt::Args a) {
    std::string path = text(a, 0);
    int32_t i = index(a, 1);
    Value field = at(a, 2);
    bool maps = flagArg(a, 3);
    Value obj = container(path, maps);
    if (auto* g = obj.objectAs<pixie::PxTypedGroup>()) {
      Value member = i >= 0 && size_t(i) < g->members.size() ? Value(g->members[size_t(i)]) : Value();
      return LuaUtils::getGroupStuff(member, field.toString(), maps);
    }
    Value element = elementAt(obj, i);
    if (element.isNull()) {
      trace("getPropertyFromGroup: Object #" + std::to_string(i) + " from group: " + path + " doesn't exist!");
      return Value();
    }
    if (field.isInt()) return elementAt(element, field.toInt());
    return LuaUtils::getGroupStuff(element, field.toString(), maps);
  }));
  // lua setPropertyFromGroup: Sets a field of the member at a place of a group or list.
  lua.addCallback("setPropertyFromGroup", fn("setPropertyFromGroup", [](rt::Args a) {
    std::string path = text(a, 0);
    int32_t i = index(a, 1);
    Value field = at(a, 2), value = at(a, 3);
    bool maps = flagArg(a, 4);
    Value obj = container(path, maps);
    if (auto* g = obj.objectAs<pixie::PxTypedGroup>()) {
      Value member = i >= 0 && size_t(i) < g->members.size() ? Value(g->members[size_t(i)]) : Value();
      LuaUtils::setGroupStuff(member, field.toString(), value, maps);
      return value;
    }
    Value element = elementAt(obj, i);
    if (element.isNull()) return value;
    if (field.isInt()) {
      if (element.isArray() && field.toInt() >= 0) element.asArray()->set(size_t(field.toInt()), value);
    } else {
      LuaUtils::setGroupStuff(element, field.toString(), value, maps);
    }
    return value;
  }));
  // lua removeFromGroup: Takes the member at a place out of a group or list of the play state and destroys it (true
  //   third: kept).
  lua.addCallback("removeFromGroup", fn("removeFromGroup", [](rt::Args a) {
    std::string name = text(a, 0);
    int32_t i = index(a, 1);
    bool keep = flagArg(a, 2);
    Value obj = rt::reflect::getProperty(LuaUtils::getTargetInstance(), name);
    if (auto* g = obj.objectAs<pixie::PxTypedGroup>()) {
      rt::Ref<pixie::PxBasic> member = i >= 0 && size_t(i) < g->members.size() ? g->members[size_t(i)] : nullptr;
      if (!keep) {
        if (!member) throw rt::NullReference();
        member->kill();
      }
      g->remove(member, true);
      if (!keep && member) member->destroy();
      return Value();
    }
    if (obj.isNull()) throw rt::NullReference();
    Value element = elementAt(obj, i);
    if (obj.isArray()) obj.asArray()->remove(element);
    return Value();
  }));

  // lua callMethod: Calls a method at a dotted name of the play state's objects with a list of arguments; gives its
  //   answer.
  lua.addCallback("callMethod", fn("callMethod", [](rt::Args a) {
    return callMethodFromObject(Value(PlayState::instance), text(a, 0), parseInstances(list(a, 1)));
  }));
  // lua callMethodFromClass: Calls a static method of a class by its full name with a list of arguments.
  lua.addCallback("callMethodFromClass", fn("callMethodFromClass", [](rt::Args a) {
    rt::ClassInfo* cls = findClass(text(a, 0));
    if (!cls) return Value();
    return callMethodFromObject(Value(cls), text(a, 1), parseInstances(list(a, 2)));
  }));
  // lua createInstance: Makes an object of a class by its full name (a list of arguments) and keeps it as a shared
  //   variable.
  lua.addCallback("createInstance", fn("createInstance", [](rt::Args a) {
    std::string name = StringTools::replace(StringTools::trim(text(a, 0)), ".", "");
    std::string className = text(a, 1);
    rt::StringMap& vars = *play().variables;
    if (vars.exists(Value(name))) {
      trace("createInstance: Variable " + name + " is already being used and cannot be replaced!");
      return Value(false);
    }
    rt::ClassInfo* cls = findClass(className);
    if (!cls) {
      trace("createInstance: Class " + className + " not found");
      return Value(false);
    }
    std::vector<Value> args = itemsOf(list(a, 2));
    Value made = rt::reflect::createInstance(*cls, rt::Args(args.data(), args.size()));
    if (made.isNull()) {
      trace("createInstance: Failed to create " + name + ", arguments are possibly wrong.");
      return Value(false);
    }
    vars.set(Value(name), made);
    return Value(true);
  }));
  // lua addInstance: Shows an object createInstance made: behind the characters, or in front with true second.
  lua.addCallback("addInstance", fn("addInstance", [](rt::Args a) {
    std::string name = text(a, 0);
    PlayState& ps = play();
    if (!ps.variables->exists(Value(name))) {
      trace("addInstance: Can't add what doesn't exist~ (" + name + ")");
      return Value();
    }
    rt::Ref<pixie::PxBasic> obj(ps.variables->get(Value(name)).objectAs<pixie::PxBasic>());
    if (!obj) throw rt::Exception("addInstance: " + name + " is not an object");
    if (flagArg(a, 1)) {
      targetGroup()->add(obj);
    } else if (!ps.isDead) {
      auto* lowest = LuaUtils::getLowestCharacterGroup().objectAs<pixie::PxBasic>();
      auto& m = ps.members;
      auto it = std::find_if(m.begin(), m.end(), [lowest](const rt::Ref<pixie::PxBasic>& b) { return b.get() == lowest; });
      ps.insert(int32_t(it - m.begin()), obj);
    } else if (GameOverSubstate* over = GameOverSubstate::instance.get()) {
      auto& m = over->members;
      pixie::PxBasic* bf = over->daruverod.get();
      auto it = std::find_if(m.begin(), m.end(), [bf](const rt::Ref<pixie::PxBasic>& b) { return b.get() == bf; });
      over->insert(int32_t(it - m.begin()), obj);
    }
    return Value();
  }));
  // lua instanceArg: Gives a text that names an object (of the play state, or of a class) as an argument of callMethod.
  lua.addCallback("instanceArg", fn("instanceArg", [](rt::Args a) {
    std::string out = instanceStr + "::" + text(a, 0);
    if (!at(a, 1).isNull()) out += "::" + text(a, 1);
    return Value(out);
  }));
}

}  // namespace game

RT_STATIC_REFLECT(game::ReflectionFunctions, "kelvolua.ReflectionFunctions") {
  c.staticField("instanceStr", &game::ReflectionFunctions::instanceStr)
      .staticMethod("implement", &game::luaapi::implementOn<game::ReflectionFunctions>);
}
